#include "CommandUI/InitCommandUI.h"

#include "BuildinSelection/AuthSelectArrangeToolBar.h"
#include "CommandUI/YSBasicCommands.h"
#include "CommandUI/YSCombineCommands.h"
#include "CommandUI/YSEditCommands.h"
#include "CommandUI/YSFileCommands.h"
#include "CommandUI/YSPrefsPage.h"
#include "CommandUI/YSReadOutLoudCommands.h"
#include "CommandUI/YSViewMenu.h"
#include "CommandUI/YSViewToolBar.h"

namespace {

std::function<void(const char*)> gObserver;

const YSCommandStep kSteps[] = {
    {"InitBasicMenu", &InitBasicMenu},
    {"InitBasicToolBar", &InitBasicToolBar},
    {"InitFileMenu", &InitFileMenu},
    {"InitDocumentToolBar", &InitDocumentToolBar},
    {"InitViewMenu", &InitViewMenu},
    {"InitViewToolBar", &InitViewToolBar},
    {"InitFullScreenNavigationButtons", &InitFullScreenNavigationButtons},
    {"InitEditMenu", &InitEditMenu},
    {"InitEditToolBar", &InitEditToolBar},
    {"InitPrefsPage", &InitPrefsPage},
    {"InitCreateToolbar", &InitCreateToolbar},
    {"InitAuthSelectArrangeToolBar", &InitAuthSelectArrangeToolBar},
    {"InitReadOutLoudToolButtons", &InitReadOutLoudToolButtons},
};

} // namespace

std::span<const YSCommandStep> InitCommandUISteps()
{
  return kSteps;
}

void InitCommandUI()
{
  for (const YSCommandStep& step : kSteps) {
    if (gObserver)
      gObserver(step.name);
    step.run();
  }
}

void SetCommandUIStepObserver(std::function<void(const char*)> observer)
{
  gObserver = std::move(observer);
}
