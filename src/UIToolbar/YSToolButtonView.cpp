/*
 * Sizes, draws and runs the view of one tool button, which it reaches through a weak pointer and
 * locks anew for each use. initialize() measures the button and caches the label lines, their
 * widths and the icon key; painting reuses those widths, so a changed label needs initialize()
 * again. validate() polls the button's state and repaints only on a difference. A press opens a
 * menu, while a release runs a command, and runButton() and staleClick() share the record of when
 * that command ended.
 */
#include "UIToolbar/YSToolButtonView.h"

#include "Menu/YSMenu.h"
#include "Menu/YSMenuHelper.h"
#include "ToolBar/YSToolButton.h"
#include "UIUtil/YSColor.h"
#include "UIUtil/YSLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolTip>

#include <cmath>
#include <limits>

namespace {

// Gap and arrow beside the second line of a button with a menu.
constexpr double kLineArrowGap = 2;
constexpr double kLineArrowWidth = 6.5;

// Measuring in initialize() and drawing in paintLabel() must both use this font, or the cached
// widths would no longer centre the text.
QFont labelFont()
{
  QFont font = QApplication::font();
  font.setPointSizeF(12);
  return font;
}

struct Metrics {
  QSizeF nominal;
  QMarginsF insets;
};

// The drawing's nominal size and insets for a mode.
Metrics drawingMetrics(unsigned mode, bool showLabel)
{
  // OnlyLabel takes the default branch here, while the widget's own size for that mode comes from
  // initialize().
  switch (mode) {
  case YSToolButtonView::Small:
    return {YSLayout::tbtnSizeSmall(), YSLayout::tbtnEdgeInsetsSmall()};
  case YSToolButtonView::Small16:
    return {YSLayout::tbtnSizeSmall16(), YSLayout::tbtnEdgeInsetsSmall()};
  default:
    break;
  }
  return {showLabel ? YSLayout::tbtnSizeWithLabel() : YSLayout::tbtnSizeRegular(),
          YSLayout::tbtnEdgeInsetsRegular()};
}

// The down-pointing triangle with its top edge at (left .. left + width, top)
// in widget coordinates.
void fillArrow(QPainter& painter, double left, double top, double width, double height)
{
  // The fill takes the pen's colour, so the caller must set the pen first.
  QPainterPath path;
  path.moveTo(left, top);
  path.lineTo(left + width, top);
  path.lineTo(left + width / 2, top + height);
  path.closeSubpath();
  painter.fillPath(path, painter.pen().color());
}

} // namespace

YSToolButtonView::YSToolButtonView(YSToolButton* button, QWidget* parent)
    : YSToolButtonView(Regular, false, button, parent)
{}

YSToolButtonView::YSToolButtonView(unsigned sizeMode, YSToolButton* button, QWidget* parent)
    : YSToolButtonView(sizeMode, false, button, parent)
{}

YSToolButtonView::YSToolButtonView(unsigned sizeMode, bool showLabel, YSToolButton* button,
                                   QWidget* parent)
    : KeyboardNavigationToolButton(parent), sizeMode_(sizeMode),
      showLabel_(showLabel && sizeMode != Small)
{
  // If no shared_ptr owns the button, weak_from_this() is empty and the view behaves as if it had
  // none.
  if (button)
    button_ = button->weak_from_this();
  setAttribute(Qt::WA_Hover);
  initialize();
}

YSToolButtonView::~YSToolButtonView() = default;

YSToolButton* YSToolButtonView::button() const
{
  // The temporary lock ends with this statement, so the raw pointer does not keep the button
  // alive; it is null once the button is gone.
  return button_.lock().get();
}

void YSToolButtonView::setButtonAndInitalize(YSToolButton* button)
{
  button_ = button ? button->weak_from_this() : std::weak_ptr<YSToolButton>();
  initialize();
}

void YSToolButtonView::setButtonAndInitalize(YSToolButton* button, unsigned sizeMode)
{
  // The mode is stored first because the call below measures with it.
  sizeMode_ = sizeMode;
  setButtonAndInitalize(button);
}

void YSToolButtonView::initialize()
{
  QSizeF size = YSLayout::tbtnSizeRegular();
  QMarginsF insets = YSLayout::tbtnEdgeInsetsRegular();
  // Both small modes clear showLabel_ for good: a later change of mode does not bring the label
  // back.
  if (sizeMode_ == Small16) {
    showLabel_ = false;
    size = YSLayout::tbtnSizeSmall16();
    insets = YSLayout::tbtnEdgeInsetsSmall();
  } else if (sizeMode_ == Small) {
    showLabel_ = false;
    size = YSLayout::tbtnSizeSmall();
    insets = YSLayout::tbtnEdgeInsetsSmall();
  } else if (sizeMode_ == OnlyLabel) {
    size = YSLayout::tbtnSizeOnlyLabel();
  } else if (showLabel_) {
    size = YSLayout::tbtnSizeWithLabel();
  }
  double width = size.width();
  const std::shared_ptr<YSToolButton> button = button_.lock();
  if (button) {
    // Without a label the arrow sits beside the icon, and its width plus a margin on both sides
    // replaces the right inset. For example, width 32, inset 4, arrow 7 and margin 3 give 32 - 4 +
    // 7 + 6 = 41.
    const bool hasMenu = button->getAVMenu() != nullptr;
    if (hasMenu && !showLabel_)
      width = width - insets.right() + YSLayout::tbtnArrowWidth() + 2 * YSLayout::tbtnArrowMargin();
    if (showLabel_) {
      line1_.clear();
      line2_.clear();
      lineWidth1_ = lineWidth2_ = 0;
      const QString label = button->getLabelText();
      if (!label.isEmpty()) {
        const QFontMetricsF metrics(labelFont());
        qsizetype kept = -1;
        double best = std::numeric_limits<double>::max();
        if (sizeMode_ != OnlyLabel) {
          // Tries a break at each space and keeps the one whose wider line is narrowest; on a tie
          // the earlier space wins. The arrow counts as part of the second line: lines of 40 and
          // 35 score 40 without a menu, but 35 + 8.5 = 43.5 with one.
          for (qsizetype p = label.indexOf(u' '); p >= 0; p = label.indexOf(u' ', p + 1)) {
            const double w1 = metrics.horizontalAdvance(label.left(p));
            double w2 = p == label.size() - 1 ? 0 : metrics.horizontalAdvance(label.mid(p + 1));
            if (hasMenu)
              w2 += kLineArrowGap + kLineArrowWidth;
            const double candidate = std::max(w1, w2);
            if (candidate < best) {
              best = candidate;
              kept = p;
            }
          }
        }
        double labelWidth = 0;
        // No space at all (-1) and a best break at a leading space (0) both leave the label on one
        // line. The arrow then gets the lower half to itself and needs no extra width.
        if (kept > 0) {
          line1_ = label.left(kept);
          line2_ = label.mid(kept + 1);
          labelWidth = best;
        } else {
          line1_ = label;
          labelWidth = metrics.horizontalAdvance(label);
        }
        lineWidth1_ = metrics.horizontalAdvance(line1_);
        lineWidth2_ = metrics.horizontalAdvance(line2_);
        // A long label widens the button, but a short one never narrows it below the mode's width.
        width = std::max(width, labelWidth + insets.left() + insets.right());
      }
    }
    const QString tooltip = button->getHelpText();
    if (!tooltip.isEmpty())
      setToolTip(tooltip);
    if (const QImage* icon = button->getAVIcon())
      iconKey_ = icon->cacheKey();
  }
  // Rounding up keeps a fractional text width from being cut off.
  setFixedSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(size.height())));
}

void YSToolButtonView::validate()
{
  const std::shared_ptr<YSToolButton> button = button_.lock();
  if (!button)
    return;
  // A hidden button stops here, so its enabled, marked, icon and tooltip state stays as it was
  // until it is visible again.
  if (!button->isVisibleGuarded()) {
    setVisible(false);
    return;
  }
  setVisible(true);
  setEnabled(button->isEnabledGuarded());
  setMarked(button->isMarkedGuarded());
  const QImage* icon = button->getAVIcon();
  // The cache key differs for another image or changed pixels, so an unchanged icon costs no
  // repaint; 0 stands for no icon.
  const qint64 key = icon ? icon->cacheKey() : 0;
  if (key != iconKey_) {
    iconKey_ = key;
    update();
  }
  const QString tooltip = button->getHelpText();
  if (tooltip.isEmpty())
    setToolTip(QString());
  else if (tooltip != toolTip())
    setToolTip(tooltip);
}

void YSToolButtonView::resetTooltip()
{
  // The text has to be copied before it is cleared, since it is put back right after.
  const QString tooltip = toolTip();
  if (!tooltip.isEmpty()) {
    setToolTip(QString());
    setToolTip(tooltip);
  }
}

void YSToolButtonView::resetMouseIn()
{
  if (mouseIn_) {
    mouseIn_ = false;
    update();
  }
}

void YSToolButtonView::setMarked(bool marked)
{
  if (marked_ == marked)
    return;
  marked_ = marked;
  update();
}

void YSToolButtonView::popUpMenu()
{
  const std::shared_ptr<YSToolButton> button = button_.lock();
  YSMenu* model = button ? button->getAVMenu() : nullptr;
  if (!model)
    return;
  // Opens downwards from the lower left corner.
  std::unique_ptr<QMenu> menu(YSMenuHelper::shared().buildMenu(model));
  // bottomLeft() lies on the last pixel row, so one more pixel puts the menu just below the view:
  // at height 24 that is 23 + 1 = 24.
  menu->exec(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
}

void YSToolButtonView::runButton(quint64 stamp)
{
  const std::shared_ptr<YSToolButton> button = button_.lock();
  if (!button)
    return;
  // Elapsed milliseconds are added to the click's own stamp, which gives the end of the command on
  // the event clock. A click at 5000 whose command takes 1200 sets 6200: one queued at 5400 is
  // dropped, one at 6300 runs. running_ covers clicks delivered by an event loop inside the
  // command. The view must outlive the command, as members are written after it.
  QElapsedTimer clock;
  clock.start();
  running_ = true;
  button->executeGuarded();
  running_ = false;
  commandEnd_ = stamp + static_cast<quint64>(clock.elapsed());
}

bool YSToolButtonView::staleClick(const QMouseEvent& event) const
{
  // Unstamped (synthesized) events are never taken for queued ones.
  return running_ || (event.timestamp() != 0 && event.timestamp() <= commandEnd_);
}

void YSToolButtonView::mousePressEvent(QMouseEvent* event)
{
  // Accepted even when ignored below, so the click does not pass on to the parent widget.
  event->accept();
  if (!isEnabled() || !rect().contains(event->position().toPoint()) || staleClick(*event))
    return;
  update();
  const std::shared_ptr<YSToolButton> button = button_.lock();
  // Only buttons with a menu act on press. onActivated() follows once the menu has closed, whereas
  // mouseReleaseEvent() calls it before the command.
  if (button && button->getAVMenu()) {
    popUpMenu();
    onActivated();
  }
}

void YSToolButtonView::mouseReleaseEvent(QMouseEvent* event)
{
  event->accept();
  // Qt sends the release to the widget that took the press, so dragging off the view before
  // letting go cancels the click.
  if (!isEnabled() || !rect().contains(event->position().toPoint()) || staleClick(*event))
    return;
  update();
  const std::shared_ptr<YSToolButton> button = button_.lock();
  if (!button || button->getAVMenu())
    return;
  onActivated();
  runButton(event->timestamp());
}

void YSToolButtonView::activate()
{
  // There is no event stamp here, so this path leaves running_ and commandEnd_ alone.
  const std::shared_ptr<YSToolButton> button = button_.lock();
  if (!button)
    return;
  if (button->getAVMenu())
    popUpMenu();
  else
    button->executeGuarded();
}

void YSToolButtonView::enterEvent(QEnterEvent* event)
{
  mouseIn_ = true;
  update();
  KeyboardNavigationToolButton::enterEvent(event);
}

void YSToolButtonView::leaveEvent(QEvent* event)
{
  mouseIn_ = false;
  update();
  KeyboardNavigationToolButton::leaveEvent(event);
}

void YSToolButtonView::moveEvent(QMoveEvent* event)
{
  KeyboardNavigationToolButton::moveEvent(event);
  resetTooltip();
}

void YSToolButtonView::resizeEvent(QResizeEvent* event)
{
  KeyboardNavigationToolButton::resizeEvent(event);
  resetTooltip();
}

bool YSToolButtonView::event(QEvent* event)
{
  // A view moved to another parent may get no leave event and would otherwise stay drawn as
  // hovered.
  if (event->type() == QEvent::ParentChange)
    resetMouseIn();
  return KeyboardNavigationToolButton::event(event);
}

void YSToolButtonView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  const QRectF bounds = rect();
  QColor fill;
  QColor border;
  const std::shared_ptr<YSToolButton> button = button_.lock();
  // A disabled view leaves both colours invalid, and the checks below then draw neither fill nor
  // border.
  if (isEnabled()) {
    // This mode reads the mark afresh at each paint; the others rely on validate() or setMarked().
    if (sizeMode_ == OnlyLabel && button)
      marked_ = button->isMarkedGuarded();
    const bool small = sizeMode_ == Small;
    // Pressed means the left button alone is down with the pointer inside, which is why press and
    // release both ask for a repaint.
    const bool pressed = mouseIn_ && QApplication::mouseButtons() == Qt::LeftButton;
    if (marked_ || pressed) {
      fill = (small ? YSColor::smallToolBtnSelectedColor() : YSColor::regularToolBtnSelectedColor())
                 .resolve(this);
      if (showBorder_)
        border = (small ? YSColor::smallToolBtnSelectedBorderColor()
                        : YSColor::regularToolBtnSelectedBorderColor())
                     .resolve(this);
    } else if (mouseIn_) {
      fill =
          (small ? YSColor::smallToolBtnHighlightColor() : YSColor::regularToolBtnHighlightColor())
              .resolve(this);
      if (showBorder_)
        border = (small ? YSColor::smallToolBtnHighlightBorderColor()
                        : YSColor::regularToolBtnHighlightBorderColor())
                     .resolve(this);
    }
  }
  if (fill.isValid())
    painter.fillRect(bounds, fill);
  if (border.isValid()) {
    painter.setPen(QPen(border, 1));
    // The half-pixel inset centres the one-pixel pen on the outermost pixels, inside the widget.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  if (!button)
    return;
  const Metrics m = drawingMetrics(sizeMode_, showLabel_);
  const double height = bounds.height();
  double side = 0;
  if (const QImage* icon = button->getAVIcon()) {
    // The icon is drawn as a square whose side comes from the nominal width alone, whatever the
    // image's proportions.
    side = m.nominal.width() - m.insets.left() - m.insets.right();
    const double x = showLabel_ ? (bounds.width() - side) / 2 : m.insets.left();
    // Measured from the top: the nominal height less the icon's top edge.
    const double top = height - (m.nominal.height() - m.insets.top());
    // Saving and restoring keeps the half opacity from reaching the label and arrow.
    painter.save();
    if (!isEnabled())
      painter.setOpacity(0.5);
    painter.drawImage(QRectF(x, top, side, side), *icon);
    painter.restore();
  }
  const bool hasMenu = button->getAVMenu() != nullptr;
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  if (showLabel_) {
    // Without an icon side is still 0, so the label gets that height too.
    paintLabel(painter, sizeMode_ == OnlyLabel ? 0 : side, hasMenu);
  } else if (hasMenu) {
    const double left = bounds.width() - YSLayout::tbtnArrowMargin() - YSLayout::tbtnArrowWidth();
    // The tip is measured up from the bottom edge and centres the arrow between the insets. With
    // height 40, insets of 4 and an arrow 4 high, the tip is (40 - 8 - 4) / 2 + 4 = 18, and the
    // top is 40 - 22 = 18.
    const double tip =
        (m.nominal.height() - m.insets.top() - m.insets.bottom() - YSLayout::tbtnArrowHeight()) /
            2 +
        m.insets.bottom();
    const double top = height - (tip + YSLayout::tbtnArrowHeight());
    fillArrow(painter, left, top, YSLayout::tbtnArrowWidth(), YSLayout::tbtnArrowHeight());
  }
}

void YSToolButtonView::paintLabel(QPainter& painter, double iconSide, bool hasMenu)
{
  QString first = line1_;
  QString second = line2_;
  double firstWidth = lineWidth1_;
  double secondWidth = lineWidth2_;
  if (first.isEmpty() && !second.isEmpty()) {
    first = second;
    firstWidth = secondWidth;
    second.clear();
  }
  const Metrics m = drawingMetrics(sizeMode_, showLabel_);
  const double width = this->width();
  const double height = this->height();
  const double textWidth = width - m.insets.left() - m.insets.right();
  // What remains below the icon and a gap of 2 is split into two equal halves, one per line.
  const double textHeight = height - m.insets.top() - m.insets.bottom() - iconSide - 2;
  const double textBottom = height - m.insets.bottom();
  const double textTop = textBottom - textHeight;
  const double half = textHeight / 2;
  const QFont font = labelFont();
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  const double box = metrics.ascent() + metrics.descent() + metrics.leading();
  // Centres the line's box in its half and steps up from the box's bottom to the baseline. With
  // half 20, box 14 and descent 3 the baseline lies 17 - 3 = 14 below the half's top.
  auto baselineIn = [&](double halfTop) { return halfTop + (half + box) / 2 - metrics.descent(); };

  double arrowX = m.insets.left() + textWidth / 2;
  // By default the arrow's top is at the middle of the lower half, centred across; only a second
  // line moves it sideways.
  double arrowY = textBottom - textHeight / 4;
  if (!first.isEmpty())
    painter.drawText(QPointF(m.insets.left() + (textWidth - firstWidth) / 2, baselineIn(textTop)),
                     first);
  if (!second.isEmpty()) {
    double x = m.insets.left() + (textWidth - secondWidth) / 2;
    // Text, gap and arrow are centred as one group. In a text width of 60, a line of 31.5 starts
    // at (60 - 31.5 - 8.5) / 2 = 10 from the left inset.
    if (hasMenu) {
      x = m.insets.left() + (textWidth - secondWidth - (kLineArrowGap + kLineArrowWidth)) / 2;
      arrowX = x + secondWidth + kLineArrowGap + kLineArrowWidth / 2;
    }
    painter.drawText(QPointF(x, baselineIn(textTop + half)), second);
  }
  if (hasMenu)
    fillArrow(painter, arrowX - kLineArrowWidth / 2, arrowY, kLineArrowWidth, kLineArrowWidth / 2);
}
