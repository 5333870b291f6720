// Dropping a trailing separator from a context menu after items were added
// to it. The viewer layer reaches the menus through procedures that start-up
// installs, as menus are made above it.
#pragma once

#include <folvane/types.h>

#include <cstdint>

struct DVMenuSeamProcs {
  int32_t (*numItems)(void* menu);
  // Owned: give back with releaseItem.
  void* (*acquireItem)(void* menu, int32_t index);
  void (*itemTitle)(void* item, DUText title);
  void (*removeItem)(void* item);
  void (*releaseItem)(void* item);
};

// Null uninstalls; the procedures are copied. Answers the previous ones.
DVMenuSeamProcs DVInstallMenuSeam(const DVMenuSeamProcs* procs);
// Removes the menu's last item when its title is "-"; nothing for a null or
// empty menu or before the procedures are installed.
void RemoveSeparatorTail(void* menu);
