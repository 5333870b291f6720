// The undo handler record that a feature fills for its undoable changes.
// The record is the feature's: an undo record keeps only its address, so it
// must outlive every undo record made with it.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

// An undo handle is the undo record object itself.
typedef struct _t_DVUndo* DVUndo;

typedef int16_t (*DVUndoVerifyProc)(DVUndo undo);
typedef int16_t (*DVUndoDoProc)(DVUndo undo);
typedef void (*DVUndoGetTitleProc)(DVUndo undo, DUText title);
typedef void (*DVUndoReleaseProc)(DVUndo undo);
typedef void (*DVUndoBeginEndProc)(DVDoc doc, DUBool isUndo);
typedef uint8_t (*DVUndoBeforeSaveProc)(DVUndo undo, DDDoc scratch);
typedef void (*DVUndoAfterSaveProc)(DVUndo undo, DDDoc scratch);

struct _t_DVUndoHandler {
  uint64_t size;
  const char* type;
  DVUndoVerifyProc VerifyUndo;
  DVUndoDoProc Undo;
  DVUndoVerifyProc VerifyRedo;
  DVUndoDoProc Redo;
  DVUndoGetTitleProc GetUndoTitle;
  DVUndoGetTitleProc GetRedoTitle;
  DVUndoReleaseProc Release;
  DVUndoBeginEndProc BeginUndoRedo;
  DVUndoBeginEndProc EndUndoRedo;
  DVUndoBeforeSaveProc BeforePDDocSave;
  DVUndoAfterSaveProc AfterPDDocSave;
};
typedef _t_DVUndoHandler* DVUndoHandler;

static_assert(sizeof(_t_DVUndoHandler) == 104);
static_assert(offsetof(_t_DVUndoHandler, type) == 8);
static_assert(offsetof(_t_DVUndoHandler, VerifyUndo) == 16);
static_assert(offsetof(_t_DVUndoHandler, Release) == 64);
static_assert(offsetof(_t_DVUndoHandler, BeginUndoRedo) == 72);
static_assert(offsetof(_t_DVUndoHandler, BeforePDDocSave) == 88);
static_assert(offsetof(_t_DVUndoHandler, AfterPDDocSave) == 96);
