// The one place where MuPDF errors become engine raises.
//
// muTry runs MuPDF work inside fz_try and raises the mapped code only after
// the block is left. The work must only call MuPDF and touch plain data: no
// RAII objects, no C++ exceptions and no call-outs to caller code inside it.
// Hold MuPDF objects in plain pointers declared outside and drop them after.
#pragma once

#include "core/Context.h"
#include "core/ErrorMap.h"

#include <folvane/errors.h>
#include <mupdf/fitz.h>

namespace folvane::core {

// Runs work(ctx) in fz_try; answers 0 or the mapped engine code.
template <class Work>
DUErrorCode muCatch(fz_context* ctx, Work&& work, MuPhase phase = MuPhase::Other)
{
  DUErrorCode code = 0;
  fz_try(ctx)
  {
    work(ctx);
  }
  fz_catch(ctx)
  {
    code = mapMuPdfError(ctx, phase);
  }
  return code;
}

// Runs work(ctx) in fz_try and raises the mapped code after leaving it.
template <class Work> void muTry(fz_context* ctx, Work&& work, MuPhase phase = MuPhase::Other)
{
  const DUErrorCode code = muCatch(ctx, static_cast<Work&&>(work), phase);
  if (code != 0)
    DURaise(code);
}

} // namespace folvane::core
