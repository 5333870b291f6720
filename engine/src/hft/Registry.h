// Function-table registry internals used by engine start-up and shut-down.
#pragma once

namespace folvane::hft {
// Creates the engine's served tables and their servers (at init).
void initServedTables();
// Entry selector of a live table, or null when the table is unknown or has
// no such entry (so a table served by someone else is never read past its end).
void* tableEntry(void** table, unsigned selector);
// The same for the table a server answers for (name, version) right now.
void* lookupEntry(const char* name, unsigned version, unsigned selector);
// Destroys the served tables and every server still registered (at fin).
void finishRegistry();
} // namespace folvane::hft
