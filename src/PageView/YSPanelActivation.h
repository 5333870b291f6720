// Activating a registered navigation panel from a page view, through the
// viewer layer's panel registry.
#pragma once

#include <folvane/notify.h>

// Calls the Activate procedure of the navigation panel registered under
// name with panelView, or, when panelView is null, with the document's
// panel of that name; a document without one gets no call.
void YSActivatePanel(DVDoc doc, const char* name, void* panelView, bool activate);
