// What the note services stand-in saw, read by the tests through the
// exported NoteProbeGetState.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct NoteProbeState {
  int commentsShown;  // activations of the "Comments" panel
  int commentsHidden; // its deactivations
  int checks;         // runs of the interactive check
  int dictionary;     // words in the user's dictionary
  char lastAdded[32]; // the last word added, cut to fit
};

using NoteProbeGetStateProc = const NoteProbeState* (*)();
// Builds a menu through the viewer table, has entry 1156 add the items of
// the pop-up's note at the device point, runs the item named `run` when
// given, and writes the item names one a line into out (NUL-terminated).
using NoteProbeNoteMenuProc = void (*)(DVPageView view, DDAnnot popup, int32_t x, int32_t y,
                                       const char* run, char* out, int32_t size);
