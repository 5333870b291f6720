// Process-wide default layout mode and zoom type for new page views, and
// the mode to return to from the page organiser. Main thread only.
#pragma once

#include <cstdint>

void SetDefaultLayoutMode(int16_t mode);
int16_t GetDefaultLayoutMode();
void SetDefaultZoomType(int32_t type);
int32_t GetDefaultZoomType();
void SetPrevLayoutMode(int16_t mode);
// 1 (and stored) while none was set.
int16_t GetPrevLayoutMode();
