// Records undone and redone as one user step. Without titles of its own a
// group takes those of its oldest record.
#pragma once

#include "History/YSUndoBase.h"

#include <vector>

class YSGroupUndo final : public YSUndoBase {
public:
  bool canUndo() override;
  bool canRedo() override;
  bool undo() override;
  bool redo() override;
  QString getUndoTitle() override;
  QString getRedoTitle() override;
  bool pdDocWillSave(DDDoc scratch) override;
  void pdDocDidSave(DDDoc scratch) override;
  void forgetDoc() override;

  void setUndoTitle(const QString& title) { mUndoTitle = title; }
  void setRedoTitle(const QString& title) { mRedoTitle = title; }
  // Oldest first.
  std::vector<YSUndoRef>& items() { return mItems; }

private:
  QString mUndoTitle;
  QString mRedoTitle;
  std::vector<YSUndoRef> mItems;
};
