/*
 * Lets the undo list drive a feature through its handler: each virtual call becomes a call of the
 * matching procedure, with this object as the handle. undo and redo share perform, which verifies,
 * announces the start, does the work and announces the end. The handler is borrowed, must not be
 * null and is read until the destructor ends.
 */
#include "History/YSUndo.h"

#include "PDF/NoThrow.h"

YSUndo::YSUndo(DVDoc doc, const _t_DVUndoHandler* handler, void* undoData)
    : mDoc(doc), mHandler(handler), mUndoData(undoData)
{}

YSUndo::~YSUndo()
{
  // Release runs while the fields are still set, so it can fetch its data through the handle.
  if (mHandler && mHandler->Release)
    mHandler->Release(handle());
  mDoc = nullptr;
  mHandler = nullptr;
  mUndoData = nullptr;
}

// A missing verify procedure counts as yes.
bool YSUndo::canUndo()
{
  return !mHandler->VerifyUndo || mHandler->VerifyUndo(handle()) != 0;
}

bool YSUndo::canRedo()
{
  return !mHandler->VerifyRedo || mHandler->VerifyRedo(handle()) != 0;
}

bool YSUndo::undo()
{
  return perform(true);
}

bool YSUndo::redo()
{
  return perform(false);
}

bool YSUndo::perform(bool isUndo)
{
  // Verified again here, because the list's undo and redo call this without asking canUndo or
  // canRedo first.
  if (!(isUndo ? canUndo() : canRedo()))
    return false;
  const DUBool flag = isUndo ? 1 : 0;
  if (mHandler->BeginUndoRedo)
    mHandler->BeginUndoRedo(mDoc, flag);
  // A missing procedure counts as success; a failure skips the end call.
  const DVUndoDoProc proc = isUndo ? mHandler->Undo : mHandler->Redo;
  if (proc && proc(handle()) == 0)
    return false;
  if (mHandler->EndUndoRedo)
    mHandler->EndUndoRedo(mDoc, flag);
  return true;
}

QString YSUndo::title(DVUndoGetTitleProc proc)
{
  if (!proc)
    return {};
  DUText text = nASTextNew();
  if (!text)
    return {};
  proc(handle(), text);
  QString answer;
  // The copy and the text object are separate allocations, and each is freed here. If no copy
  // comes back, the title stays a null string.
  if (void* utf8 = nASTextGetUnicodeCopy(text, 2)) {
    answer = QString::fromUtf8(static_cast<const char*>(utf8));
    nASfree(utf8);
  }
  nASTextDestroy(text);
  return answer;
}

QString YSUndo::getUndoTitle()
{
  return title(mHandler->GetUndoTitle);
}

QString YSUndo::getRedoTitle()
{
  return title(mHandler->GetRedoTitle);
}

bool YSUndo::pdDocWillSave(DDDoc scratch)
{
  return !mHandler->BeforePDDocSave || mHandler->BeforePDDocSave(handle(), scratch) != 0;
}

void YSUndo::pdDocDidSave(DDDoc scratch)
{
  if (mHandler->AfterPDDocSave)
    mHandler->AfterPDDocSave(handle(), scratch);
}
