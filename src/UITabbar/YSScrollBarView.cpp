/*
 * Scrolls one widget behind a clipping parent, with no scroll bar drawn. The clip view keeps a
 * fractional origin along its orientation, and tile() turns it into a negative position of the
 * document view, so a change of origin, size or size hint ends in tile(). scrollToOrigin() also
 * tells the delegate, which can then refresh its arrows. The outer view holds the clip view in a
 * layout without margins and paints an optional background.
 */
#include "UITabbar/YSScrollBarView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

YSScrollBarClipView::YSScrollBarClipView(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation)
{
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void YSScrollBarClipView::setDocumentView(QWidget* view)
{
  if (documentView_)
    documentView_->removeEventFilter(this);
  documentView_ = view;
  if (view) {
    // setParent() hides a widget, so show() has to come after it.
    view->setParent(this);
    view->installEventFilter(this);
    view->show();
  }
  origin_ = 0;
  tile();
}

double YSScrollBarClipView::boundsLength() const
{
  return orientation_ == Qt::Horizontal ? width() : height();
}

double YSScrollBarClipView::documentLength() const
{
  if (!documentView_)
    return 0;
  return orientation_ == Qt::Horizontal ? documentView_->width() : documentView_->height();
}

void YSScrollBarClipView::scrollToOrigin(double origin)
{
  // An unchanged origin neither moves the view nor calls the delegate.
  if (origin == origin_)
    return;
  origin_ = origin;
  tile();
  if (delegate_)
    delegate_->onScroll();
}

void YSScrollBarClipView::scrollStep(bool forward, double step)
{
  const double end = origin_ + boundsLength();
  // With 300 visible of 420 and the origin at 100, end is 400; a step of 50 gives min(450, 420) -
  // 300 = 120, so the last step is cut short.
  if (forward && documentLength() > end)
    scrollToOrigin(std::min(end + step, documentLength()) - boundsLength());
  else if (!forward && origin_ > 0)
    scrollToOrigin(std::max(origin_ - step, 0.0));
}

void YSScrollBarClipView::tile()
{
  if (!documentView_)
    return;
  const QSize hint = documentView_->sizeHint().expandedTo(documentView_->minimumSizeHint());
  // Only the placement is rounded; origin_ keeps its fraction.
  const int shift = qRound(origin_);
  if (orientation_ == Qt::Horizontal)
    documentView_->setGeometry(-shift, 0, hint.width(), height());
  else
    documentView_->setGeometry(0, -shift, width(), hint.height());
}

void YSScrollBarClipView::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  tile();
}

bool YSScrollBarClipView::eventFilter(QObject* watched, QEvent* event)
{
  // A layout request means that the size hint may have changed. The event is passed on, so the
  // view still handles it.
  if (watched == documentView_ && event->type() == QEvent::LayoutRequest)
    tile();
  return QWidget::eventFilter(watched, event);
}

YSScrollBarView::YSScrollBarView(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
  clip_ = new YSScrollBarClipView(orientation);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(clip_);
  if (orientation == Qt::Horizontal)
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  else
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
}

void YSScrollBarView::setBackgroundColor(const YSNamedColor& color)
{
  background_ = color;
  update();
}

void YSScrollBarView::setScrollDelegate(YSScrollBarDelegate* delegate)
{
  clip_->setScrollDelegate(delegate);
}

void YSScrollBarView::paintEvent(QPaintEvent*)
{
  if (!background_)
    return;
  QPainter painter(this);
  painter.fillRect(rect(), background_->resolve(this));
}
