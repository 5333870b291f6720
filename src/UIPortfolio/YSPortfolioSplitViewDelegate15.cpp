/*
 * Answers a splitter's sizing questions for the navigator pane and has the navigator re-validate
 * its buttons after a resize; the strip rules apply only to vertical splits.
 */
#include "UIPortfolio/YSPortfolioSplitViewDelegate15.h"

#include <QSplitter>

namespace {

bool stacked(const QSplitter* split)
{
  return split && split->orientation() == Qt::Vertical;
}

} // namespace

void YSPortfolioSplitViewDelegate15::splitViewDidResizeSubviews(QSplitter*)
{
  if (navViewController_)
    navViewController_->OnValidateToolButton();
}

bool YSPortfolioSplitViewDelegate15::shouldAdjustSizeOfSubview(QSplitter* split, int index) const
{
  return !split || split->widget(index) != navView_.data();
}

void YSPortfolioSplitViewDelegate15::didLayoutSubviews(QSplitter* split)
{
  if (!stacked(split) || split->count() < 2)
    return;
  const int height = split->height();
  const int handle = split->handleWidth();
  // With a 5-pixel handle, a height of 50 is below 54, so the first pane gets 45 and the second 0.
  if (height < kStripHeight + handle)
    split->setSizes({height - handle, 0});
}

int YSPortfolioSplitViewDelegate15::minimumDividerPosition(QSplitter* split) const
{
  if (!stacked(split))
    return 0;
  return split->height() >= kStripHeight ? kStripHeight : 0;
}
