// The painter that feedback drawing goes to: set for the length of a paint
// of the page view or one of its overlays, in view points. Main thread.
#pragma once

class QPainter;

// Null outside a paint.
QPainter* YSCurrentPainter();

// Makes a painter current and answers the one it replaces.
QPainter* YSSetCurrentPainter(QPainter* painter);

// Makes a painter current until the scope ends; scopes nest.
class YSPainterScope {
public:
  explicit YSPainterScope(QPainter* painter);
  ~YSPainterScope();
  YSPainterScope(const YSPainterScope&) = delete;
  YSPainterScope& operator=(const YSPainterScope&) = delete;

private:
  QPainter* previous_;
};
