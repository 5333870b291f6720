/*
 * Keeps a pointer to the one installed tooltip, which the installer must keep alive until it is
 * replaced.
 */
#include "DVAPI/YSCommentTooltip.h"

#include <utility>

namespace {
YSCommentTooltip* gTooltip = nullptr;
} // namespace

YSCommentTooltip* YSInstallCommentTooltip(YSCommentTooltip* tooltip)
{
  return std::exchange(gTooltip, tooltip);
}

YSCommentTooltip* YSCurrentCommentTooltip()
{
  return gTooltip;
}
