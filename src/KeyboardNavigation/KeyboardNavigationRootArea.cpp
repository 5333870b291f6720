/*
 * Connects a widget's Qt key handling to the navigation handle it owns. Keys pressed in the area
 * and Qt's own Tab moves both end in handleKeyDownEvent, which gives the handle the window's
 * current focus widget. What the handle declines goes on to the parent widget and so can reach the
 * main window.
 */
#include "KeyboardNavigation/KeyboardNavigationRootArea.h"

#include "KeyboardNavigation/KeyboardNavigationHandle.h"
#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>

KeyboardNavigationRootArea::KeyboardNavigationRootArea(QWidget* parent)
    : QWidget(parent), mHandle(std::make_unique<KeyboardNavigationHandle>(this))
{}

KeyboardNavigationRootArea::~KeyboardNavigationRootArea() = default;

void KeyboardNavigationRootArea::buildKeyViewLoop(const QList<QWidget*>& excludes)
{
  mHandle->buildKeyViewLoop(this, excludes);
}

void KeyboardNavigationRootArea::makeRootViewFirstResponder()
{
  mHandle->makeRootViewFirstResponder(this);
}

bool KeyboardNavigationRootArea::handleKeyDownEvent(QKeyEvent* event)
{
  return mHandle->handleKeyDownEvent(NSViewClassCheckExt::windowFirstResponderView(window()),
                                     event);
}

// A null view stands for the window's current focus widget; if there is none either, nothing
// moves. The handle's result is dropped.
void KeyboardNavigationRootArea::navigationNext(QWidget* view)
{
  if (!view)
    view = NSViewClassCheckExt::windowFirstResponderView(window());
  if (view)
    mHandle->navigationNext(view);
}

void KeyboardNavigationRootArea::navigationPrev(QWidget* view)
{
  if (!view)
    view = NSViewClassCheckExt::windowFirstResponderView(window());
  if (view)
    mHandle->navigationPrev(view);
}

bool KeyboardNavigationRootArea::isActive()
{
  // getInitKeyView is virtual, so a subclass that supplies its own entry widget also decides this
  // part of the test.
  if (NSViewClassCheckExt::isHiddenInWindow(this) ||
      !NSViewClassCheckExt::isInsideContentView(this) || !getInitKeyView())
    return false;
  // An area linked behind another one is reached by Tab, not by area cycling.
  return mHandle->prevHandle() == nullptr;
}

void KeyboardNavigationRootArea::setNextItem(KeyboardNavigationRootItemView* item)
{
  // Null is passed through as a null handle, for an area with nothing linked after it.
  mHandle->setNextHandle(item ? item->getHandle() : nullptr);
}

void KeyboardNavigationRootArea::keyPressEvent(QKeyEvent* event)
{
  if (handleKeyDownEvent(event))
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

bool KeyboardNavigationRootArea::focusNextPrevChild(bool next)
{
  // Qt moves the focus here on Tab from any widget inside the area.
  if (!KeyboardNavigationKeys::isFocusLossMove(window())) {
    // Qt hands over only a direction here, so a key event is made up to send the move along the
    // same path as a real key press.
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab,
                  next ? Qt::NoModifier : Qt::ShiftModifier);
    if (handleKeyDownEvent(&tab))
      return true;
  }
  // The base version asks the parent widget in turn, which is how an unclaimed Tab gets to the
  // main window's placeTab.
  return QWidget::focusNextPrevChild(next);
}
