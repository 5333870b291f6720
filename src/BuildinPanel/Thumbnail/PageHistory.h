// The page undo handler "PageHistory": undo and redo of crop boxes,
// rotations, tab orders and page actions recorded in page undo records.
#pragma once

#include "History/DVUndoHandler.h"

class YSPageHisData;

// Fills the handler record; called at the thumbnail panel's start-up and
// on first use.
void InitPageHistory();
// The record, filled. It lives for the whole run.
DVUndoHandler GetPageHistoryHandler();

// Hands the record to a new undo record of doc, which takes a reference of
// its own; the caller still drops its own reference. False when the undo
// list refused it.
bool AddPageHistory(DVDoc doc, YSPageHisData* record);

// The handler's procedures (those shared with other handlers are the
// common undo glue's).
extern int16_t (&PageHis_VerifyUndo)(DVUndo undo);
extern int16_t (&PageHis_Undo)(DVUndo undo);
extern int16_t (&PageHis_VerifyRedo)(DVUndo undo);
extern int16_t (&PageHis_Redo)(DVUndo undo);
extern void (&PageHis_GetUndoTitle)(DVUndo undo, DUText title);
extern void (&PageHis_GetRedoTitle)(DVUndo undo, DUText title);
extern void (&PageHis_Release)(DVUndo undo);
void PageHis_BeginUndoRedo(DVDoc doc, DUBool isUndo);
void PageHis_EndUndoRedo(DVDoc doc, DUBool isUndo);
uint8_t PageHis_BeforePDDocSave(DVUndo undo, DDDoc scratch);
void PageHis_AfterPDDocSave(DVUndo undo, DDDoc scratch);
