// Placing a document's frame window as its viewer preferences ask.
#pragma once

#include <folvane/notify.h>

// Grows the frame window so that the first visible page fits, kept on the
// screen.
void YSFitFrameToPageView(DVDoc doc);
// Centres the frame window on its screen, kept on the screen.
void YSCenterFrameWindow(DVDoc doc);
