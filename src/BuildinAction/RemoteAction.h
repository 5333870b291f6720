// The built-in GoToR (a destination in another PDF file) and GoToE (a
// destination in an embedded PDF) actions. Both open their target on a
// later turn of the run loop, never inside the event that performed them.
#pragma once

#include "DVAPI/DVActionHandler.h"

#include <folvane/types.h>

void InitGotoRAction();
void InitGotoEAction();

void GoToRPerform(void* clientData, DDAction action, DVDoc doc);
void GoToRDelayExecute(void* request);
DDAction GoToRCopy(void* clientData, DVDoc fromDoc, DDAction action, DVDoc toDoc);
void GotoRGetDetails(void* clientData, DVDoc doc, DDAction action, DUCab details);

void GoToEPerform(void* clientData, DDAction action, DVDoc doc);
void GoToEDelayExecute(void* request);
DDAction GoToECopy(void* clientData, DVDoc fromDoc, DDAction action, DVDoc toDoc);
void GotoEGetDetails(void* clientData, DVDoc doc, DDAction action, DUCab details);

// Engine copy data: a YSGoToRInfo or YSGoToEInfo (new).
void* GotoRCopy(const _t_DDActionHandler* handler, DDAction action);
DDAction GotoRPaste(const _t_DDActionHandler* handler, DDDoc doc, void* data);
void* GotoECopy(const _t_DDActionHandler* handler, DDAction action);
DDAction GotoEPaste(const _t_DDActionHandler* handler, DDDoc doc, void* data);
