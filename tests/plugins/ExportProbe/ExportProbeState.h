// What the export probe's handlers saw, read by the tests through the
// exported ExportProbeGetState; ExportProbeSaveAs asks the viewer table to
// save the document through a conversion filter.
#pragma once

#include <folvane/types.h>

#include <cstdint>

struct ExportProbeState {
  bool tablesFound;
  int conversions;
  // Of the last conversion: its handler, the copy's page count, the first
  // two words of its first page, the states of its layers and the file the
  // handler wrote.
  char lastHandler[64];
  int32_t lastPages;
  char lastWords[64];
  int32_t lastLayerCount;
  DUBool lastLayers[8];
  char lastTarget[1024];
};

using ExportProbeGetStateProc = const ExportProbeState* (*)();
// Entry 262 of "ZodeDiva" with the filter and nothing else set.
using ExportProbeSaveAsProc = DUBool (*)(DVDoc doc, const char* filterID);
