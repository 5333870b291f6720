// The image floating bar's buttons. The image commands live with the
// select tool and hand their procedures in here when they start.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <folvane/notify.h>

class COVFloatingInfo;

struct ImageFloatingCommands {
  DVComputeStateProc copyImageEnabled = nullptr;
  DVExecuteProc copyImageExecute = nullptr;
  DVComputeStateProc saveImageAsEnabled = nullptr;
  DVComputeStateProc saveAllImageAsEnabled = nullptr;
  // Takes the save mode as client data: 1 the selected image, 2 all.
  DVExecuteProc saveImageAsExecute = nullptr;
  // The image selection's context menu; the caller releases it.
  _t_DVMenu (*menu)(DVDoc doc) = nullptr;
};

// Copied; answers the previous ones.
ImageFloatingCommands SetImageFloatingCommands(const ImageFloatingCommands& commands);
const ImageFloatingCommands& ImageFloatingCommandsInstalled();

// Copy Image, Save Image As and Save All Images As, in that order.
void InitImageFloatingWndButtons(COVFloatingInfo* bar);
