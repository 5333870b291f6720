/*
 * Draws the palette and turns mouse positions into cells. Cell 0 is the no-colour cell and cell n
 * shows colors_[n - 1], a shift that painting and choosing both rely on. Moving the mouse keeps
 * the hovered cell in index_; a press finds the cell again, passes the choice to the pop-up's
 * button, which sends its action, and then closes the pop-up.
 */
#include "Common/YSColorPaletteView.h"

#include "Common/YSColorButton.h"
#include "Common/YSColorPopover.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Rows of the palette after the no-colour cell; 808080 is there twice.
constexpr unsigned kPalette[] = {
    0x000000, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333, //
    0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
    0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x808080, 0x999999,
    0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
    0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
};

constexpr double kInset = 2;

} // namespace

YSColorPaletteView::YSColorPaletteView(YSColorPopover* popover) : popover_(popover)
{
  for (unsigned rgb : kPalette)
    colors_.push_back(QColor::fromRgb(QRgb(0xFF000000u | rgb)));
  // 39 colours and the no-colour cell make 40 cells; (40 + 7) / 8 rounds up to 5 rows, so the view
  // is 160 x 100.
  const int cells = int(colors_.size()) + 1;
  row_ = std::max(1, (cells + col_ - 1) / col_);
  setFixedSize(kCellSize * col_, kCellSize * row_);
  // Without tracking, move events would come only while a mouse button is held, and hovering would
  // not show.
  setMouseTracking(true);
}

YSColorPaletteView::~YSColorPaletteView() = default;

QRectF YSColorPaletteView::cellRect(int cell) const
{
  return QRectF(kCellSize * (cell % col_), kCellSize * (cell / col_), kCellSize, kCellSize);
}

int YSColorPaletteView::cellAt(const QPointF& point) const
{
  if (!rect().contains(point.toPoint()))
    return -1;
  // Point (45, 25) lies in column 2 of row 1, so it gives 2 + 1 * 8 = cell 10, which is
  // colors_[9].
  const int cell =
      int(std::floor(point.x() / kCellSize)) + int(std::floor(point.y() / kCellSize)) * col_;
  YSColorButton* button = popover_ ? popover_->colorButton() : nullptr;
  if (cell == 0 && !(button && button->supportNoColor()))
    return -1;
  return cell;
}

void YSColorPaletteView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  // This cell is painted even if the button does not support no colour; cellAt() is what keeps it
  // from being hovered or chosen.
  YSDrawNoColor(painter, cellRect(0).adjusted(kInset, kInset, -kInset, -kInset), false);
  for (size_t i = 0; i < colors_.size(); ++i)
    painter.fillRect(cellRect(int(i) + 1).adjusted(kInset, kInset, -kInset, -kInset), colors_[i]);
  // The hovered cell drawn again over its whole square looks enlarged.
  if (index_ == 0)
    YSDrawNoColor(painter, cellRect(0), false);
  else if (index_ > 0 && index_ <= int(colors_.size()))
    painter.fillRect(cellRect(index_), colors_[size_t(index_) - 1]);
}

void YSColorPaletteView::mouseMoveEvent(QMouseEvent* event)
{
  const int cell = cellAt(event->position());
  // Repaints only when the mouse enters another cell, not at each movement.
  if (cell != index_) {
    index_ = cell;
    update();
  }
}

void YSColorPaletteView::leaveEvent(QEvent*)
{
  if (index_ != -1) {
    index_ = -1;
    update();
  }
}

void YSColorPaletteView::mousePressEvent(QMouseEvent* event)
{
  // The cell under the press, as hovering would have found it.
  index_ = cellAt(event->position());
  // A press that hits no selectable cell leaves the colour as it is and does not close the pop-up
  // here.
  if (index_ < 0 || index_ > int(colors_.size()))
    return;
  YSColorButton* button = popover_ ? popover_->colorButton() : nullptr;
  // Copied because setColor() runs the action's receivers, during which a mouse event could change
  // index_.
  const int chosen = index_;
  if (button) {
    if (chosen == 0)
      button->setColor(YSColorButton::kShowNoColor, QColor());
    else
      button->setColor(YSColorButton::kShowColor, colors_[size_t(chosen) - 1]);
  }
  if (popover_)
    popover_->close();
}
