// What a frame window reaches of the parts that come after it: the frame
// tool bar and its validation, printing and the floating bars. Named hooks
// that start-up installs; a missing one is skipped as noted.
#pragma once

#include "Common/YSHookRegistry.h"

class QKeyEvent;
class QMenuBar;
class QToolBar;
class YSFrameController;

namespace YSFrameHooks {

// Makes the frame tool bar ("FrameToolbar"). Missing: an empty bar.
inline YSHook<QToolBar*(YSFrameController*)> createToolBar{"Frame.createToolBar"};
// Makes the frame's visible menu bar. Missing: the window has none.
inline YSHook<QMenuBar*(YSFrameController*)> createMenuBar{"Frame.createMenuBar"};
inline YSHook<void(YSFrameController*)> validateToolBar{"Frame.validateToolBar"};
// Hides the frame's custom tool strip.
inline YSHook<void(YSFrameController*)> hideCustomToolbar{"Frame.hideCustomToolbar"};
// Whether the active document can print, and printing it; true only when
// it printed. Missing: cannot print.
inline YSHook<bool(YSFrameController*)> canPrintDocument{"Frame.canPrintDocument"};
inline YSHook<bool(YSFrameController*)> printDocument{"Frame.printDocument"};
inline YSHook<void()> hideAllFloatingWnd{"Frame.hideAllFloatingWnd"};
// Opens the active document's properties on a page (1: security).
// Missing: nothing opens.
inline YSHook<void(int page)> showDocumentProperties{"Frame.showDocumentProperties"};
// The key equivalents of the frame's active document, after the frame's
// own keys; true when the key was taken. Missing: none.
inline YSHook<bool(YSFrameController*, const QKeyEvent&)> performDocumentKey{
    "Frame.performDocumentKey"};

} // namespace YSFrameHooks
