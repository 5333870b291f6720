// Placing a document's frame window as its viewer preferences ask.
#pragma once

#include <folvane/notify.h>

// Sizes the frame window to show the first visible page's height and the
// page view's whole width, kept on the screen.
void YuFitFrameToPageView(DVDoc doc);
// Centres the frame window on its screen, kept on the screen.
void YuCenterWindow(DVDoc doc);
