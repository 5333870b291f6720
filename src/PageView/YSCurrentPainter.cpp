#include "PageView/YSCurrentPainter.h"

namespace {
QPainter* gCurrent = nullptr;
} // namespace

QPainter* YSCurrentPainter()
{
  return gCurrent;
}

YSPainterScope::YSPainterScope(QPainter* painter) : previous_(gCurrent)
{
  gCurrent = painter;
}

YSPainterScope::~YSPainterScope()
{
  gCurrent = previous_;
}
