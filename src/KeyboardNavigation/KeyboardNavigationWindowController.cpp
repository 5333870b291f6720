/*
 * Holds a window, works out whether it is a panel, and passes loop requests on when the window is
 * also a root item; otherwise those requests do nothing. windowDidLoad() only sets up and builds
 * the loop, while onWindowLoaded() also watches a non-panel window for its close event. That event
 * ends the watch and finishes a dialog.
 */
#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include "KeyboardNavigation/KeyboardNavigationRootItem.h"

#include <QDialog>
#include <QEvent>
#include <cstring>

KeyboardNavigationWindowController::KeyboardNavigationWindowController(QWidget* window,
                                                                       QObject* parent)
    : QObject(parent), mWindow(window)
{}

KeyboardNavigationWindowController::~KeyboardNavigationWindowController()
{
  if (observerWindowClose && mWindow)
    mWindow->removeEventFilter(this);
}

void KeyboardNavigationWindowController::setWindow(QWidget* window)
{
  // Swaps the pointer only, so call it before setup() or onWindowLoaded(), which work on the
  // current window.
  mWindow = window;
}

void KeyboardNavigationWindowController::setup()
{
  isPanel = false;
  if (!mWindow)
    return;
  const QMetaObject* meta = mWindow->metaObject();
  // Checks the window's own class and its direct base class, no further up.
  for (int i = 0; i < 2 && meta; ++i, meta = meta->superClass()) {
    if (std::strcmp(meta->className(), "KeyboardNavigationPanel") == 0)
      isPanel = true;
  }
}

void KeyboardNavigationWindowController::windowDidLoad()
{
  setup();
  buildKeyViewLoop();
}

void KeyboardNavigationWindowController::onWindowLoaded()
{
  setup();
  // The flag keeps a repeated call from installing the filter again; such a call just rebuilds the
  // loop.
  if (!isPanel && mWindow && !observerWindowClose) {
    mWindow->installEventFilter(this);
    observerWindowClose = true;
  }
  buildKeyViewLoop();
}

void KeyboardNavigationWindowController::windowWillCloseNotify(QObject* closingWindow)
{
  if (!mWindow || closingWindow != mWindow)
    return;
  // Unhooked before done(), so nothing that done() sets off on the window comes back through
  // eventFilter().
  if (observerWindowClose) {
    mWindow->removeEventFilter(this);
    observerWindowClose = false;
  }
  // 0 is QDialog::Rejected, and done() ends a running exec().
  if (auto* dialog = qobject_cast<QDialog*>(mWindow.data()))
    dialog->done(0);
}

bool KeyboardNavigationWindowController::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::Close && watched == mWindow)
    windowWillCloseNotify(watched);
  return QObject::eventFilter(watched, event);
}

KeyboardNavigationRootItem* KeyboardNavigationWindowController::rootItem() const
{
  // The root item is a second base beside QWidget, hence the dynamic_cast; a null window gives
  // null.
  return dynamic_cast<KeyboardNavigationRootItem*>(mWindow.data());
}

void KeyboardNavigationWindowController::buildKeyViewLoop(const QList<QWidget*>& excludes)
{
  if (auto* item = rootItem())
    item->buildKeyViewLoop(excludes);
}

void KeyboardNavigationWindowController::makeRootViewFirstResponder()
{
  if (auto* item = rootItem())
    item->makeRootViewFirstResponder();
}

void KeyboardNavigationWindowController::setKeyViewGroups(const QList<QList<QWidget*>>& groups)
{
  if (auto* item = rootItem())
    item->setKeyViewGroups(groups);
}
