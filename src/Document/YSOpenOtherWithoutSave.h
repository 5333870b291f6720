// The flag by which a from-PDF conversion asks the save-as-other path to
// open its result in place of the current document without a save prompt.
// Main thread only.
#pragma once

#include <cstdint>

// Stores the flag (0 at start).
void setOpenOtherWithoutSave(int16_t flag);
int16_t openOtherWithoutSave();
