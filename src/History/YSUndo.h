// One undoable change: the feature's handler record and its data for this
// change. The object is the undo handle handed to the handler's procedures.
#pragma once

#include "History/DVUndoHandler.h"
#include "History/YSUndoBase.h"

class YSUndo final : public YSUndoBase {
public:
  YSUndo(DVDoc doc, const _t_DVUndoHandler* handler, void* undoData);
  // Runs the handler's Release once.
  ~YSUndo() override;
  YSUndo(const YSUndo&) = delete;
  YSUndo& operator=(const YSUndo&) = delete;

  static YSUndo* fromHandle(DVUndo undo) { return reinterpret_cast<YSUndo*>(undo); }
  DVUndo handle() { return reinterpret_cast<DVUndo>(this); }

  // Null once the document has gone.
  DVDoc doc() const { return mDoc; }
  const _t_DVUndoHandler* handler() const { return mHandler; }
  void* undoData() const { return mUndoData; }
  void setUndoData(void* data) { mUndoData = data; }

  bool canUndo() override;
  bool canRedo() override;
  bool undo() override;
  bool redo() override;
  QString getUndoTitle() override;
  QString getRedoTitle() override;
  bool pdDocWillSave(DDDoc scratch) override;
  void pdDocDidSave(DDDoc scratch) override;
  void forgetDoc() override { mDoc = nullptr; }

private:
  bool perform(bool isUndo);
  QString title(DVUndoGetTitleProc proc);

  DVDoc mDoc;
  const _t_DVUndoHandler* mHandler;
  void* mUndoData;
};
