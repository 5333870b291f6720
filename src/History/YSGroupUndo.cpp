#include "History/YSGroupUndo.h"

#include <algorithm>

bool YSGroupUndo::canUndo()
{
  return std::all_of(mItems.begin(), mItems.end(), [](const YSUndoRef& u) { return u->canUndo(); });
}

bool YSGroupUndo::canRedo()
{
  return std::all_of(mItems.begin(), mItems.end(), [](const YSUndoRef& u) { return u->canRedo(); });
}

// Newest first, stopping at the first failure.
bool YSGroupUndo::undo()
{
  return std::all_of(mItems.rbegin(), mItems.rend(), [](const YSUndoRef& u) { return u->undo(); });
}

bool YSGroupUndo::redo()
{
  return std::all_of(mItems.begin(), mItems.end(), [](const YSUndoRef& u) { return u->redo(); });
}

QString YSGroupUndo::getUndoTitle()
{
  if (!mUndoTitle.isNull())
    return mUndoTitle;
  return mItems.empty() ? QString() : mItems.front()->getUndoTitle();
}

QString YSGroupUndo::getRedoTitle()
{
  if (!mRedoTitle.isNull())
    return mRedoTitle;
  return mItems.empty() ? QString() : mItems.front()->getRedoTitle();
}

bool YSGroupUndo::pdDocWillSave(DDDoc scratch)
{
  return std::all_of(mItems.rbegin(), mItems.rend(),
                     [scratch](const YSUndoRef& u) { return u->pdDocWillSave(scratch); });
}

void YSGroupUndo::pdDocDidSave(DDDoc scratch)
{
  for (auto it = mItems.rbegin(); it != mItems.rend(); ++it)
    (*it)->pdDocDidSave(scratch);
}

void YSGroupUndo::forgetDoc()
{
  for (const YSUndoRef& item : mItems)
    item->forgetDoc();
}
