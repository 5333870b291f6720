// The engine is initialised once per test process, with its temporary folder
// inside the process's private test root.
#pragma once

#include <string>

namespace tessarin::test {
// The temporary folder handed to CoreLibInitMac.
std::string engineTempFolder();
// A fresh, empty folder for one test's files.
std::string makeScratchFolder(const char* name);
} // namespace tessarin::test
