// The view a command made "at the current view" records: for now the
// document's front page view, as the viewer gives it.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

// The page view that shows the document's current view; null without one.
DVPageView YSDocCurrentView(DVDoc doc);
