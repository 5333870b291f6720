// The plain entry points through which actions and the viewer layer hold a
// document's view history still while they move the view themselves. Each
// does nothing, or answers 0, for a null document. The history itself is
// walked through the document core's view state.
#pragma once

#include <folvane/notify.h>

#include <cstdint>

// Answers the previous value, which the caller restores.
uint16_t LockViewHistory(DVDoc doc, uint16_t value);
uint16_t IsViewHistoryLocked(DVDoc doc);
