/*
 * Keeps three process-wide settings in file-local variables. Setters store the value as given, and
 * a previous mode of 0 counts as unset.
 */
#include "PageView/YSLayoutDefaults.h"

namespace {
int16_t s_layoutMode = 0;
int32_t s_zoomType = 2;
int16_t s_prevLayoutMode = 0;
} // namespace

void SetDefaultLayoutMode(int16_t mode)
{
  s_layoutMode = mode;
}

int16_t GetDefaultLayoutMode()
{
  return s_layoutMode;
}

void SetDefaultZoomType(int32_t type)
{
  s_zoomType = type;
}

int32_t GetDefaultZoomType()
{
  return s_zoomType;
}

void SetPrevLayoutMode(int16_t mode)
{
  s_prevLayoutMode = mode;
}

int16_t GetPrevLayoutMode()
{
  if (s_prevLayoutMode == 0)
    s_prevLayoutMode = 1;
  return s_prevLayoutMode;
}
