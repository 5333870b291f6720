/*
 * Lets a splitter override its divider colour and thickness, and works out where a divider lies.
 * QSplitter asks createHandle for its handles, and each DividerHandle reads the colour back from
 * the split when it paints, so a new colour needs only a repaint.
 */
#include "UIDocView/YSSplitView.h"

#include <QPainter>

namespace {

class DividerHandle final : public QSplitterHandle {
public:
  DividerHandle(Qt::Orientation orientation, YSSplitView* split)
      : QSplitterHandle(orientation, split), split_(split)
  {}

protected:
  void paintEvent(QPaintEvent* event) override
  {
    const std::optional<QColor> color = split_->dividerColor();
    if (!color) {
      QSplitterHandle::paintEvent(event);
      return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), *color);
  }

private:
  YSSplitView* split_;
};

} // namespace

YSSplitView::YSSplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent), platformThickness_(handleWidth())
{
  setChildrenCollapsible(false);
}

void YSSplitView::setDividerColor(const std::optional<QColor>& color)
{
  dividerColor_ = color;
  for (int i = 0; i < count(); ++i)
    handle(i)->update();
}

void YSSplitView::setDividerThickness(const std::optional<double>& thickness)
{
  dividerThickness_ = thickness;
  // Unsetting the thickness brings back the handle width read at construction.
  setHandleWidth(thickness ? qRound(*thickness) : platformThickness_);
}

std::optional<double> YSSplitView::getPositionOfDividerAt(int index) const
{
  const int n = count();
  if (n < 2 || index < 0 || index > n - 2)
    return std::nullopt;
  double position = 0;
  for (int i = 0; i <= index; ++i) {
    // A hidden pane counts as zero, since its geometry may still hold an old size.
    const QRect frame = widget(i)->isHidden() ? QRect() : widget(i)->geometry();
    position += orientation() == Qt::Horizontal ? frame.width() : frame.height();
  }
  // With panes 100 and 200 wide and a 5-wide handle, index 1 gives 100 + 200 + 1 * 5 = 305.
  return position + index * static_cast<double>(handleWidth());
}

QSplitterHandle* YSSplitView::createHandle()
{
  return new DividerHandle(orientation(), this);
}
