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

// Newest first; stops at the first failure. The items already undone stay
// undone: the list drops the records it can no longer use.
bool YSGroupUndo::undo()
{
  for (std::size_t i = mItems.size(); i-- > 0;) {
    if (!mItems[i]->undo())
      return false;
  }
  return true;
}

// Oldest first; stops at the first failure.
bool YSGroupUndo::redo()
{
  for (const YSUndoRef& item : mItems) {
    if (!item->redo())
      return false;
  }
  return true;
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
