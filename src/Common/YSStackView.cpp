/*
 * Arranges child widgets in three ordered lists, one per gravity area, and mirrors them into a
 * single QBoxLayout. The lists in areas_ are the master: inserting, removing and replacing views
 * edit them, and relayout then rebuilds the layout from scratch. They hold QPointer, so a view
 * deleted elsewhere becomes null and is skipped. The background is painted under the children and
 * shows wherever they leave room.
 */
#include "Common/YSStackView.h"

#include <QBoxLayout>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

YSStackView::YSStackView(QWidget* parent) : QWidget(parent)
{
  layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(static_cast<int>(spacing_));
}

YSStackView::YSStackView(const YSNamedColor& backgroundColor, QWidget* parent) : YSStackView(parent)
{
  backgroundColor_ = backgroundColor;
}

YSStackView::~YSStackView() = default;

void YSStackView::setOrientation(Qt::Orientation orientation)
{
  orientation_ = orientation;
  layout_->setDirection(orientation == Qt::Vertical ? QBoxLayout::TopToBottom
                                                    : QBoxLayout::LeftToRight);
}

// The exact value is kept for spacing(), while the layout gets whole pixels: 1.5 is laid out as 2.
void YSStackView::setSpacing(double spacing)
{
  spacing_ = spacing;
  layout_->setSpacing(static_cast<int>(std::lround(spacing)));
}

void YSStackView::setEdgeInsets(const QMargins& insets)
{
  layout_->setContentsMargins(insets);
}

// The enum counts from 1 and the array from 0; a value outside 1 to 3 is clamped to the nearest
// area.
QList<QPointer<QWidget>>& YSStackView::area(Gravity gravity)
{
  return areas_[qBound(1, static_cast<int>(gravity), 3) - 1];
}

const QList<QPointer<QWidget>>& YSStackView::area(Gravity gravity) const
{
  return areas_[qBound(1, static_cast<int>(gravity), 3) - 1];
}

// Returns a fresh list, so callers such as setViews can remove views while walking it.
QList<QWidget*> YSStackView::viewsInGravity(Gravity gravity) const
{
  QList<QWidget*> views;
  for (const QPointer<QWidget>& view : area(gravity)) {
    if (view)
      views.append(view.data());
  }
  return views;
}

QList<QWidget*> YSStackView::views() const
{
  return viewsInGravity(Top) + viewsInGravity(Center) + viewsInGravity(Bottom);
}

void YSStackView::addView(QWidget* view, Gravity gravity)
{
  insertView(view, static_cast<int>(area(gravity).size()), gravity);
}

void YSStackView::insertView(QWidget* view, int index, Gravity gravity)
{
  if (!view)
    return;
  // A view already in the stack is moved, not listed twice. This can shorten the list after
  // addView has taken its size: with three views, index 3 is then clamped to 2, still the end.
  removeView(view);
  QList<QPointer<QWidget>>& list = area(gravity);
  // Deleted views go first, so that index counts only living ones.
  list.removeAll(nullptr);
  list.insert(qBound(0, index, static_cast<int>(list.size())), view);
  view->setParent(this);
  relayout();
  // Changing a widget's parent hides it, so it has to be shown again.
  view->show();
}

void YSStackView::removeView(QWidget* view)
{
  if (!view)
    return;
  bool found = false;
  for (auto& list : areas_)
    found = list.removeAll(view) > 0 || found;
  // A widget that is not in the stack keeps its parent and visibility.
  if (!found)
    return;
  layout_->removeWidget(view);
  view->hide();
  view->setParent(nullptr);
  relayout();
}

void YSStackView::setViews(const QList<QWidget*>& views, Gravity gravity)
{
  for (QWidget* old : viewsInGravity(gravity)) {
    if (!views.contains(old))
      removeView(old);
  }
  // With the list emptied, removeView finds nothing for the views that stay, so they are put in
  // their new order without being hidden or losing their parent.
  area(gravity).clear();
  for (QWidget* view : views)
    addView(view, gravity);
  relayout();
}

void YSStackView::relayout()
{
  // takeAt hands over the item, which must be deleted; the widget it refers to is not deleted with
  // it.
  while (QLayoutItem* item = layout_->takeAt(0))
    delete item;
  // Views that want to grow (expanding, or ignoring their size hint) take the
  // room; otherwise the gaps between the areas do, so that each area keeps to
  // its edge.
  const auto grows = [this](QWidget* view) {
    const QSizePolicy policy = view->sizePolicy();
    return (orientation_ == Qt::Vertical ? policy.verticalPolicy() : policy.horizontalPolicy()) &
           (QSizePolicy::ExpandFlag | QSizePolicy::IgnoreFlag);
  };
  for (int gravity = Top; gravity <= Bottom; ++gravity) {
    // The two stretches are added even around empty areas, so a lone bottom view still sits at the
    // far edge.
    if (gravity != Top)
      layout_->addStretch(0);
    for (QWidget* view : viewsInGravity(static_cast<Gravity>(gravity)))
      layout_->addWidget(view, grows(view) ? 1 : 0);
  }
}

void YSStackView::paintEvent(QPaintEvent* event)
{
  if (!backgroundColor_)
    return;
  QPainter painter(this);
  painter.fillRect(event->rect(), backgroundColor_->resolve(this));
}
