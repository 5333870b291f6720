// What a frame window reaches of the parts that come after it: start-up,
// the frame tool bar and its validation, printing and the floating bars.
// Each is optional; a missing one is skipped as noted.
#pragma once

#include <functional>

class QKeyEvent;
class QMenuBar;
class QToolBar;
class YSFrameController;

struct YSFrameProcs {
  // Runs once, when the first frame loads; false ends the application.
  // Missing: success.
  std::function<bool()> appInit;
  // Makes the frame tool bar ("FrameToolbar"). Missing: an empty bar.
  std::function<QToolBar*(YSFrameController*)> createToolBar;
  // Makes the frame's visible menu bar. Missing: the window has none.
  std::function<QMenuBar*(YSFrameController*)> createMenuBar;
  std::function<void(YSFrameController*)> validateToolBar;
  // Hides the frame's custom tool strip.
  std::function<void(YSFrameController*)> hideCustomToolbar;
  // Whether the active document can print, and printing it; true only
  // when it printed. Missing: cannot print.
  std::function<bool(YSFrameController*)> canPrintDocument;
  std::function<bool(YSFrameController*)> printDocument;
  std::function<void()> hideAllFloatingWnd;
  // Opens the active document's properties on a page (1: security).
  // Missing: nothing opens.
  std::function<void(int page)> showDocumentProperties;
  // The key equivalents of the frame's active document, after the frame's
  // own keys; true when the key was taken. Missing: none.
  std::function<bool(YSFrameController*, const QKeyEvent&)> performDocumentKey;
};

void YSSetFrameProcs(const YSFrameProcs& procs);
const YSFrameProcs& YSGetFrameProcs();
