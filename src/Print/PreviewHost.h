// What the print preview asks of the dialog that shows it.
#pragma once

#include <cstdint>

class TilePageViewController;
struct tagRECT;

class PreviewHost {
public:
  virtual ~PreviewHost() = default;
  // button: 0 first, 1 previous, 2 next, 3 last sheet.
  virtual void OnButtonStateChange(int32_t button, bool enabled) = 0;
  // Draw the preview's cached picture again.
  virtual void InvalidatePreviewWnd() = 0;
  // Show the tile popover beside the poster outline; the host owns it.
  virtual void ShowTilePage(TilePageViewController* tile, const tagRECT* at) = 0;
};
