/*
 * Holds the ordered table of start-up steps that build menus and tool bars. The header's template
 * walks the table, so a caller that wants to hear each step's name and the plain start-up call
 * take the same path.
 */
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
#include "Common/StartupTrace.h"
#include "ScreenShot/ScreenShotCommands.h"

namespace {

// The capture is offered only where the screen can be read.
void InitScreenShotButton()
{
  if (ScreenShotAvailable())
    AddScreenShotButton();
}

// The table order is the run order. The names are literals, so the pointers passed on to
// beforeStep and the trace stay valid for the whole run.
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
    {"InitScreenShotButton", &InitScreenShotButton},
    {"InitAuthSelectArrangeToolBar", &InitAuthSelectArrangeToolBar},
    {"InitReadOutLoudToolButtons", &InitReadOutLoudToolButtons},
};

} // namespace

std::span<const YSCommandStep> InitCommandUISteps()
{
  return kSteps;
}

void RunCommandUIStep(const YSCommandStep& step)
{
  step.run();
  // Marked after the call, so the mark stands at the step's end.
  StartupTrace::mark(step.name);
}

void InitCommandUI()
{
  // The lambda picks the template overload; with no argument this would call itself.
  InitCommandUI([](const char*) {});
}
