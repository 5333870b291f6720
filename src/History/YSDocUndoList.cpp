/*
 * Keeps undo and redo records in one vector split by mUndoPosition: adding drops the redo side and
 * moves the position up, while undo and redo only move it. While a group is open, new records go
 * into the group instead of the vector. pushUndo and popUndo swap whole lists through mUndoStack,
 * and mSavedKnown turns false wherever the saved position may have lost its meaning. pdDocWillSave
 * creates the scratch document that pdDocDidSave closes, so the two must be called as a pair.
 */
#include "History/YSDocUndoList.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "History/YSGroupUndo.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>

namespace {
// The scratch document's one page: A4 in points.
constexpr double kA4Width = 595.2756;
constexpr double kA4Height = 841.8898;
} // namespace

YSDocUndoList::~YSDocUndoList()
{
  // All records forget the document before the first is destroyed, so a Release procedure that
  // asks for its document gets null.
  for (const YSUndoRef& record : mUndos)
    record->forgetDoc();
  for (const YSDocUndo& saved : mUndoStack)
    for (const YSUndoRef& record : saved.undos)
      record->forgetDoc();
  // Records release themselves newest first, as they were made.
  while (!mUndos.empty())
    mUndos.pop_back();
  while (!mUndoStack.empty())
    mUndoStack.pop_back();
}

YSGroupUndo* YSDocUndoList::newestGroup() const
{
  YSUndoBase* newest = getNthUndoRecord(0);
  return dynamic_cast<YSGroupUndo*>(newest);
}

YSUndoBase* YSDocUndoList::addUndo(YSUndoRef record)
{
  if (!record)
    return nullptr;
  if (mUndoRefCountInGroup > 0) {
    YSGroupUndo* group = newestGroup();
    // An open group must be the newest undo record; after something like pushUndo inside a group
    // it is not, and the record is refused.
    if (!group)
      return nullptr;
    group->items().push_back(record);
    return record.get();
  }
  // The redo side goes first so that the new record lands exactly at index mUndoPosition.
  clearRedoRecords();
  mUndos.push_back(record);
  ++mUndoPosition;
  return record.get();
}

YSUndoBase* YSDocUndoList::getNthUndoRecord(int64_t n) const
{
  if (n < 0 || n >= mUndoPosition)
    return nullptr;
  // With the position at 3, n = 0 gives index 2 and n = 2 gives index 0; n = 3 was turned away
  // above.
  return mUndos[static_cast<size_t>(mUndoPosition - 1 - n)].get();
}

YSUndoBase* YSDocUndoList::getNthRedoRecord(int64_t n) const
{
  if (n < 0 || n + mUndoPosition >= count())
    return nullptr;
  // With 5 records and the position at 3, n = 0 gives index 3 and n = 1 gives index 4; n = 2 is
  // past the end.
  return mUndos[static_cast<size_t>(mUndoPosition + n)].get();
}

bool YSDocUndoList::canUndo()
{
  if (mUndoPosition <= 0)
    return false;
  if (getNthUndoRecord(0)->canUndo())
    return true;
  // Asking has a side effect: one refusal by the newest record empties the undo side, so
  // getUndoTitle can change the list too.
  clearUndoRecords();
  return false;
}

bool YSDocUndoList::canRedo()
{
  YSUndoBase* next = getNthRedoRecord(0);
  if (!next)
    return false;
  if (next->canRedo())
    return true;
  clearRedoRecords();
  return false;
}

int64_t YSDocUndoList::undo(int64_t count)
{
  int64_t done = 0;
  for (; done < count; ++done) {
    // Keep the record alive even if its undo reshapes the list.
    const int64_t position = mUndoPosition;
    YSUndoRef record = position > 0 ? mUndos[static_cast<size_t>(position - 1)] : nullptr;
    // The stack size shows whether the record itself called pushUndo. If it did with the position
    // at 3, the list put aside goes to 2 and the new current list stays at 0.
    const size_t savedLists = mUndoStack.size();
    if (!record || !record->undo()) {
      // A failed record leaves the older ones without the state they expect, so the whole undo
      // side goes; done still counts the earlier successes.
      clearUndoRecords();
      break;
    }
    // A record that put the list aside or brought one back moved the
    // position of the list it came from.
    if (mUndoStack.size() == savedLists)
      --mUndoPosition;
    else if (!mUndoStack.empty())
      --mUndoStack.back().undoPosition;
  }
  return done;
}

int64_t YSDocUndoList::redo(int64_t count)
{
  int64_t done = 0;
  for (; done < count; ++done) {
    const int64_t position = mUndoPosition;
    YSUndoRef record = position < this->count() ? mUndos[static_cast<size_t>(position)] : nullptr;
    const size_t savedLists = mUndoStack.size();
    if (!record || !record->redo()) {
      clearRedoRecords();
      break;
    }
    if (mUndoStack.size() == savedLists)
      ++mUndoPosition;
    else if (!mUndoStack.empty())
      ++mUndoStack.back().undoPosition;
  }
  return done;
}

QString YSDocUndoList::getUndoTitle()
{
  return canUndo() ? getNthUndoRecord(0)->getUndoTitle() : QString();
}

QString YSDocUndoList::getRedoTitle()
{
  return canRedo() ? getNthRedoRecord(0)->getRedoTitle() : QString();
}

void YSDocUndoList::clearUndos()
{
  // An open group survives the clearing, as later addUndo calls and the closing endUndoOperation
  // look for it as the newest record.
  YSUndoRef openGroup;
  if (mUndoRefCountInGroup > 0 && newestGroup())
    openGroup = mUndos[static_cast<size_t>(mUndoPosition - 1)];
  mUndos.clear();
  mUndoPosition = 0;
  mSavedKnown = false;
  if (openGroup) {
    mUndos.push_back(openGroup);
    mUndoPosition = 1;
  }
}

void YSDocUndoList::clearUndoRecords()
{
  if (mUndoPosition <= 0)
    return;
  // The redo records slide down to index 0: of 5 records at position 3, two remain at position 0.
  // A saved position counted in the old indexes is then useless.
  mUndos.erase(mUndos.begin(), mUndos.begin() + mUndoPosition);
  mUndoPosition = 0;
  mSavedKnown = false;
}

void YSDocUndoList::clearRedoRecords()
{
  if (mUndoPosition < count())
    mUndos.erase(mUndos.begin() + mUndoPosition, mUndos.end());
  // Saved at 4, undone to 2, then changed: the saved state lay on the dropped branch and cannot be
  // reached again.
  if (mSavedPosition > mUndoPosition)
    mSavedKnown = false;
}

void YSDocUndoList::beginUndoOperation()
{
  // Only the outermost begin makes a group; nested ones just raise the count that endUndoOperation
  // lowers.
  if (mUndoRefCountInGroup == 0) {
    clearRedoRecords();
    mUndos.push_back(std::make_shared<YSGroupUndo>());
    ++mUndoPosition;
  }
  ++mUndoRefCountInGroup;
}

void YSDocUndoList::endUndoOperation(DUText undoTitle, DUText redoTitle)
{
  if (mUndoRefCountInGroup > 0)
    --mUndoRefCountInGroup;
  if (mUndoRefCountInGroup > 0)
    return;
  YSGroupUndo* group = newestGroup();
  if (!group)
    return;
  if (!group->items().empty()) {
    if (undoTitle)
      group->setUndoTitle(NSStringFromASText(undoTitle));
    if (redoTitle)
      group->setRedoTitle(NSStringFromASText(redoTitle));
    return;
  }
  // An empty group must not become a step that does nothing. From position 3 this goes to 2 and
  // erases index 2, the group itself.
  --mUndoPosition;
  mUndos.erase(mUndos.begin() + mUndoPosition, mUndos.end());
}

void YSDocUndoList::pushUndo()
{
  mSavedKnown = false;
  // The copy shares the records, so clearing the current list does not release them.
  mUndoStack.push_back({mUndos, mUndoPosition});
  mUndos.clear();
  mUndoPosition = 0;
}

void YSDocUndoList::popUndo()
{
  if (mUndoStack.empty())
    return;
  // The current list's records are let go before the older list takes their place.
  clearUndos();
  YSDocUndo saved = std::move(mUndoStack.back());
  mUndoStack.pop_back();
  mUndos = std::move(saved.undos);
  mUndoPosition = saved.undoPosition;
  mSavedKnown = false;
}

bool YSDocUndoList::isAtSavedState() const
{
  if (!mSavedKnown || mUndoPosition != mSavedPosition || !mUndoStack.empty())
    return false;
  const YSUndoBase* below =
      mUndoPosition > 0 ? mUndos[static_cast<size_t>(mUndoPosition - 1)].get() : nullptr;
  // On a fresh list both sides are null at position 0, which counts as saved. A saved record that
  // was destroyed also locks to null and then matches no existing record.
  return below == mSavedRecord.lock().get();
}

void YSDocUndoList::markSaved()
{
  // With a list put aside, the saved state cannot be expressed as a position in the current one.
  mSavedKnown = mUndoStack.empty();
  mSavedPosition = mUndoPosition;
  mSavedRecord = mUndoPosition > 0 ? mUndos[static_cast<size_t>(mUndoPosition - 1)] : nullptr;
}

void YSDocUndoList::pdDocWillSave(DDDoc pdDoc)
{
  if (mUndos.empty())
    return;
  // Reset first, so that a creation that fails is seen as null below.
  mPdDocTemp = nullptr;
  CallInEngineFrame([this] {
    mPdDocTemp = DDDocCreate();
    const _t_DUFixedRect mediaBox{0, FloatToDUFixed(kA4Height), FloatToDUFixed(kA4Width), 0};
    DDPageRelease(DDDocCreatePage(mPdDocTemp, -1, &mediaBox));
  });
  if (!mPdDocTemp)
    return;
  for (int64_t index = count() - 1; index >= 0; --index) {
    if (mUndos[static_cast<size_t>(index)]->pdDocWillSave(mPdDocTemp))
      continue;
    // The refusing record cannot come back after the save either, and the
    // older ones depend on it: all of them go.
    const int64_t dropped = index + 1;
    // With 5 records at position 3, a refusal at index 1 drops 2 and leaves the position at 1; a
    // refusal at index 4 drops all 5 and the position stops at 0.
    mUndos.erase(mUndos.begin(), mUndos.begin() + dropped);
    mUndoPosition = std::max<int64_t>(0, mUndoPosition - dropped);
    break;
  }
  CallInEngineFrame([pdDoc] { DabObjClearCopyTbl(DDDocGetDabDoc(pdDoc)); });
}

void YSDocUndoList::pdDocDidSave(DDDoc pdDoc)
{
  if (!mPdDocTemp)
    return;
  // Read before the records run, since the flag may be cleared afterwards only if it was not set
  // already.
  uint32_t flags = 0;
  CallInEngineFrame([&] { flags = DDDocGetFlags(pdDoc); });
  for (auto it = mUndos.rbegin(); it != mUndos.rend(); ++it)
    (*it)->pdDocDidSave(mPdDocTemp);
  // Records that restore their objects must not leave a freshly saved
  // document marked as modified.
  CallInEngineFrame([&] {
    if (!(flags & 1))
      DDDocClearFlags(pdDoc, 1);
    DDDoc temp = mPdDocTemp;
    // Emptied before the close, so the member does not name a document that is being closed.
    mPdDocTemp = nullptr;
    DDDocClose(temp);
  });
  mPdDocTemp = nullptr;
}
