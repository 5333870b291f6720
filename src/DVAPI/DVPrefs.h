// Loading and saving the viewer settings, and the numbered preferences.
#pragma once

#include <cstdint>

// Start-up: YSDVPrefs, then YSAVPrefs.
void DVLoadPrefs();
// Shut-down: both settings objects, then the store reaches disk.
void DVSavePrefs();

intptr_t DVAppGetPreference(int32_t number);
void DVAppSetPreference(int32_t number, intptr_t value);
intptr_t DVGetPrefs(int32_t number);
void DVSetPrefs(int32_t number, intptr_t value);
