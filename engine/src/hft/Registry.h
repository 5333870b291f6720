// Function-table registry internals used by engine start-up and shut-down.
#pragma once

namespace folvane::hft {
// Creates the engine's served tables and their servers (at init).
void initServedTables();
// Destroys the served tables and every server still registered (at fin).
void finishRegistry();
} // namespace folvane::hft
