// The image handlers' settings dialog: resolution and colour.
#pragma once

#include "PageImages.h"

// Shows the dialog over the active window with settings; answers true and
// the user's choice in settings when the user confirmed.
bool RunConvertSettingsDialog(PageImageSettings& settings);
