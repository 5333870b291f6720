// The servers of the three tables the application serves: "ZodeDiva" (the
// viewer API), "QuorelView" (product-family extensions) and "Win"
// (window-system services). Each table is built on its first request and
// kept until HFTUnInit.
#pragma once

#include "HFT/HFTEntryDef.h"

#include <cstdint>

// Right after the engine is initialised.
void HFTInit();
// At shut-down, after the plug-ins are unloaded.
void HFTUnInit();

// Serves proc at an entry the lists mark S: a function of a library above
// the viewer layer, which that library hands over at start-up. Kept for
// every later HFTInit; written into the table too if it is built. False
// (and nothing changes) for an entry not marked S.
bool HFTInstallEntry(HFTServedTable table, uint32_t entry, void* proc);
