/*
 * Turns failures from two sources into engine codes: the MuPDF error caught last on a context, and
 * errno values from system calls. Both mappings fall back to a general file error for what they
 * don't list. muCatch calls the first from its fz_catch block.
 */
#include "core/ErrorMap.h"

#include <folvane/ddsave.h>
#include <folvane/errors.h>
#include <mupdf/fitz.h>

#include <cerrno>
#include <cstdio>

namespace folvane::core {

DUErrorCode mapMuPdfError(fz_context* ctx, MuPhase phase)
{
  const int caught = fz_caught(ctx);
#ifndef NDEBUG
  std::fprintf(stderr, "folvane: mupdf error %d: %s\n", caught, fz_caught_message(ctx));
#endif
  switch (caught) {
  case FZ_ERROR_MEMORY:
    return DU_ERR_NO_MEMORY;
  case FZ_ERROR_ABORT:
    return DU_ERR_CANCELLED;
  case FZ_ERROR_SYNTAX:
    return DU_ERR_DAMAGED;
  case FZ_ERROR_GENERIC:
    return phase == MuPhase::Parsing ? DU_ERR_DAMAGED : DU_ERR_FILE;
  default:
    return DU_ERR_FILE;
  }
}

DUErrorCode errnoToCode(int err)
{
  switch (err) {
  case 0:
    return 0;
  case ENOENT:
  case ENOTDIR:
    return DU_ERR_FILE_NOT_FOUND;
  case EACCES:
  case EPERM:
  case EROFS:
    return DU_ERR_ACCESS_DENIED;
  case ENOSPC:
  case EDQUOT:
    return DU_ERR_DISK_FULL;
  case EFBIG:
    return DU_ERR_FILE_TOO_LARGE;
  case ETXTBSY:
    return DU_ERR_FILE_BUSY;
  case EBUSY:
    return DU_ERR_FILE_LOCKED;
  case ENOMEM:
    return DU_ERR_NO_MEMORY;
  default:
    return DU_ERR_FILE;
  }
}

void raiseErrno(int err)
{
  const DUErrorCode code = errnoToCode(err);
  // errnoToCode answers 0 for 0, which callers such as muTry read as no error, so DU_ERR_FILE is
  // raised instead.
  DURaise(code ? code : DU_ERR_FILE);
}

} // namespace folvane::core
