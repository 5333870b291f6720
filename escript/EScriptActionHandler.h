// Registers the JavaScript action type with the viewer, its procedures
// reaching the engine and the viewer through the host's tables.
#pragma once

#include <folvane/hft.h>
#include <folvane/types.h>

#include <cstdint>

// Does nothing when a table or an entry is missing.
void EScriptRegisterActionHandler(HFT (*getHFT)(DUAtom name, uint32_t version),
                                  DUAtom (*atom)(const char* name));
