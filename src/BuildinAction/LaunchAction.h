// The built-in Launch action: opens a file the document names, always
// after asking with its absolute path. A PDF opens in the viewer on a
// later turn of the run loop; any other file goes to the desktop, which is
// never handed a program, script or desktop entry, nor any parameters.
#pragma once

#include "DVAPI/DVActionHandler.h"

#include <folvane/types.h>

class QString;

void InitLaunchAction();

void LaunchAVActionPerform(void* clientData, DDAction action, DVDoc doc);
void LaunchDelayExecute(void* request);
DDAction LaunchAVActionCopy(void* clientData, DVDoc fromDoc, DDAction action, DVDoc toDoc);
int16_t LaunchAVActionDoPropertiesEx(void* clientData, DVDoc doc, DDAction* actions, int32_t count);
void LaunchAVActionGetDetails(void* clientData, DVDoc doc, DDAction action, DUCab details);

// The action's file as an absolute path: relative names are taken from the
// document's folder; empty without a file.
QString LaunchTargetPath(DDAction action, DDDoc doc);
