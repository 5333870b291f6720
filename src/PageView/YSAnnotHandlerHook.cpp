#include "PageView/YSAnnotHandlerHook.h"

#include <utility>

namespace {
YSAnnotHandlerHook* gHook = nullptr;
} // namespace

YSAnnotHandlerHook* YSInstallAnnotHandlerHook(YSAnnotHandlerHook* hook)
{
  return std::exchange(gHook, hook);
}

YSAnnotHandlerHook* YSCurrentAnnotHandlerHook()
{
  return gHook;
}
