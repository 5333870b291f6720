// The palette: 39 fixed colours and a no-colour cell in cells of 20 x 20
// points, 8 to a row. Hovering enlarges a cell; clicking chooses it for the
// pop-up's button and closes the pop-up.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <vector>

class YSColorPopover;

class YSColorPaletteView : public QWidget {
  Q_OBJECT

public:
  static constexpr int kCellSize = 20;

  explicit YSColorPaletteView(YSColorPopover* popover);
  ~YSColorPaletteView() override;

  const std::vector<QColor>& colors() const { return colors_; }
  int col() const { return col_; }
  int row() const { return row_; }
  // The hovered cell, -1 for none.
  int index() const { return index_; }
  // The cell at a point of the view, as hovering counts it: -1 for the
  // no-colour cell when the button does not support it.
  int cellAt(const QPointF& point) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QRectF cellRect(int cell) const;

  QPointer<YSColorPopover> popover_;
  std::vector<QColor> colors_;
  int col_ = 8;
  int row_ = 1;
  int index_ = -1;
};
