/*
 * Builds a splitter whose handles paint themselves in its divider colour. QSplitter calls
 * createHandle as widgets are added, and a handle reads the colour at paint time, so it keeps no
 * copy.
 */
#include "PageView/YSContentSplitView.h"

#include <QPainter>
#include <QSplitterHandle>

#include <cmath>

namespace {

constexpr int kDividerThickness = 7;

class DividerHandle : public QSplitterHandle {
public:
  DividerHandle(Qt::Orientation orientation, YSContentSplitView* parent)
      : QSplitterHandle(orientation, parent), split_(parent)
  {}

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    painter.fillRect(rect(), split_->dividerColor());
  }

private:
  YSContentSplitView* split_;
};

} // namespace

YSContentSplitView::YSContentSplitView(bool vertical, QWidget* parent)
    : QSplitter(vertical ? Qt::Horizontal : Qt::Vertical, parent), dividerColor_(198, 198, 198)
{
  setHandleWidth(kDividerThickness);
  setChildrenCollapsible(false);
}

QSplitterHandle* YSContentSplitView::createHandle()
{
  return new DividerHandle(orientation(), this);
}

void YSContentSplitView::setDividerPosition(double pos)
{
  if (count() < 2)
    return;
  // The handle's share comes off first: 807 wide with a handle of 7 leaves 800, so pos 500 asks
  // for 500 and 300, and pos 900 for 800 and 0.
  const int total = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
  const int first = std::clamp(int(std::lround(pos)), 0, std::max(total, 0));
  setSizes({first, std::max(total - first, 0)});
}

void ClearSplitViewController(YSContentSplitView* split)
{
  if (!split)
    return;
  while (split->count() > 0) {
    // Reparenting takes the item out of the splitter, so index 0 is the next pane each time and
    // the loop ends.
    QWidget* item = split->widget(0);
    item->hide();
    // Out of the splitter; the pane's controller still owns it.
    item->setParent(split->parentWidget() ? split->parentWidget() : nullptr);
  }
}
