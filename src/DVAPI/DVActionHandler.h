// The viewer's action handlers: one entry per PDF action type giving it
// performing, copying, a properties editor and detail lines. The first
// registration of a type stays; entries live until the application ends.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

using DVActionPerformProc = void (*)(void* clientData, DDAction action, DVDoc doc);
using DVActionDoPropertiesProc = void (*)(void* clientData, DDAction action, DVDoc doc);
using DVActionCopyProc = DDAction (*)(void* clientData, DVDoc fromDoc, DDAction action,
                                      DVDoc toDoc);
using DVActionPerformExProc = void (*)(void* clientData, DDAction action, DVDoc doc, void* data);
// Edits the first count actions of the array (changed in place); answers
// what the editor answers.
using DVActionDoPropertiesExProc = int16_t (*)(void* clientData, DVDoc doc, DDAction* actions,
                                               int32_t count);
using DVActionGetDetailsProc = void (*)(void* clientData, DVDoc doc, DDAction action,
                                        DUCab details);

struct _t_DVActionHandlerProcs {
  uint64_t size;
  DVActionPerformProc Perform;
  DVActionDoPropertiesProc DoProperties;
  void* reserved[5];
  DVActionCopyProc Copy;
  DVActionPerformExProc PerformEx;
  DVActionDoPropertiesExProc DoPropertiesEx;
  DVActionGetDetailsProc GetDetails;
};
static_assert(sizeof(_t_DVActionHandlerProcs) == 96);
static_assert(offsetof(_t_DVActionHandlerProcs, Perform) == 8);
static_assert(offsetof(_t_DVActionHandlerProcs, DoProperties) == 16);
static_assert(offsetof(_t_DVActionHandlerProcs, Copy) == 64);
static_assert(offsetof(_t_DVActionHandlerProcs, PerformEx) == 72);
static_assert(offsetof(_t_DVActionHandlerProcs, DoPropertiesEx) == 80);
static_assert(offsetof(_t_DVActionHandlerProcs, GetDetails) == 88);

// The kept entry; a handler handle is its address.
struct _t_DVActionHandlerEntry {
  _t_DVActionHandlerProcs procs;
  void* clientData;
  DUAtom type;
  DUText uiName;
};
static_assert(sizeof(_t_DVActionHandlerEntry) == 120);
static_assert(offsetof(_t_DVActionHandlerEntry, clientData) == 96);
static_assert(offsetof(_t_DVActionHandlerEntry, type) == 104);
static_assert(offsetof(_t_DVActionHandlerEntry, uiName) == 112);

using DVActionHandler = _t_DVActionHandlerEntry*;
// Answer 0 to stop.
using DVActionHandlerEnumProc = DUBool (*)(DUAtom type, const char* uiName, void* clientData);

// Ignored for a null type or a type already registered.
void DVAppRegisterActionHandler(const _t_DVActionHandlerProcs* procs, void* clientData,
                                const char* type, const char* uiName);
DVActionHandler DVAppGetActionHandlerByType(DUAtom type);
void DVAppEnumActionHandlers(DVActionHandlerEnumProc proc, void* clientData);
// -1 for null.
DUAtom DVActionHandlerGetType(DVActionHandler handler);
// Borrowed from the entry's text.
const char* DVActionHandlerGetUIName(DVActionHandler handler);
// The entry itself, whose first 96 bytes are the procedures.
_t_DVActionHandlerProcs* DVActionHandlerGetProcs(DVActionHandler handler);
void* DVActionHandlerGetObject(DVActionHandler handler);
