// One view-history entry: where a page view was (file, page, rotation,
// layout, zoom and the page point at the top-left corner of the visible
// area), compared with a tolerance so that small scrolls are one step.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>

class YSViewHistoryView;

class YSViewDest {
public:
  YSViewDest() = default;
  // The view a page view shows; a null view gives a new entry.
  static YSViewDest initWithPageView(YSViewHistoryView* view);

  // Equal within 3 points of position; the zoom counts only at a fixed
  // zoom; entries without a path compare by the other fields.
  bool isEqual(const YSViewDest& other) const;
  // Shows the entry in the page view as one layout operation; an entry
  // whose page is not below pageCount sets only the layout mode.
  void applyTo(DVPageView view, int32_t pageCount) const;

  QString path;
  int32_t pageNum = -1;
  int16_t rotate = 0;
  int16_t layoutMode = 0;
  int32_t zoomType = 0;
  DUFixed zoom = 0;
  _t_DUFixedPoint pos{0, 0};
};
