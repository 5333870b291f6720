// What a page view keeps of its pages' annotations between mouse moves, so
// that a hit test scans kept rectangles instead of asking the engine and
// the handlers about every annotation of the page on every move. A kept
// page holds while the document's edit count and the handler registrations
// stay where they were when it was built; the owner clears everything on
// a change of the document (layers shown or hidden, the selection, pages).
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct DVCachedAnnot {
  DDAnnot annot;
  DUAtom subtype;
  // Neither hidden nor outside the shown layers; otherwise it shows only
  // while an authoring handler claims it.
  bool visible;
  // False for a pop-up that is not open initially: it shows only as the
  // focus annotation.
  bool listed;
  bool popup;
};

struct DVCachedPage {
  int32_t page = -1;
  uint64_t edits = 0;
  uint64_t handlers = 0;
  // The valid annotations that are no replies, in drawing order: open
  // pop-ups (the last in array order first), then the rest by layer,
  // highest first, later ones first within a layer; unlisted pop-ups last.
  std::vector<DVCachedAnnot> annots;
  // Device rectangles (a stamp's grown by its margin) parallel to annots,
  // valid for the page-to-device matrix they were made at.
  bool hasRects = false;
  _t_DURealMatrix rectsMatrix{};
  std::vector<DVRect> rects;

  // Takes the rectangles made at that matrix and files them in a grid.
  void setRects(std::vector<DVRect> made, const _t_DURealMatrix& matrix);
  // The indexes into annots, ascending, whose rectangles may hold the
  // point: those filed in the grid cell under it.
  std::span<const uint32_t> candidatesAt(int32_t x, int32_t y) const;

private:
  int32_t cellOf(int32_t v, int32_t low, int32_t high, int32_t cells) const;

  // The grid over the rectangles' bounds: cells row by row, each cell's
  // indexes in cellItems from cellStart[cell] to cellStart[cell + 1].
  DVRect bounds_{};
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  std::vector<uint32_t> cellStart_;
  std::vector<uint32_t> cellItems_;
};

class DVPageAnnotCache {
public:
  // The page kept under these counts, or null. Shared, so that a walk over
  // it survives a clear made by a procedure it calls.
  std::shared_ptr<DVCachedPage> find(int32_t page, uint64_t edits, uint64_t handlers) const;
  // Keeps the page in place of an older one of the same number.
  void keep(std::shared_ptr<DVCachedPage> page);
  void clear();

private:
  std::vector<std::shared_ptr<DVCachedPage>> pages_;
};
