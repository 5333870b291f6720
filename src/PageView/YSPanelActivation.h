// Activating a registered navigation panel from a page view. The panel
// registry lives in the viewer layer; start-up binds this seam to it.
#pragma once

#include <folvane/notify.h>

#include <functional>

// Calls the Activate procedure of the navigation panel registered under
// name with panelView, or, when panelView is null, with the document's
// panel of that name. Default: nothing.
using YSActivatePanelProc =
    std::function<void(DVDoc doc, const char* name, void* panelView, bool activate)>;

// Bound at start-up to the panel registry; an empty proc restores the
// default.
void YSSetActivatePanelProc(YSActivatePanelProc proc);
const YSActivatePanelProc& YSGetActivatePanelProc();
