// Grouped operations: a plug-in collects items, each served by its own
// operation handler, and performs them as one undo step. Items record the
// positions they work on and what they changed, so a later item's
// positions follow the changes of the items before it.
#pragma once

#include "ProductPrivate/OVOperPos.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct _t_OVOper;
struct _t_OVOperItem;
typedef _t_OVOper* OVOper;
typedef _t_OVOperItem* OVOperItem;

typedef void (*OVOperItemProc)(OVOper oper, OVOperItem item);

// The plug-in's record, one per kind of item; only the two procedures are
// read, and the record is not copied.
struct _t_OVOperHandler {
  void* field0;
  void* field8;
  OVOperItemProc Perform; // when the operation is performed
  void* field24;
  OVOperItemProc Release; // when the operation is destroyed
};
static_assert(offsetof(_t_OVOperHandler, Perform) == 16);
static_assert(offsetof(_t_OVOperHandler, Release) == 32);

struct OVOperSenderPID {
  uint8_t bytes[24];
};
static_assert(sizeof(OVOperSenderPID) == 24);

// Owned by the caller until performed or destroyed.
OVOper OVOperNew(DVDoc doc);
OVOperItem OVOperAddOne(OVOper oper, const _t_OVOperHandler* handler, const void* userData,
                        int32_t userDataLength);
DVDoc OVOperGetAVDoc(OVOper oper);
// Zero: nothing in the system gives it a value.
OVOperSenderPID OVOperGetSenderPID(OVOper oper);
int32_t OVOperGetNumItems(OVOper oper);
OVOperItem OVOperGetNthItem(OVOper oper, int32_t index);
DUBool OVOperIsMyself(OVOper oper);
// Null titles leave that title alone.
void OVOperSetUndoRedoTitle(OVOper oper, DUText undoTitle, DUText redoTitle);
// With items and a document: performs, then destroys. Without items:
// destroys. With items but no document the operation stays the caller's.
void OVOperPerform2(OVOper oper, void* unused);
void OVOperPerform(OVOper oper);
void OVOperDestroy(OVOper oper);

void OVOperItemAddPosRange(OVOperItem item, _t_OVOperPos pos, int32_t length);
// A length of 0 leaves no block; null data keeps the length without bytes.
void OVOperItemSetAsyncData(OVOperItem item, const void* data, int32_t length);
const _t_OVOperHandler* OVOperItemGetHandler(OVOperItem item);
int32_t OVOperItemGetNumPosRanges(OVOperItem item);
// The position's path points into the item's copy, valid while it lives.
DUBool OVOperItemGetNthPosRange(OVOperItem item, int32_t index, _t_OVOperPos* pos, int32_t* length);
const void* OVOperItemGetUserData(OVOperItem item, int32_t* length);
const void* OVOperItemGetAsyncData(OVOperItem item, int32_t* length);
void OVOperItemAdjustPos(OVOperItem item);
void OVOperItemAddChanges(OVOperItem item, const _t_OVOperPosChange* changes, int32_t count);
DUBool OVOperItemGetNthPosChange(OVOperItem item, int32_t index, _t_OVOperPosChange* change);
