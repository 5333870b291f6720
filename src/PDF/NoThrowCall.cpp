/*
 * Keeps the reporting and null-object calls out of the NoThrow template.
 */
#include "PDF/NoThrowCall.h"

#include "PDF/NoThrow.h"

#include <cstdio>

namespace tessarin::pdf::detail {

void ReportRaise(const char* name)
{
  const DUErrorCode code = DCGetExceptionErrorCode();
  char text[256] = {};
  const char* message = DUGetErrorString(code, text, sizeof text);
  std::printf("YU_HANDLER: %s, code: %x, msg: %s\n", name, static_cast<unsigned>(code),
              message ? message : "Unknown error");
  // Flushed at once, so the line is not lost in the buffer if the process ends abruptly.
  std::fflush(stdout);
}

DabObj NullObjectOutsideFrame()
{
  return nCosNewNull();
}

DabObj NullObjectFromEngine()
{
  return DabNewNull();
}

} // namespace tessarin::pdf::detail
