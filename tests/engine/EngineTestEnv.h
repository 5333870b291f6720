// The engine is initialised once per test process, with its temporary folder
// inside the process's private test root.
#pragma once

#include <folvane/du.h>

#include <cstddef>
#include <string>

namespace tessarin::test {
// The temporary folder handed to CoreLibInitMac.
std::string engineTempFolder();
// A fresh, empty folder for one test's files.
std::string makeScratchFolder(const char* name);
// Everything left in a stream, read block bytes at a time; closes it.
std::string readAllAndClose(DUStm stm, size_t block = 256);
} // namespace tessarin::test
