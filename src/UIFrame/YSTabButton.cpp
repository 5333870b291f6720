/*
 * Draws one tab and turns mouse and keyboard input into requests to its tab delegate. Neither
 * select() nor close() changes the button itself: the delegate decides, and a selection comes back
 * through setIsSelected. That call repaints the tab, retitles the frame window and updates the
 * close button, whose visibility also follows the mouse.
 */
#include "UIFrame/YSTabButton.h"

#include "Common/LocalizedString.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSTabBar.h"
#include "UIUtil/YSColor.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <cstdio>

namespace {
const char kFallbackAppTitle[] = "Vestrail Tessarin for Mac";
} // namespace

YSTabButton::YSTabButton(const QSizeF& size, QWidget* parent) : ViewWithFocusRing(parent)
{
  const int w = qRound(size.width());
  const int h = qRound(size.height());
  setMinimumWidth(w);
  // The tab may grow to twice the given width: a size of 120 allows 120 to 240 pixels.
  setMaximumWidth(2 * w);
  setFixedHeight(h);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);

  auto* stack = new QWidget;
  auto* layout = new QHBoxLayout(stack);
  layout->setContentsMargins(10, 0, 6, 0);
  layout->setSpacing(5);
  label_ = new QLabel(QStringLiteral(" "));
  // Titles are shown as typed, so one containing markup such as <b> is not rendered as rich text.
  label_->setTextFormat(Qt::PlainText);
  // Ignoring the label's own width keeps a long title from pushing the tab wider.
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  close_ = new QToolButton;
  close_->setFixedSize(16, 16);
  close_->setAutoRaise(true);
  close_->setText(QStringLiteral("\u00d7"));
  close_->setToolTip(LocalizedString::Lookup(QStringLiteral("tooltip_closetab")));
  connect(close_, &QToolButton::clicked, this, [this] { close(); });
  layout->addWidget(label_, 1);
  layout->addWidget(close_);
  addOnlySubView(stack);
  validateCloseButton();
}

YSTabButton::~YSTabButton()
{
  std::printf("YSTabButton is being deallocated\n");
  std::fflush(stdout);
}

void YSTabButton::setIsSelected(bool selected)
{
  // Selecting a selected tab again stops here, without setting the window title anew.
  if (selected == _bSelected)
    return;
  _bSelected = selected;
  update();
  validateFrameTitle();
  validateCloseButton();
}

QString YSTabButton::title() const
{
  return label_ ? label_->text() : QString();
}

void YSTabButton::setTitle(const QString& title)
{
  // Only a null title becomes a space. An empty one stays empty, and validateFrameTitle then uses
  // the application name alone.
  label_->setText(title.isNull() ? QStringLiteral(" ") : title);
  setToolTip(title);
  validateFrameTitle();
}

void YSTabButton::select()
{
  if (tabDelegate_)
    tabDelegate_->tabSelect(this);
}

void YSTabButton::close()
{
  if (tabDelegate_)
    tabDelegate_->tabClose(this);
}

void YSTabButton::validateCloseButton()
{
  // _bHideClose outweighs both selection and mouse. setCloseState only stores that flag, so it
  // shows at the next call of this method.
  close_->setVisible(!_bHideClose && (_bSelected || _bMouseIn));
}

void YSTabButton::validateFrameTitle()
{
  YSFrameController* frame = YSFrameController::controllerOfWindow(window());
  // Does nothing for an unselected tab or one not yet inside a frame window. A selected tab "Plan"
  // in an application "Editor" gives "Plan - Editor".
  if (!frame || !_bSelected)
    return;
  const QString name = QGuiApplication::applicationDisplayName();
  const QString text = title();
  QString windowTitle;
  if (!text.isEmpty())
    windowTitle = text + QStringLiteral(" - ") +
                  (name.isEmpty() ? QString::fromLatin1(kFallbackAppTitle) : name);
  else
    windowTitle = name.isEmpty() ? QString::fromLatin1(kFallbackAppTitle) : name;
  frame->window()->setWindowTitle(windowTitle);
}

void YSTabButton::paintEvent(QPaintEvent*)
{
  const YSNamedColor& fill = _bSelected  ? YSColor::tabBtnSelectedColor()
                             : _bMouseIn ? YSColor::tabBtnHighlightColor()
                                         : YSColor::tabBtnColor();
  QPainter painter(this);
  painter.fillRect(rect(), fill.resolve(this));
}

void YSTabButton::mouseReleaseEvent(QMouseEvent* event)
{
  // A middle click closes the tab whether or not it is selected, and returns without passing the
  // event on.
  if (event->button() == Qt::MiddleButton) {
    close();
    return;
  }
  // A right click selects too, so the tab has been reported to the delegate before the bar
  // receives the event.
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
    select();
  // Passed on so that the bar sees right clicks.
  event->ignore();
}

void YSTabButton::enterEvent(QEnterEvent* event)
{
  _bMouseIn = true;
  update();
  validateCloseButton();
  ViewWithFocusRing::enterEvent(event);
}

void YSTabButton::leaveEvent(QEvent* event)
{
  _bMouseIn = false;
  update();
  validateCloseButton();
  ViewWithFocusRing::leaveEvent(event);
}

void YSTabButton::keyPressEvent(QKeyEvent* event)
{
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    select();
    return;
  }
  ViewWithFocusRing::keyPressEvent(event);
}

YSTabBar* YSTabButton::tabBar() const
{
  return tabBar_.data();
}

void YSTabButton::setTabBar(YSTabBar* bar)
{
  tabBar_ = bar;
}
