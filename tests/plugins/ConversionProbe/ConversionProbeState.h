// What the conversion probe saw, read by the tests through the exported
// ConversionProbeGetState. Its to-PDF handler answers the document that
// the opener set by ConversionProbeSetOpener gives.
#pragma once

#include <folvane/types.h>

#include <cstdint>

struct ConversionProbeState {
  bool tablesFound;
  int conversions;  // calls of the to-PDF handler's Convert
  int settingsRuns; // runs of the from-PDF handler's settings dialog with its settings
};

using ConversionProbeOpener = DDDoc (*)();
using ConversionProbeGetStateProc = const ConversionProbeState* (*)();
using ConversionProbeSetOpenerProc = void (*)(ConversionProbeOpener opener);
