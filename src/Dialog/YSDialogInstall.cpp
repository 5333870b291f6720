/*
 * Registers two shared objects and three factory functions with the viewer layer. The objects are
 * handed over by address; YSAlertSink's is a function-local static that lasts until the program
 * exits.
 */
#include "Dialog/YSDialogInstall.h"

#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVProgressWindow.h"
#include "Dialog/YSAlertSink.h"
#include "Dialog/YSOpenPanel.h"
#include "Dialog/YSProgressWindowController.h"
#include "Dialog/YSSavePanel.h"
#include "Dialog/YSSecurityDialogs.h"

void InitDialogs()
{
  DVInstallAlertSink(&YSAlertSink::shared());
  DVSetProgressWindowFactory(&YSProgressWindowController::create);
  DVSetFilePanelFactories(&YSOpenPanel::create, &YSSavePanel::create);
  DVInstallSecurityDialogs(&YSSecurityDialogs::shared());
}
