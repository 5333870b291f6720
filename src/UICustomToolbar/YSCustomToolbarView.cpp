/*
 * Lays out a horizontal strip of tool buttons that scrolls when it is too narrow. The constructor
 * turns the layout names into button views and separators in one row, which is the document of a
 * scroll view. After a resize, or when validate finds that a button appeared or vanished,
 * layoutPass compares the row with the visible length and adds or removes two arrows. Clicking an
 * arrow scrolls by a step, and updateArrows then disables an arrow whose end is reached.
 */
#include "UICustomToolbar/YSCustomToolbarView.h"

#include "Common/LifetimeLog.h"
#include "ToolBar/YSToolBar.h"
#include "ToolBar/YSToolButton.h"
#include "UITabbar/YSNavigateButton.h"
#include "UIToolbar/YSToolButtonView.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSSeparator.h"

#include <QHBoxLayout>

namespace {

constexpr int kStripHeight = 79;
constexpr QSize kSeparatorSize(11, 69);
constexpr int kArrowWidth = 15;

} // namespace

YSCustomToolbarView::YSCustomToolbarView(const QStringList& layout, QWidget* parent)
    : YSStackView(YSColor::separatorColor(), parent)
{
  setOrientation(Qt::Horizontal);
  setSpacing(1.0);
  setFixedHeight(kStripHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  itemStack_ = new QWidget;
  auto* row = new QHBoxLayout(itemStack_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Keeps the row at the exact size its items need, so it can be longer than the clip view and its
  // length tells whether arrows are needed.
  row->setSizeConstraint(QLayout::SetFixedSize);

  auto* scroll = new YSScrollBarView(Qt::Horizontal);
  // The row's length must not set the strip's minimum width, or the window could not become
  // narrower than its buttons.
  scroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  scroll->setBackgroundColor(YSColor::toolBarBackgroundColor());
  scroll->setScrollDelegate(this);
  clipView_ = scroll->clipView();
  clipView_->setDocumentView(itemStack_);
  addView(scroll, Leading);

  // Drops separators that come first or follow another. The layout "-", "A", "-", "-", "B" gives
  // A, separator, B.
  bool lastWasButton = false;
  for (const QString& name : layout) {
    if (name == QLatin1String("-")) {
      if (!lastWasButton)
        continue;
      auto* separator = new YSSeparator(true);
      separator->setFixedSize(kSeparatorSize);
      row->addWidget(separator, 0, Qt::AlignVCenter);
      lastWasButton = false;
      continue;
    }
    YSToolButton* button = YSToolBar::shared().getButtonByName(name);
    // A name without a registered button is skipped and leaves lastWasButton alone, so "A", "-",
    // unknown, "-", "B" still gets one separator.
    if (!button)
      continue;
    auto* view = new YSToolButtonView(YSToolButtonView::Regular, true, button);
    buttons_.append(view);
    row->addWidget(view, 0, Qt::AlignVCenter);
    lastWasButton = true;
  }
}

YSCustomToolbarView::~YSCustomToolbarView()
{
  qCDebug(lcLifetime, "YSCustomToolbarView is being deallocated");
}

// Lists buttons and separators alike, in row order, including hidden ones.
QList<QWidget*> YSCustomToolbarView::items() const
{
  QList<QWidget*> views;
  QLayout* row = itemStack_->layout();
  for (int i = 0; i < row->count(); ++i)
    if (QWidget* view = row->itemAt(i)->widget())
      views.append(view);
  return views;
}

YSNavigateButton* YSCustomToolbarView::navLeft() const
{
  return navLeft_;
}

YSNavigateButton* YSCustomToolbarView::navRight() const
{
  return navRight_;
}

bool YSCustomToolbarView::arrowsShown() const
{
  // Only the arrows are placed at the trailing end, so anything there means they are shown.
  return !viewsInGravity(Trailing).isEmpty();
}

void YSCustomToolbarView::validate()
{
  bool changed = false;
  for (YSToolButtonView* view : buttons_) {
    // Reads the explicit hidden flag. isVisible would be false for each button while the strip
    // itself is off screen.
    const bool hidden = view->isHidden();
    view->validate();
    changed = changed || hidden != view->isHidden();
  }
  // The row's length changes only when a button was hidden or shown, so otherwise the layout is
  // left alone.
  if (changed) {
    itemStack_->layout()->activate();
    clipView_->tile();
    layoutPass();
  }
}

void YSCustomToolbarView::layoutPass()
{
  // The row and the clip view must be brought up to date first, since the comparison below reads
  // their lengths.
  itemStack_->layout()->activate();
  clipView_->tile();
  if (clipView_->boundsLength() < clipView_->documentLength()) {
    showArrows();
    // The arrows take their room now, so that they are enabled for it.
    layout()->activate();
    updateArrows();
  } else if (arrowsShown()) {
    removeView(navLeft_);
    removeView(navRight_);
    for (YSNavigateButton* arrow : {navLeft_.data(), navRight_.data()}) {
      // The arrows stay hidden children of the strip, so showArrows can put the same two back with
      // their connections intact.
      arrow->setParent(this);
      arrow->hide();
    }
  }
}

void YSCustomToolbarView::showArrows()
{
  // Both arrows are made together at the first overflow, so testing one is enough.
  if (!navLeft_) {
    const QSizeF size(kArrowWidth, kStripHeight);
    navLeft_ = new YSNavigateButton(YSNavigateButton::Left, size, this);
    navRight_ = new YSNavigateButton(YSNavigateButton::Right, size, this);
    for (YSNavigateButton* arrow : {navLeft_.data(), navRight_.data()}) {
      arrow->setColors(YSColor::toolBarBackgroundColor(), YSColor::regularToolBtnSelectedColor(),
                       YSColor::regularToolBtnHighlightColor());
      // Holding an arrow down repeats clicked, and so keeps scrolling.
      arrow->setAutoRepeat(true);
      connect(arrow, &QAbstractButton::clicked, this, [this, arrow] { naviAction(arrow); });
    }
  }
  if (!arrowsShown()) {
    addView(navLeft_, Trailing);
    addView(navRight_, Trailing);
    navLeft_->show();
    navRight_->show();
  }
}

void YSCustomToolbarView::updateArrows()
{
  if (!arrowsShown())
    return;
  const double x = clipView_->boundsOrigin();
  // With a row of 500 and 370 visible, the left arrow is off at 0 and the right one goes off at
  // 130, where 130 + 370 reaches 500.
  navLeft_->setEnabled(x > 0);
  navRight_->setEnabled(x + clipView_->boundsLength() < clipView_->documentLength());
}

void YSCustomToolbarView::naviAction(YSNavigateButton* sender)
{
  if (sender->kind() == YSNavigateButton::Left || sender->kind() == YSNavigateButton::Right)
    clipView_->scrollStep(sender->kind() == YSNavigateButton::Right, naviStep_);
  updateArrows();
}

void YSCustomToolbarView::onScroll()
{
  updateArrows();
}

void YSCustomToolbarView::resizeEvent(QResizeEvent* event)
{
  YSStackView::resizeEvent(event);
  layoutPass();
}
