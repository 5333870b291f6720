/*
 * Shows composition text in one small widget that is lent to whichever window needs it. Showing it
 * makes it a child of the page view's window and places it there; hiding it detaches it again.
 * Each paint works out afresh how far the text must be shifted to keep the caret visible, starting
 * from the shift of the previous paint. The text and its ranges are set separately from showing.
 */
#include "PageView/YSMarkedTextView.h"

#include "PageView/YSPageView.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

YSMarkedTextView* YSMarkedTextView::shared()
{
  // Never destroyed: it moves between windows and is reparented with them.
  static YSMarkedTextView* view = new YSMarkedTextView;
  return view;
}

YSMarkedTextView::YSMarkedTextView() : QWidget(nullptr)
{
  font_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font_.setPointSizeF(12);
  lineHeight_ = std::floor(QFontMetricsF(font_).height());
  resize(int(kWidth), int(kHeight));
  // Clicks pass through to the widget beneath, and the focus policy below keeps the strip from
  // taking the keyboard focus by click or tab.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  QWidget::hide();
}

void YSMarkedTextView::setMarkedText(const QString& text, Range selected)
{
  text_ = text;
  if (text.isEmpty()) {
    // A default range has the location kNotFound, which is what hasMarkedText tests.
    markedRange_ = {};
    selectedRange_ = {};
  } else {
    markedRange_ = {0, text.size()};
    selectedRange_ = selected;
  }
  update();
}

void YSMarkedTextView::unmarkText()
{
  text_.clear();
  markedRange_ = {};
  selectedRange_ = {};
  hide();
}

void YSMarkedTextView::hide()
{
  QWidget::hide();
  // Qt deletes children with their parent, so detaching keeps the shared widget alive when the
  // window is destroyed.
  setParent(nullptr);
}

// The visible part of the pane, in page-view coordinates, and the anchor in
// it: 20 points in from the bottom-left corner unless a position inside is
// set.
QPointF YSMarkedTextView::getInsertionPoint(YSPageView* view) const
{
  if (!view)
    return {};
  const QRectF visible = view->clientRect();
  // A position outside the visible part is ignored but kept, so it applies again once it is
  // scrolled back into view.
  if (useDefaultPosition_ || !visible.contains(position_))
    return {visible.left() + 20, visible.bottom() - 20};
  return {position_.x(), position_.y() + 20};
}

void YSMarkedTextView::place(YSPageView* view)
{
  QWidget* window = view->QWidget::window();
  const QPointF anchor = getInsertionPoint(view);
  // Page-view coordinates are the scrolled frame's; the viewport shows the
  // client rectangle at its origin.
  const QPointF inViewport = anchor - view->clientRect().topLeft();
  const QPoint origin = view->viewport()->mapTo(window, inViewport.toPoint());
  setGeometry(origin.x(), origin.y(), int(kWidth), int(kHeight));
}

void YSMarkedTextView::show(YSPageView* view)
{
  if (!view || !view->QWidget::window())
    return;
  QWidget* window = view->QWidget::window();
  // Changing the parent hides a widget, so the show call has to come after it, and the geometry
  // set by place is relative to the new parent.
  if (parentWidget() != window)
    setParent(window);
  place(view);
  raise();
  QWidget::show();
}

void YSMarkedTextView::setPosition(YSPageView* view, const QPointF* point)
{
  useDefaultPosition_ = point == nullptr;
  if (point)
    position_ = *point;
  // Moves the strip at once only if it is showing in this view's window; otherwise the position is
  // used at the next show.
  if (view && isVisible() && parentWidget() == view->QWidget::window())
    place(view);
}

double YSMarkedTextView::updateDrawingOffset()
{
  const QFontMetricsF metrics(font_);
  const double w = width();
  // The offset is where the text starts relative to the widget's left edge, and it is never
  // positive.
  if (xPrevPos_ > 0)
    xPrevPos_ = 0;
  const double textRight = metrics.horizontalAdvance(text_);
  // Closes a gap after the text has become shorter: with a width of 160, a text of 200 and an
  // offset of -80, the offset becomes -40.
  if (xPrevPos_ < 0 && w - textRight > xPrevPos_)
    xPrevPos_ = std::min(0.0, w - textRight);
  // Without a selection the caret counts as at the start, and a location past the end is cut to
  // the text's length.
  const int64_t at = selectedRange_.location == kNotFound
                         ? 0
                         : std::min<int64_t>(selectedRange_.location, text_.size());
  const double caretX = metrics.horizontalAdvance(text_.left(int(at)));
  // The caret must lie inside the bounds shifted by the offset.
  const double left = -xPrevPos_;
  // Scrolls just far enough to bring the caret to the nearer side: with a width of 160 and no
  // offset, a caret at 200 gives -40.
  if (caretX < left || caretX > left + w) {
    if (caretX > left + w)
      xPrevPos_ = w - caretX;
    else
      xPrevPos_ = -caretX;
  }
  return xPrevPos_;
}

void YSMarkedTextView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QRectF bounds = rect();
  painter.fillRect(bounds, Qt::white);
  painter.setPen(QPen(QColor(211, 211, 211), 1));
  painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
  const double x = updateDrawingOffset();
  painter.setFont(font_);
  painter.setPen(QColor(170, 170, 170));
  const double y = std::floor((height() - lineHeight_) / 2);
  // The very wide rectangle keeps long text from being clipped at its right side; the widget's own
  // bounds do the cutting.
  painter.drawText(QRectF(x, y, 5000000, lineHeight_), Qt::AlignLeft | Qt::AlignTop, text_);
}
