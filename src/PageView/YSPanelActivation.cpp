#include "PageView/YSPanelActivation.h"

namespace {

YSActivatePanelProc& proc()
{
  static YSActivatePanelProc instance;
  return instance;
}

} // namespace

void YSSetActivatePanelProc(YSActivatePanelProc activate)
{
  proc() = std::move(activate);
}

const YSActivatePanelProc& YSGetActivatePanelProc()
{
  return proc();
}
