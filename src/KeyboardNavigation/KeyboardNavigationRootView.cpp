#include "KeyboardNavigation/KeyboardNavigationRootView.h"

#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>
#include <QVBoxLayout>

KeyboardNavigationRootView::KeyboardNavigationRootView(QWidget* parent)
    : QWidget(parent), mHandle(std::make_unique<KeyboardNavigationHandle>(this))
{}

KeyboardNavigationRootView::~KeyboardNavigationRootView() = default;

void KeyboardNavigationRootView::buildKeyViewLoop(const QList<QWidget*>& excludes)
{
  mHandle->buildKeyViewLoop(this, excludes);
}

void KeyboardNavigationRootView::makeRootViewFirstResponder()
{
  mHandle->makeRootViewFirstResponder(this);
}

bool KeyboardNavigationRootView::handleKeyDownEvent(QKeyEvent* event)
{
  return mHandle->handleKeyDownEvent(NSViewClassCheckExt::windowFirstResponderView(window()),
                                     event);
}

void KeyboardNavigationRootView::navigationNext(QWidget* view)
{
  if (!view)
    view = NSViewClassCheckExt::windowFirstResponderView(window());
  if (view)
    mHandle->navigationNext(view);
}

void KeyboardNavigationRootView::navigationPrev(QWidget* view)
{
  if (!view)
    view = NSViewClassCheckExt::windowFirstResponderView(window());
  if (view)
    mHandle->navigationPrev(view);
}

bool KeyboardNavigationRootView::isActive()
{
  if (NSViewClassCheckExt::isHiddenInWindow(this) ||
      !NSViewClassCheckExt::isInsideContentView(this) || !getInitKeyView())
    return false;
  // An area linked behind another one is reached by Tab, not by area cycling.
  return mHandle->prevHandle() == nullptr;
}

int KeyboardNavigationRootView::orderForName(const QString& name)
{
  static const char* const kNames[] = {"CustomToolBar", "TabBar",    "StartView",  "Notice",
                                       "PortfolioView", "PanelView", "DocPageView"};
  for (int i = 0; i < int(std::size(kNames)); ++i) {
    if (name == QLatin1String(kNames[i]))
      return i + 1;
  }
  return 10;
}

void KeyboardNavigationRootView::setName(const QString& name)
{
  mName = name;
  mOrder = orderForName(name);
}

void KeyboardNavigationRootView::setNextItem(KeyboardNavigationRootItemView* item)
{
  mHandle->setNextHandle(item ? item->getHandle() : nullptr);
}

void KeyboardNavigationRootView::addOnlySubView(QWidget* view)
{
  if (!layout()) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
  }
  layout()->addWidget(view);
}

void KeyboardNavigationRootView::keyPressEvent(QKeyEvent* event)
{
  if (handleKeyDownEvent(event))
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

bool KeyboardNavigationRootView::focusNextPrevChild(bool next)
{
  // Qt moves the focus here on Tab from any widget inside the area.
  if (!KeyboardNavigationKeys::isFocusLossMove(window())) {
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab,
                  next ? Qt::NoModifier : Qt::ShiftModifier);
    if (handleKeyDownEvent(&tab))
      return true;
  }
  return QWidget::focusNextPrevChild(next);
}
