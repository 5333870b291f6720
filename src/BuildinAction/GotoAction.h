// The built-in GoTo action: the viewer record (perform, copy, properties,
// details) and the engine record (copy and paste through the engine's
// clipboard data).
#pragma once

#include "DVAPI/DVActionHandler.h"

#include <folvane/types.h>

void InitGotoAction();

// Performs at most this many GoTo actions inside one another.
inline constexpr int kGoToMaxNesting = 10;

void GoToAVActionPerform(void* clientData, DDAction action, DVDoc doc);
DDAction GoToAVActionCopy(void* clientData, DVDoc fromDoc, DDAction action, DVDoc toDoc);
int16_t GotoAVActionDoPropertiesEx(void* clientData, DVDoc doc, DDAction* actions, int32_t count);
void GotoAVActionGetDetails(void* clientData, DVDoc doc, DDAction action, DUCab details);

DUAtom GotoPDActionGetType(const _t_DDActionHandler* handler);
DUBool GotoPDActionCanCopy(const _t_DDActionHandler* handler, DDAction action);
// A DUmalloc'ed _t_DVDestInfo.
void* GotoPDActionCopy(const _t_DDActionHandler* handler, DDAction action);
DUBool GotoPDActionCanPaste(const _t_DDActionHandler* handler, DDDoc doc, void* data);
DDAction GotoPDActionPaste(const _t_DDActionHandler* handler, DDDoc doc, void* data);
void GotoPDActionDestroyData(const _t_DDActionHandler* handler, void* data);
void GotoPDActionDestroy(const _t_DDActionHandler* handler);
