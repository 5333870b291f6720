// Windows as the viewer offers them: show, hide, close, title, frame in
// device pixels, key state, full screen and appearance. The handle is the
// platform window; the layer neither makes nor destroys windows.
#pragma once

#include "DVAPI/DVWindowHandle.h"

#include <folvane/types.h>

#include <cstdint>

struct DVRect;

void DVWindowShow(DVWindow window);
void DVWindowHide(DVWindow window);
DUBool DVWindowIsVisible(DVWindow window);
void DVWindowBringToFront(DVWindow window);
void DVWindowBecomeKey(DVWindow window);
// quitting non-zero asks the application to quit; otherwise the window
// closes. Answers 1, 0 for a null window.
DUBool DVWindowUserClose(DVWindow window, DUBool quitting);
void DVWindowMaximize(DVWindow window);
void DVWindowGetTitle(DVWindow window, DUText title);
void DVWindowSetTitle(DVWindow window, DUText title);
// The frame in the backing pixels of the window's screen, y down; each
// value kept within 16 bits.
void DVWindowGetFrame(DVWindow window, DVRect* rect);
void DVWindowSetFrame(DVWindow window, const DVRect* rect);
// Only frame windows have a document full-screen mode.
DUBool DVWindowDoingFullScreen(DVWindow window);
DUBool DVWindowBeginFullScreen(DVWindow window);
void DVWindowEndFullScreen(DVWindow window);
// Gives the window the appearance of the application's main window.
void DVWindowUpdateAppearance(DVWindow window);
void DVWindowAddMap(void* window);
void DVWindowRemoveMap(void* window);

// The quit request of DVWindowUserClose; replaced in tests. Null restores
// the application's quit.
using DVQuitProc = void (*)();
void DVWindowSetQuitProc(DVQuitProc proc);

// Entries that are not implemented: each shows a note naming itself and
// answers 0 or null.
DVWindow DVWindowNew(void* params);
DVWindow DVWindowNewFromPlatformThing(void* thing, void* params, void* third);
void DVWindowDestroy(DVWindow window);
void* DVWindowGetPlatformThing(DVWindow window);
void* DVWindowGetOwnerData(DVWindow window);
void DVWindowSetOwnerData(DVWindow window, void* data);
void DVWindowGetInterior(DVWindow window, DVRect* rect);
void DVWindowInvalidateRect(DVWindow window, const DVRect* rect);
void DVWindowDrawNow(DVWindow window);
void DVWindowSetWantsKey(DVWindow window, DUBool wantsKey);
DUBool DVWindowIsKey(DVWindow window);
void DVWindowResignKey(DVWindow window);
DUBool DVWindowHandlePlatformEvent(DVWindow window, void* event);
void* DVWindowGetCursorAtPoint(DVWindow window, int32_t x, int32_t y);
void DVWindowGetMinMaxSize(DVWindow window, DVRect* rect);
void DVWindowSetMinMaxSize(DVWindow window, const DVRect* rect);
void DVWindowCenter(DVWindow window);
void DVWindowEnsureInBounds(DVWindow window);
int32_t DVWindowDoModal(DVWindow window);
void DVWindowEndModal(DVWindow window, int32_t code);
void DVWindowGetBorderWidths(DVWindow window, DVRect* borders);
void DVWindowGetDesktopBounds(DVWindow window, DVRect* bounds);
