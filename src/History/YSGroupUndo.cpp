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

// Newest first. A failure puts the items already undone back, so the
// document is never left half undone.
bool YSGroupUndo::undo()
{
  for (std::size_t i = mItems.size(); i-- > 0;) {
    if (mItems[i]->undo())
      continue;
    for (std::size_t j = i + 1; j < mItems.size(); ++j)
      mItems[j]->redo();
    return false;
  }
  return true;
}

// Oldest first; a failure undoes what was redone.
bool YSGroupUndo::redo()
{
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i]->redo())
      continue;
    for (std::size_t j = i; j-- > 0;)
      mItems[j]->undo();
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
