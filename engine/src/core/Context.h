// Engine contexts: one MuPDF base context per process, one clone per thread
// that calls the engine (the main thread's is made at init).
#pragma once

#include <string>

struct fz_context;

namespace folvane::core {

// The calling thread's MuPDF context; raises 0x40000004 when the engine is
// not initialised or the thread has no context.
fz_context* threadContext();
// The same, or null instead of raising.
fz_context* threadContextOrNull();
// True between a successful CoreLibInitMac and CoreLibFin.
bool isInitialised();
// True on the thread that initialised the engine (the program's main thread).
bool onMainThread();
// The engine's private temporary folder (absolute, no trailing slash).
const std::string& tempFolder();
// The resource folder given at init.
const std::string& resourceFolder();

// Work to run at CoreLibFin, before contexts are dropped, in reverse order of
// registration (documents, tables, registries register their teardown).
void addFinaliser(void (*fn)());

} // namespace folvane::core
