// Base of the page view's overlays: a transparent child of the page view's
// viewport that covers it and lets mouse events through. Subclasses draw
// in view points, only on screen (not while the page view is exported).
#pragma once

#include <QWidget>

class YSPageView;

class YSOverlayView : public QWidget {
  Q_OBJECT

public:
  explicit YSOverlayView(YSPageView* pageView);

  bool isFlipped() const { return true; }
  bool acceptsFirstMouse() const { return true; }
  // The page view this overlay sits on; null once it is taken out.
  YSPageView* pageView() const;
  // The overlay's bounds in view points.
  QRectF viewBounds() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  // Called with the painter current, in view points; dirty is in view
  // points and clipped to the bounds.
  virtual void drawRect(const QRectF& dirty) = 0;
};
