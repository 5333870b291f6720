// What a layout needs from the page view it serves: the document frame, the
// visible client rectangle, the backing scale and the redraw requests. The
// page view implements it; tests use a fake.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/types.h>

#include <QPointF>
#include <QRectF>

#include <cstdint>

class YSPageLayoutView {
public:
  virtual ~YSPageLayoutView() = default;

  // The visible part of the document area, in view points.
  virtual QRectF clientRect() const = 0;
  // Scrolls; the page view then calls the layout's onScroll.
  virtual void setClientRect(const QRectF& rect) = 0;
  // The document area: (0, 0, width, height) in view points.
  virtual QRectF frame() const = 0;
  virtual void setFrame(const QRectF& frame) = 0;
  // Device pixels per view point.
  virtual double scaleFactor() const = 0;

  virtual QPointF convertPointToBackingEx(QPointF point) const;
  virtual QPointF convertPointFromBackingEx(QPointF point) const;
  virtual QRectF convertRectToBackingEx(const QRectF& rect) const;
  virtual QRectF convertRectFromBackingEx(const QRectF& rect) const;

  virtual void cancelDraw() {}
  virtual void invalidateDrawCache() {}
  virtual void clearDrawCache() {}
  // Marks the whole bounds for display.
  virtual void setNeedsDisplay() {}
  virtual void invalidateRuler() {}
  virtual void showDocumentAssembly(bool) {}
  // Adds a page to the organiser's page selection.
  virtual void addSelection(int64_t, bool) {}
  // Hit part of the vertical scroller: 0 none, 1 page-up area, 2 knob,
  // 3 page-down area.
  virtual int verticalScrollerHitPart() const { return 0; }
  // The annotation's device rectangle on the logical page.
  virtual bool getAnnotRectRZ(DDAnnot, DVRect*) { return false; }
};
