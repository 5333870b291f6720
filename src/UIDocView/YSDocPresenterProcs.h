// What the document presenter reaches of the parts built after it: the
// last view, full screen, the Save items and the text floating bar. Named
// hooks that start-up installs; a missing one does nothing (restoreView:
// nothing restored).
#pragma once

#include "Common/YSHookRegistry.h"

class QWidget;
class YSDoc;

namespace YSDocPresenterHooks {

// True when a last view was restored.
inline YSHook<bool(YSDoc*)> restoreView{"DocPresenter.restoreView"};
inline YSHook<void(YSDoc*)> saveLastView{"DocPresenter.saveLastView"};
// Puts the document into full screen in that window (null: its own).
inline YSHook<void(YSDoc*, QWidget*)> fullScreen{"DocPresenter.fullScreen"};
// Revalidates the Save items of the tool bars.
inline YSHook<void(YSDoc*)> validateSaveItem{"DocPresenter.validateSaveItem"};
// Shows the text floating window for a new text selection.
inline YSHook<void(YSDoc*)> showTextFloatWnd{"DocPresenter.showTextFloatWnd"};

} // namespace YSDocPresenterHooks
