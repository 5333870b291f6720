// The upward calls of the document API into the portfolio feature.
#pragma once

#include "Common/YSHookRegistry.h"

#include <folvane/notify.h>

namespace DVDocHooks {
// Shows a member in the portfolio tab that hosts it and brings that tab to
// the front; false when doc is no member shown in a portfolio. Missing: no
// portfolios.
inline YSHook<bool(DVDoc)> activateInPackage{"DV.activateInPackage"};
} // namespace DVDocHooks
