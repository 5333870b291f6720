// Product-family extensions of the application that answer constants or
// little more: application mode, login name, current frame, run mode and
// the pasteboard type of page-view drags.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

DUBool OVAppModeIsReadOnly();
DUBool OVAppIsReaderMode();

// Kept for the run and never called: the application's mode never changes.
typedef void (*OVAppModeUpdateProc)(void* clientData);
// A pair already listed is not added twice.
void OVAppRegisterAppModeUpdateNotify(OVAppModeUpdateProc proc, void* clientData);
// Removes the first equal pair.
void OVAppUnRegisterAppModeUpdateNotify(OVAppModeUpdateProc proc, void* clientData);
// How many pairs are listed, for tests.
int32_t OVAppModeUpdateNotifyCount();

// Sets text to the user's login name; answers whether that was done.
int16_t OVAppGetLoginName(DUText text);
// The current frame window (a QWidget), or null.
void* OVAppGetCurrentFrame();
DUBool OVAppRequireFontFile(const char* fontName);
void OVAppRegisterOperHandler(void* handler);
void* OVAppGetOperHandlerByName(DUAtom name);
int32_t OVDocGetRunMode(DVDoc doc);
// "PageViewDragData".
const char* OVDropGetFormat();
