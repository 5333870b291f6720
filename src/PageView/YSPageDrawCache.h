// Records of the page view's renderer: the per-page draw cache (last page
// image and tiles), a queued page render, and a boxed rectangle.
#pragma once

#include <folvane/types.h>

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <vector>

struct YSPageTile {
  QImage image;
  // View points at the zoom the tile was made for.
  QRectF rect;
  // The same area in page space, so a stale tile can follow a zoom change.
  _t_DUFixedRect fixRect{0, 0, 0, 0};
  bool dirty = false;
};

struct YSPageDrawCache {
  int64_t pageNum = -1;
  QImage pageImage;
  bool isBlurry = false;
  // In the order first added.
  std::vector<YSPageTile> tiles;
};

// A bitmap the engine draws into. Never shared implicitly: the engine holds
// its pixel address, so snapshots are deep copies.
using YSBitmap = std::shared_ptr<QImage>;

struct YSPageDrawData {
  int64_t pageNum = -1;
  // View points; grows by union while queued.
  QRectF dirtyRect;
  QImage pageImage;
  bool isBlurry = false;
  bool needsDisplay = false;
  QImage tileImage;
  bool bDrawingTile = false;
  QRectF tileRect;
  YSBitmap tileContext;
};

struct YSRect {
  QRectF rect;
};
