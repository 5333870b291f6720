// A ruler beside a page view: measures the layout's current page from its
// left or top edge in points, inches, millimetres or centimetres, follows
// scrolling and zoom, marks the mouse position, lets guides be dragged out
// or added by a double click, and offers the "Ruler" menu.
#pragma once

#include "PageView/YSRulerUnits.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

class YSPageView;

class YSRulerView : public QWidget, public YSRulerUnits {
  Q_OBJECT

public:
  enum Unit : int32_t { kPoints = 0, kInches = 1, kMillimetres = 2, kCentimetres = 3 };
  static constexpr int kThickness = 20;

  // The scale of one unit at a zoom: a tick step in tenths of a point,
  // 1/256 inch or tenths of a millimetre, its length in view points, and
  // ticks per long tick and per label.
  struct Scale {
    int64_t unitSize = 0;
    double minCell = 0;
    int64_t unitGroup = 0;
    int64_t textGroup = 0;
  };
  // False for an unknown unit, leaving the scale.
  static bool prepareScale(int32_t unit, double zoom, Scale* scale);
  // The label of tick i, or an empty text for none.
  static QString tickLabel(int32_t unit, const Scale& scale, int64_t i);
  // The length of tick i.
  static int tickLength(const Scale& scale, int64_t i);

  // Unit from the "PageUnits" preference.
  YSRulerView(YSPageView* pageView, Qt::Orientation orientation);

  YSPageView* getPageView() const;
  bool isHorizontal() const { return orientation_ == Qt::Horizontal; }
  void prepareUnitInfo();
  const Scale& scale() const { return scale_; }

  // YSRulerUnits.
  int32_t getUnitType() const override { return unitType_; }
  void setUnitType(int32_t unit) override;
  void updateUnitType();

  // The mouse line, from a window point.
  QRectF getPosRect() const;
  void updatePos(QPointF windowPoint);
  double rulerPos() const { return rulerPos_; }
  bool bMouseDown() const { return bMouseDown_; }

  void onLButtonDown(QPointF point);
  void onLButtonDblClk(QPointF point);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  // A ruler point in the page view's view coordinates.
  QPointF toPageView(QPointF point) const;
  void rightMouseUp(QPointF globalPoint);

  QPointer<YSPageView> pageView_;
  Qt::Orientation orientation_;
  int32_t unitType_ = kPoints;
  Scale scale_;
  bool bMouseDown_ = false;
  double rulerPos_ = -1;
};
