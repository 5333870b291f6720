// Remembered answers of alerts the user asked not to see again: alert name
// to a 32-bit answer, 0 meaning nothing remembered. Kept in the registry
// object, read from their own store at start-up and written back at
// shut-down.
#pragma once

#include <folvane/types.h>

#include <cstdint>

// One entry of the registry's alertPrefs container.
struct YSAlertPrefEntry {
  DUAtom name;
  int32_t answer;
};
static_assert(sizeof(YSAlertPrefEntry) == 8);
static_assert(offsetof(YSAlertPrefEntry, name) == 0);
static_assert(offsetof(YSAlertPrefEntry, answer) == 4);

void DVAlertSetPref(const char* name, int32_t answer);
int32_t DVAlertGetPref(const char* name);
void DVAlertResetPrefs();
// Start-up, after DVLoadPrefs; appends what the store holds.
void DVLoadAlertPref();
// Shut-down, after DVSavePrefs; the store then holds exactly the entries.
void DVSaveAlertPref();
