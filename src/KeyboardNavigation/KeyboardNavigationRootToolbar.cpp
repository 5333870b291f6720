/*
 * Answers the root item interface for a tool bar by passing key events and moves to its own
 * handle, with the window's focused widget filled in as the starting point. The window is reached
 * through mRootView, which is either given at construction or found by rootView() from the
 * handle's first key view. While it is null, key events are reported as not handled and moves
 * without a view do nothing.
 */
#include "KeyboardNavigation/KeyboardNavigationRootToolbar.h"

#include "KeyboardNavigation/KeyboardNavigationHandleToolbar.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QToolBar>

KeyboardNavigationRootToolbar::KeyboardNavigationRootToolbar(QWidget* rootView)
    : mRootView(rootView), mHandle(std::make_unique<KeyboardNavigationHandleToolbar>(this))
{}

KeyboardNavigationRootToolbar::~KeyboardNavigationRootToolbar() = default;

KeyboardNavigationHandle* KeyboardNavigationRootToolbar::getHandle() const
{
  return mHandle.get();
}

void KeyboardNavigationRootToolbar::buildKeyViewLoop(const QList<QWidget*>&)
{
  // The frame tool bar adds each item view with addKeyView as it is inserted.
}

QWidget* KeyboardNavigationRootToolbar::rootView()
{
  if (mRootView)
    return mRootView;
  const QList<QWidget*> views = mHandle->getKeyViews();
  if (views.isEmpty() || !views.first())
    return nullptr;
  // The result is kept for later calls. A failed search leaves null, so the next call tries again.
  mRootView = NSViewClassCheckExt::getParentViewOfKind(views.first(), &QToolBar::staticMetaObject,
                                                       "QToolBar");
  return mRootView;
}

void KeyboardNavigationRootToolbar::makeRootViewFirstResponder()
{
  mHandle->makeRootViewFirstResponder(mRootView);
}

QWidget* KeyboardNavigationRootToolbar::firstResponderView() const
{
  return mRootView ? NSViewClassCheckExt::windowFirstResponderView(mRootView->window()) : nullptr;
}

bool KeyboardNavigationRootToolbar::handleKeyDownEvent(QKeyEvent* event)
{
  QWidget* focus = firstResponderView();
  return focus && mHandle->handleKeyDownEvent(focus, event);
}

void KeyboardNavigationRootToolbar::navigationNext(QWidget* view)
{
  if (!view)
    view = firstResponderView();
  if (view)
    mHandle->navigationNext(view);
}

void KeyboardNavigationRootToolbar::navigationPrev(QWidget* view)
{
  if (!view)
    view = firstResponderView();
  if (view)
    mHandle->navigationPrev(view);
}

void KeyboardNavigationRootToolbar::setNextItem(KeyboardNavigationRootItemView* item)
{
  // Links the two handles rather than the items; a null item is passed on as a null next handle.
  mHandle->setNextHandle(item ? item->getHandle() : nullptr);
}
