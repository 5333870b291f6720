/*
 * Paints the marks of a capture and works out the area each may touch. The constructors copy width
 * and colour from the shared tag properties, so a later change there leaves existing marks as they
 * are. Both draw and invalidateRect work from the stored points, and they must stay in step: what
 * the one paints has to lie inside the rectangle the other answers.
 */
#include "ScreenShot/CYTagInfo.h"

#include "ScreenShot/CYTagPropertyMgr.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Entry n belongs to line width n + 1: width 2 gives a head 10 long with a half base of 3. Both
// tables need 20 entries, as headIndex answers 0 to 19.
constexpr double kHeadLength[20] = {8,  10, 11, 12, 17, 18, 20, 22, 24, 27,
                                    28, 29, 31, 35, 36, 37, 40, 43, 47, 49};
// Width 18 has the wide base it always had.
constexpr double kHeadHalfBase[20] = {3,  3,  4,  5,  7,  8,  9,  10, 11, 12,
                                      13, 13, 14, 15, 16, 18, 19, 29, 20, 22};

int headIndex(int32_t width)
{
  return std::clamp(width, 1, 20) - 1;
}

// Grown on every side by half the line width (rounded down) and one.
QRectF strokeBounds(const QRectF& rect, int32_t width)
{
  const double grow = width / 2 + 1;
  return rect.adjusted(-grow, -grow, grow, grow);
}

QPen tagPen(const QColor& color, int32_t width, Qt::PenCapStyle cap)
{
  QPen pen(color, width);
  pen.setCapStyle(cap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

bool between(double v, double a, double b)
{
  return v >= std::min(a, b) && v <= std::max(a, b);
}

} // namespace

void CYTagInfo::draw(QPainter&) const {}

QRectF CYTagInfo::invalidateRect() const
{
  return {};
}

CYRectangleTagInfo::CYRectangleTagInfo(const QPointF& point, int32_t type)
    : CYTagInfo(type), m_StartPoint(point), m_EndPoint(point),
      m_Width(CYTagPropertyMgr::shared().tagWidth(type)),
      m_Color(CYTagPropertyMgr::shared().tagColor(type))
{}

QRectF CYRectangleTagInfo::rect() const
{
  // The end point may lie on any side of the start: (10, 10) to (4, 2) gives x 4, y 2, width 6,
  // height 8.
  return QRectF(m_StartPoint, m_EndPoint).normalized();
}

void CYRectangleTagInfo::draw(QPainter& painter) const
{
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(tagPen(m_Color, m_Width, Qt::SquareCap));
  painter.setBrush(Qt::NoBrush);
  QPainterPath path;
  if (m_Type == kCYTagEllipse)
    path.addEllipse(rect());
  else
    path.addRect(rect());
  painter.drawPath(path);
  painter.restore();
}

QRectF CYRectangleTagInfo::invalidateRect() const
{
  return strokeBounds(rect(), m_Width);
}

double CYArrowHeadLength(int32_t width)
{
  return kHeadLength[headIndex(width)];
}

double CYArrowHeadHalfBase(int32_t width)
{
  return kHeadHalfBase[headIndex(width)];
}

CYArrowHead CYArrowHeadGeometry(const QPointF& s, const QPointF& e, int32_t width)
{
  CYArrowHead head;
  // Equal points give no direction, and the length divided by below would be 0.
  if (s == e)
    return head;
  const double l = CYArrowHeadLength(width);
  const double h = CYArrowHeadHalfBase(width);
  // A vertical arrow is handled apart because its slope would divide by zero.
  if (s.x() == e.x()) {
    head.base = QPointF(e.x(), s.y() < e.y() ? e.y() - l : e.y() + l);
    head.corner1 = QPointF(e.x() - h, head.base.y());
    head.corner2 = QPointF(e.x() + h, head.base.y());
  } else if (s.y() == e.y()) {
    head.base = QPointF(s.x() < e.x() ? e.x() - l : e.x() + l, e.y());
    head.corner1 = QPointF(head.base.x(), e.y() - h);
    head.corner2 = QPointF(head.base.x(), e.y() + h);
  } else {
    // The base lies l back from the tip, the corners h to either side at right angles. From (0, 0)
    // to (30, 40) at width 2, l is 10 and h is 3: the base is (24, 32), the corners (21.6, 33.8)
    // and (26.4, 30.2).
    const QPointF d = e - s;
    const double length = std::hypot(d.x(), d.y());
    const double k = d.y() / d.x();
    const double q = std::sqrt(k * k + 1);
    head.base = e - d * (l / length);
    head.corner1 = QPointF(head.base.x() - h * k / q, head.base.y() + h / q);
    head.corner2 = QPointF(head.base.x() + h * k / q, head.base.y() - h / q);
  }
  head.drawn = true;
  // On an arrow shorter than its head the base falls behind the start. From (0, 0) to (3, 4) at
  // width 2 it is (-3, -4), so the head is drawn alone.
  head.shaft = between(head.base.x(), s.x(), e.x()) && between(head.base.y(), s.y(), e.y());
  return head;
}

CYArrowTagInfo::CYArrowTagInfo(const QPointF& point) : CYRectangleTagInfo(point, kCYTagArrow) {}

void CYArrowTagInfo::draw(QPainter& painter) const
{
  const CYArrowHead head = CYArrowHeadGeometry(m_StartPoint, m_EndPoint, m_Width);
  if (!head.drawn)
    return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (head.shaft) {
    painter.setPen(tagPen(m_Color, m_Width, Qt::SquareCap));
    // Stops at the base, since a thick line run on to the end point would show beside the narrow
    // tip.
    painter.drawLine(m_StartPoint, head.base);
  }
  QPainterPath triangle;
  triangle.moveTo(head.corner1);
  triangle.lineTo(head.corner2);
  triangle.lineTo(m_EndPoint);
  triangle.closeSubpath();
  painter.fillPath(triangle, m_Color);
  painter.restore();
}

QRectF CYArrowTagInfo::invalidateRect() const
{
  // The head reaches outside rect(), sideways and, on a short arrow, behind the start. Width 2
  // grows it by 50.
  const double grow = 5 * CYArrowHeadLength(m_Width);
  return rect().adjusted(-grow, -grow, grow, grow);
}

CYPencilTagInfo::CYPencilTagInfo()
    : CYTagInfo(kCYTagPencil), m_Width(CYTagPropertyMgr::shared().tagWidth(kCYTagPencil)),
      m_Color(CYTagPropertyMgr::shared().tagColor(kCYTagPencil))
{}

void CYPencilTagInfo::draw(QPainter& painter) const
{
  QPainterPath path;
  // The first record needs op 0: QPainterPath starts at (0, 0), so a leading op 1 would draw a
  // line from there. Other op values add nothing.
  for (const PathDataRec& rec : m_vecPath) {
    if (rec.op == 0)
      path.moveTo(rec.pt);
    else if (rec.op == 1)
      path.lineTo(rec.pt);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(tagPen(m_Color, m_Width, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  painter.restore();
}

QRectF CYPencilTagInfo::invalidateRect() const
{
  // front() below needs at least one record.
  if (m_vecPath.empty())
    return {};
  double x0 = m_vecPath.front().pt.x(), x1 = x0, y0 = m_vecPath.front().pt.y(), y1 = y0;
  for (const PathDataRec& rec : m_vecPath) {
    x0 = std::min(x0, rec.pt.x());
    x1 = std::max(x1, rec.pt.x());
    y0 = std::min(y0, rec.pt.y());
    y1 = std::max(y1, rec.pt.y());
  }
  return strokeBounds(QRectF(x0, y0, x1 - x0, y1 - y0), m_Width);
}
