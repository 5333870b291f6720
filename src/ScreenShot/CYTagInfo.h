// The marks drawn on a screen capture: rectangles, ellipses, arrows and
// free-hand lines. Each keeps its geometry relative to the selection's
// lower-left corner (y up), copies width and colour from the shared tag
// properties when made, and never changes once committed.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

class QPainter;

class CYTagInfo {
public:
  explicit CYTagInfo(int32_t type) : m_Type(type) {}
  virtual ~CYTagInfo() = default;
  CYTagInfo(const CYTagInfo&) = delete;
  CYTagInfo& operator=(const CYTagInfo&) = delete;

  int32_t type() const { return m_Type; }
  // Draws in selection coordinates; the painter maps y up.
  virtual void draw(QPainter& painter) const;
  // What draw may touch, in selection coordinates.
  virtual QRectF invalidateRect() const;

protected:
  int32_t m_Type;
};

// Rectangles (type 1) and ellipses (type 2) from the start to the end point.
class CYRectangleTagInfo : public CYTagInfo {
public:
  CYRectangleTagInfo(const QPointF& point, int32_t type);

  QRectF rect() const;
  QPointF startPoint() const { return m_StartPoint; }
  QPointF endPoint() const { return m_EndPoint; }
  void setStartPoint(const QPointF& point) { m_StartPoint = point; }
  void setEndPoint(const QPointF& point) { m_EndPoint = point; }
  int32_t width() const { return m_Width; }
  QColor color() const { return m_Color; }

  void draw(QPainter& painter) const override;
  QRectF invalidateRect() const override;

protected:
  QPointF m_StartPoint;
  QPointF m_EndPoint;
  int32_t m_Width;
  QColor m_Color;
};

// Where an arrow's head goes: its base point on the shaft and the two
// corners of its base. No head when start and end are the same point; no
// shaft when the arrow is shorter than its head.
struct CYArrowHead {
  bool drawn = false;
  bool shaft = false;
  QPointF base;
  QPointF corner1;
  QPointF corner2;
};
CYArrowHead CYArrowHeadGeometry(const QPointF& start, const QPointF& end, int32_t width);
// Head length and half its base for a line width, taken within 1..20.
double CYArrowHeadLength(int32_t width);
double CYArrowHeadHalfBase(int32_t width);

// From the start point to the head at the end point.
class CYArrowTagInfo : public CYRectangleTagInfo {
public:
  explicit CYArrowTagInfo(const QPointF& point);

  void draw(QPainter& painter) const override;
  QRectF invalidateRect() const override;
};

// One step of a free-hand path: 0 moves to pt, 1 draws a line to it.
struct PathDataRec {
  int32_t op;
  QPointF pt;
};

class CYPencilTagInfo : public CYTagInfo {
public:
  CYPencilTagInfo();

  void addPathDataRec(const PathDataRec& record) { m_vecPath.push_back(record); }
  const std::vector<PathDataRec>& path() const { return m_vecPath; }
  int32_t width() const { return m_Width; }
  QColor color() const { return m_Color; }

  void draw(QPainter& painter) const override;
  QRectF invalidateRect() const override;

private:
  int32_t m_Width;
  QColor m_Color;
  std::vector<PathDataRec> m_vecPath;
};
