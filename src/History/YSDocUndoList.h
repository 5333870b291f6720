// A document's linear undo list, shared by every feature and plug-in.
// Records below the position can be undone (the newest just below it), the
// rest redone. Nested groups collapse into one record; whole lists can be
// put aside and brought back; records are asked around every save whether
// they survive it. Main thread only.
#pragma once

#include "History/YSUndoBase.h"

#include <folvane/types.h>

#include <cstdint>
#include <memory>
#include <vector>

class YSDocUndoList {
public:
  YSDocUndoList() = default;
  // Records that outlive the list no longer name the document.
  ~YSDocUndoList();
  YSDocUndoList(const YSDocUndoList&) = delete;
  YSDocUndoList& operator=(const YSDocUndoList&) = delete;

  // The record, or null when refused: a null record, or one added while a
  // group is open whose newest record is not a group.
  YSUndoBase* addUndo(YSUndoRef record);
  // 0 is the newest undo record, or the next redo record; null past the end.
  YSUndoBase* getNthUndoRecord(int64_t n) const;
  YSUndoBase* getNthRedoRecord(int64_t n) const;

  // A record that can no longer undo (redo) drops its whole side.
  bool canUndo();
  bool canRedo();
  void undo() { undo(1); }
  void redo() { redo(1); }
  // Answer how many records were undone (redone).
  int64_t undo(int64_t count);
  int64_t redo(int64_t count);
  // Null when nothing can be undone (redone).
  QString getUndoTitle();
  QString getRedoTitle();

  void clearUndos();
  void clearUndoRecords();
  void clearRedoRecords();

  void beginUndoOperation();
  // Null titles leave the group's own.
  void endUndoOperation(DUText undoTitle, DUText redoTitle);

  void pushUndo();
  void popUndo();

  // Around a save of pdDoc: records move what they must into a scratch
  // document that lives from the one call to the other. Records that cannot
  // survive the save are dropped with every older one.
  void pdDocWillSave(DDDoc pdDoc);
  void pdDocDidSave(DDDoc pdDoc);

  // Whether undoing or redoing came back to the document as last saved (or
  // opened); a list put aside, cleared past that point or branched away
  // from it no longer knows.
  bool isAtSavedState() const;
  void markSaved();

  int64_t undoPosition() const { return mUndoPosition; }
  uint64_t undoRefCountInGroup() const { return mUndoRefCountInGroup; }
  int64_t count() const { return static_cast<int64_t>(mUndos.size()); }
  size_t savedListCount() const { return mUndoStack.size(); }
  DDDoc pdDocTemp() const { return mPdDocTemp; }

private:
  struct YSDocUndo {
    std::vector<YSUndoRef> undos;
    int64_t undoPosition = 0;
  };

  class YSGroupUndo* newestGroup() const;

  std::vector<YSUndoRef> mUndos;
  int64_t mUndoPosition = 0;
  uint64_t mUndoRefCountInGroup = 0;
  std::vector<YSDocUndo> mUndoStack;
  DDDoc mPdDocTemp = nullptr;
  // The position of the saved state and the record just below it.
  bool mSavedKnown = true;
  int64_t mSavedPosition = 0;
  std::weak_ptr<YSUndoBase> mSavedRecord;
};
