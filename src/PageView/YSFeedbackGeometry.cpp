/*
 * Works out plain rectangles for outlines, handles and bevels, leaving the painting to the caller.
 * The functions keep no state and do not depend on one another.
 */
#include "PageView/YSFeedbackGeometry.h"

#include "PageView/YSBackingConversion.h"

#include <algorithm>

YSOutlineGeometry outlineGeometry(const QRectF& view, int32_t lineWidth, double scale)
{
  QRectF v = view;
  // The line width comes in device pixels, so dividing by the scale turns it into points; a scale
  // of zero or less leaves it as it is.
  double w = scale > 0 ? lineWidth / scale : lineWidth;
  // Capping the width at half of each side keeps the inset below from turning a small rectangle
  // inside out.
  w = std::min({w, v.width() / 2, v.height() / 2});
  // A pen is centred on its path, so moving the path in by half the width keeps the stroke inside
  // the view rectangle.
  v.adjust(w / 2, w / 2, -w / 2, -w / 2);
  if (scale == 1) {
    v = integralRectInward(v);
    v.adjust(-1, -1, 1, 1);
    v.setHeight(v.height() - 0.5);
  }
  return {v, w};
}

namespace {

void addClipped(std::vector<DVRect>& out, const DVRect& r, const DVRect& clip)
{
  const DVRect c{std::max(r.left, clip.left), std::max(r.top, clip.top),
                 std::min(r.right, clip.right), std::min(r.bottom, clip.bottom)};
  if (c.left < c.right && c.top < c.bottom)
    out.push_back(c);
}

} // namespace

std::vector<DVRect> handleSquares(const DVRect& r, bool midPoints, int32_t b)
{
  constexpr int32_t k = 4;
  const int32_t c = r.left + b, d = r.top + b, e = r.right - b, f = r.bottom - b;
  // With r.left 0, r.right 20 and b 2, c is 2 and e is 18, so x is 8 and the middle square covers
  // 8 to 12.
  const int32_t x = c + (e - c - k) / 2, y = d + (f - d - k) / 2;
  std::vector<DVRect> out;
  addClipped(out, {c, d, c + k, d + k}, r);
  if (midPoints) {
    addClipped(out, {x, d, x + k, d + k}, r);
    addClipped(out, {e - k, d, e, d + k}, r);
    addClipped(out, {e - k, y, e, y + k}, r);
  } else {
    addClipped(out, {e - k, d, e, d + k}, r);
  }
  addClipped(out, {e - k, f - k, e, f}, r);
  if (midPoints) {
    addClipped(out, {x, f - k, x + k, f}, r);
    addClipped(out, {c, f - k, c + k, f}, r);
    addClipped(out, {c, y, c + k, y + k}, r);
  } else {
    addClipped(out, {c, f - k, c + k, f}, r);
  }
  return out;
}

YSBevelStrips bevelStrips(const QRectF& v)
{
  // The top and left strips stop one point short, which leaves the top-right and bottom-left
  // corners to the second colour.
  return {QRectF(v.x(), v.y(), v.width() - 1, 1), QRectF(v.x(), v.y(), 1, v.height() - 1),
          QRectF(v.right() - 1, v.y(), 1, v.height()), QRectF(v.x(), v.bottom() - 1, v.width(), 1)};
}
