// Upward calls of the page view into the features built above it; start-up
// installs them.
#pragma once

#include "Common/YSHookRegistry.h"

#include <folvane/types.h>

#include <QString>

namespace YSPageViewHooks {
// The URI text of a URI action, as the link actions read it (empty when
// there is none), so that a link shows what a click on it opens.
inline YSHook<QString(DDAction)> uriOfAction{"PageView.uriOfAction"};
} // namespace YSPageViewHooks
