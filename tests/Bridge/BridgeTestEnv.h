// The engine is initialised once per bridge test process.
#pragma once

#include <string>

namespace tessarin::test {

// The private temporary folder handed to the engine.
std::string bridgeEngineTempFolder();
// A new empty folder below the process's private root.
std::string bridgeScratchFolder(const char* name);

} // namespace tessarin::test
