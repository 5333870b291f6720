// Mapping of MuPDF error classes and errno values to engine codes.
#pragma once

#include <folvane/types.h>

struct fz_context;

namespace folvane::core {

// Generic MuPDF errors mean a damaged file while parsing, a file error otherwise.
enum class MuPhase { Parsing, Other };

// Maps the error just caught in fz_catch (call it inside fz_catch).
DUErrorCode mapMuPdfError(fz_context* ctx, MuPhase phase);
// Maps an errno value (ENOENT -> 0x400A0011, EACCES -> 0x400D0005, ...).
DUErrorCode errnoToCode(int err);
// Raises the errno's code (a file error where it has none).
[[noreturn]] void raiseErrno(int err);

} // namespace folvane::core
