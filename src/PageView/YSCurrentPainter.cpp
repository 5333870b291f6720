/*
 * Holds one process-wide painter pointer that scopes swap and put back, so nested paints restore
 * the outer painter in reverse order.
 */
#include "PageView/YSCurrentPainter.h"

namespace {
QPainter* gCurrent = nullptr;
} // namespace

QPainter* YSCurrentPainter()
{
  return gCurrent;
}

QPainter* YSSetCurrentPainter(QPainter* painter)
{
  QPainter* previous = gCurrent;
  gCurrent = painter;
  return previous;
}

YSPainterScope::YSPainterScope(QPainter* painter) : previous_(YSSetCurrentPainter(painter)) {}

YSPainterScope::~YSPainterScope()
{
  gCurrent = previous_;
}
