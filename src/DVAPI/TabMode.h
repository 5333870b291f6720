// Whether documents open as tabs of one frame (the viewer preference
// bUseTabView), read on the first call and kept for the rest of the run.
#pragma once

bool IsTabMode();
