// The context menu of an authoring selection: the edit commands, the
// arrange commands, what other features add for authoring, and properties.
#pragma once

#include "Menu/DVMenuTypes.h"

// Owned: release with DVMenuRelease.
_t_DVMenu DVAuthGetMenu(void* menuData);
