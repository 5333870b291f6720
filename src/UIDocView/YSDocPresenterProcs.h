// What the document presenter reaches of the parts built after it: the
// initial view mode, the last view, full screen, window placement, the
// Save items and the text floating bar. Start-up installs them; each is
// optional and a missing one does nothing (restoreView: nothing restored).
#pragma once

#include <functional>

class QWidget;
class YSDoc;

struct YSDocPresenterProcs {
  std::function<void(YSDoc*)> initSetViewMode;
  // True when a last view was restored.
  std::function<bool(YSDoc*)> restoreView;
  std::function<void(YSDoc*)> saveLastView;
  // Puts the document into full screen in that window (null: its own).
  std::function<void(YSDoc*, QWidget*)> fullScreen;
  // Fits the frame window to the page view, and centres it.
  std::function<void(YSDoc*)> fitFrameToPageView;
  std::function<void(YSDoc*)> centerWindow;
  // Revalidates the Save items of the tool bars.
  std::function<void(YSDoc*)> validateSaveItem;
  // Shows the text floating window for a new text selection.
  std::function<void(YSDoc*)> showTextFloatWnd;
};

void YSSetDocPresenterProcs(const YSDocPresenterProcs& procs);
const YSDocPresenterProcs& YSGetDocPresenterProcs();
