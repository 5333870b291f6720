/* Compiled as C99 to prove the engine's public headers are clean C. */
#include <folvane/folvane.h>
#include <folvane/ddsave.h>
#include <folvane/ddsheet.h>

int folvaneCHeaderCheck(void)
{
  DabObj null = {0, 0};
  _t_DUFixedRect r = {0, 0, 0, 0};
  (void)r;
  return (int)null.a;
}
