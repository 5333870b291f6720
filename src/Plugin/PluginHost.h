// Finds, loads, initialises and unloads the plug-ins: bundles
// "<Name>.ynokplugin/<Name>.so" at any depth below the program's own
// plug-ins folder, in sorted path order.
#pragma once

#include <cstdint>

struct _t_DVExtensionInfo;
class QString;

// From <folder of the program>/../plug_ins.
void LoadPlugins();
// From folder; tests pass a temporary one.
void LoadPluginsFromFolder(const QString& folder);
// Import, replace and register, then initialise the kept plug-in at index;
// false when it was dropped or the index is outside the list.
bool InitSpecialPlugin(int32_t index);
// Each plug-in's unload procedure, then its bundle.
void UnloadPlugins();

uint16_t ExtensionGetNumPlugIns();
// Null for an index outside the list; release with DVExtensionReleaseInfo.
_t_DVExtensionInfo* ExtensionAcquireInfo(int32_t index);
