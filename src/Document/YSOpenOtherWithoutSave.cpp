/*
 * Holds one process-wide flag that keeps its value until the next call to the setter.
 */
#include "Document/YSOpenOtherWithoutSave.h"

namespace {
int16_t s_OpenOtherWithoutSave = 0;
} // namespace

void setOpenOtherWithoutSave(int16_t flag)
{
  s_OpenOtherWithoutSave = flag;
}

int16_t openOtherWithoutSave()
{
  return s_OpenOtherWithoutSave;
}
