// The servers of the three tables the application serves: "ZodeDiva" (the
// viewer API), "QuorelView" (product-family extensions) and "Win"
// (window-system services). Each table is built on its first request and
// kept until HFTUnInit.
#pragma once

// Right after the engine is initialised.
void HFTInit();
// At shut-down, after the plug-ins are unloaded.
void HFTUnInit();
