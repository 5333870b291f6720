// Where the navigator sits and how much room it takes: the split direction
// types and the split view's sizing rules.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Document/YSDoc.h"
#include "UIPortfolio/PortfolioViews.h"

#include <QSplitter>
#include <QTimer>

#include <algorithm>

// Keeps the layout as a number from 1 to 6 and turns it into splitter orientation, navigator view
// and divider position. Types 1 and 2 put details above or tiles beside the content, 3 and 4 give
// the navigator the whole height, and 5 and 6 shrink it to a strip. Changes go through
// SetSplitDirectionType, which stores the number and lets SetShowTypeFromSplitDirection apply it.
// Nothing is applied until both the splitter and the navigator exist.
void YSDocPortfolioViewController::SetSplitDirectionType(int32_t type, bool)
{
  m_splitDirectionType_ = type;
  SetShowTypeFromSplitDirection();
}

void YSDocPortfolioViewController::SetInitViewType(int32_t initialViewType)
{
  // Indexed by the initial view: 0 gives type 1, 1 gives 2, 2 gives the strip 6 and 3 gives 3.
  // Other values change nothing.
  static const int32_t kTypeOfInitial[] = {1, 2, 6, 3};
  if (initialViewType < 0 || initialViewType > 3)
    return;
  // While set, types 1 and 2 put the divider at its default place even if the present one would
  // have been kept.
  m_setInitialView_ = true;
  SetSplitDirectionType(kTypeOfInitial[initialViewType]);
  m_setInitialView_ = false;
}

// The table is indexed by the current type, so entry 0 is only filler for types that start at 1.
void YSDocPortfolioViewController::moveToFamily(const int32_t (&next)[7])
{
  if (m_splitDirectionType_ >= 1 && m_splitDirectionType_ <= 6)
    SetSplitDirectionType(next[m_splitDirectionType_]);
  // The buttons are validated a little later, so nav_ is tested again then. With this as context,
  // the timer is dropped if the tab is destroyed first.
  QTimer::singleShot(10, this, [this] {
    if (nav_)
      nav_->OnValidateToolButton();
  });
}

// Each strip leads back to its own family.
void YSDocPortfolioViewController::ShowTileNav()
{
  // For example strip 5 leads to 2 and strip 6 to 3; the details type 4 becomes 3.
  moveToFamily({0, 2, 2, 3, 3, 2, 3});
}

void YSDocPortfolioViewController::ShowDetailsNav()
{
  moveToFamily({0, 1, 1, 4, 4, 1, 4});
}

bool YSDocPortfolioViewController::IsDedicatedNavigation() const
{
  return m_splitDirectionType_ == 3 || m_splitDirectionType_ == 4;
}

bool YSDocPortfolioViewController::splitIsVertical() const
{
  // Qt names the direction in which the panes are lined up: Horizontal means side by side, with a
  // vertical divider.
  return splitView_ && splitView_->orientation() == Qt::Horizontal;
}

// Width or height of the first pane, or -1 without a navigator or splitter.
int YSDocPortfolioViewController::navigatorExtent(bool vertical) const
{
  QWidget* view = nav_ ? nav_->view() : nullptr;
  if (!view || !splitView_)
    return -1;
  const QList<int> sizes = splitView_->sizes();
  return sizes.isEmpty() ? (vertical ? view->width() : view->height()) : sizes.front();
}

bool YSDocPortfolioViewController::IsNavigatorShown() const
{
  if (splitIsVertical())
    return true;
  // When stacked, a navigator no higher than the strip counts as hidden.
  return navigatorExtent(false) > kStripHeight;
}

bool YSDocPortfolioViewController::IsNavigatorViewShown() const
{
  return IsNavigatorShown() && nav_ && !nav_->IsDetailsViewShown();
}

bool YSDocPortfolioViewController::IsDetailsViewShown() const
{
  return IsNavigatorShown() && nav_ && nav_->IsDetailsViewShown();
}

void YSDocPortfolioViewController::setDivider(int position)
{
  if (!splitView_)
    return;
  const bool vertical = splitIsVertical();
  const int whole = vertical ? splitView_->width() : splitView_->height();
  if (splitView_->count() < 2) {
    splitView_->setSizes({whole});
    return;
  }
  const int handle = splitView_->handleWidth();
  // With a height of 600 and a handle of 5, a position of 600 is cut to 595 and leaves 0 for the
  // content.
  const int first = std::clamp(position, 0, std::max(0, whole - handle));
  splitView_->setSizes({first, std::max(0, whole - handle - first)});
}

void YSDocPortfolioViewController::SetShowTypeFromSplitDirection()
{
  if (!splitView_ || !nav_)
    return;
  // Read before the orientation changes, as the cases below need to know the old one.
  const bool wasVertical = splitIsVertical();
  switch (m_splitDirectionType_) {
  case 1:
    splitView_->setOrientation(Qt::Vertical);
    if (!nav_->IsDetailsViewShown())
      nav_->ShowDetailsNav();
    // A height the user has set is kept when the panes were already stacked and the navigator was
    // more than a strip.
    if (wasVertical || m_setInitialView_ || navigatorExtent(false) <= kStripHeight)
      setDivider(kDetailsHeight);
    nav_->OnLayoutChange();
    break;
  case 2:
    splitView_->setOrientation(Qt::Horizontal);
    if (!nav_->IsTileNavViewShown())
      nav_->ShowTileNav();
    if (m_setInitialView_ || !wasVertical || navigatorExtent(true) <= 0)
      setDivider(kTilesWidth);
    nav_->OnLayoutChange();
    break;
  case 3:
  case 4:
    ShowFolder(nullptr);
    splitView_->setOrientation(Qt::Vertical);
    // Asks for the full height, which setDivider limits so that the handle still fits.
    setDivider(splitView_->height());
    if (m_splitDirectionType_ == 3)
      nav_->ShowTileNav();
    else
      nav_->ShowDetailsNav();
    nav_->OnLayoutChange();
    break;
  case 5:
  case 6:
    if (wasVertical)
      splitView_->setOrientation(Qt::Vertical);
    // The navigator lays itself out as the strip.
    nav_->OnLayoutChange();
    setDivider(kStripHeight);
    break;
  default:
    break;
  }
}

void YSDocPortfolioViewController::splitViewDidResizeSubviews()
{
  if (nav_)
    nav_->OnValidateToolButton();
}

bool YSDocPortfolioViewController::shouldAdjustSizeOfSubview(int index) const
{
  // The navigator is pane 0 and keeps its size when the splitter is resized; the content takes up
  // the difference.
  return index != 0;
}

void YSDocPortfolioViewController::splitViewDidLayout()
{
  if (!splitView_ || splitIsVertical())
    return;
  const int height = splitView_->height();
  const int handle = splitView_->handleWidth();
  // Too low for strip and handle together, so the strip gets what is left and the content nothing.
  if (height < kStripHeight + handle)
    setDivider(height - handle);
}

int YSDocPortfolioViewController::minimumDividerPosition() const
{
  if (!splitView_ || splitIsVertical())
    return 0;
  return splitView_->height() >= kStripHeight ? kStripHeight : 0;
}
