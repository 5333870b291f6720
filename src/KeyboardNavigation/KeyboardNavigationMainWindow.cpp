/*
 * Moves the keyboard focus between the areas of a frame window. Key presses arrive through
 * keyPressEvent or focusNextPrevChild; area cycling looks up the area that holds the focus and
 * steps to an active neighbour, while a plain Tab goes through placeTab. mCurItem remembers the
 * area last chosen, even while the window itself has the focus, so that a later Tab can continue
 * there. The entries do not own their areas, apart from the tool bar, which the window keeps in
 * mToolBar.
 */
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"

#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/KeyboardNavigationRootToolbar.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

using namespace NSViewClassCheckExt;

namespace {

// The item interface is not a QObject, so this casts across to the object's QObject side. An item
// without one gives null, and its Entry then counts as deleted.
QObject* objectOf(KeyboardNavigationRootItemView* item)
{
  return dynamic_cast<QObject*>(item);
}

} // namespace

KeyboardNavigationMainWindow::KeyboardNavigationMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{}

// Defaulted here, where the tool bar class is complete, because the unique_ptr member has to
// delete it.
KeyboardNavigationMainWindow::~KeyboardNavigationMainWindow() = default;

// The tool bar area is created on first use and lives as long as the window.
KeyboardNavigationRootToolbar* KeyboardNavigationMainWindow::getToolBarObject()
{
  if (!mToolBar) {
    mToolBar = std::make_unique<KeyboardNavigationRootToolbar>(nullptr);
    mToolBar->setName(QStringLiteral("Toolbar"));
  }
  return mToolBar.get();
}

KeyboardNavigationRootItemView* KeyboardNavigationMainWindow::getCurrentItem() const
{
  return mCurItem.get();
}

QList<KeyboardNavigationRootItemView*> KeyboardNavigationMainWindow::liveChildren() const
{
  QList<KeyboardNavigationRootItemView*> items;
  for (const Entry& entry : mChildren) {
    if (auto* item = entry.get())
      items.append(item);
  }
  return items;
}

QList<KeyboardNavigationRootItemView*> KeyboardNavigationMainWindow::childItems() const
{
  return liveChildren();
}

void KeyboardNavigationMainWindow::addChildItem(KeyboardNavigationRootItemView* item)
{
  if (!item)
    return;
  // With no live area left, the list is started afresh with the tool bar, which also drops dead
  // entries. Adding the tool bar itself then ends at the duplicate test below.
  if (liveChildren().isEmpty()) {
    KeyboardNavigationRootToolbar* toolbar = getToolBarObject();
    mChildren = {Entry{toolbar, toolbar}};
    mInitialFirstResponder = toolbar->getInitKeyView();
  }
  if (liveChildren().contains(item))
    return;
  const int order = item->getOrder();
  qsizetype at = mChildren.size();
  for (qsizetype i = 0; i < mChildren.size(); ++i) {
    auto* other = mChildren[i].get();
    // Inserts before the first live entry of equal or higher order, so among equals the newest
    // comes first: adding 10 to orders 0, 10, 20 puts it at index 1.
    if (other && other->getOrder() >= order) {
      at = i;
      break;
    }
  }
  mChildren.insert(at, Entry{objectOf(item), item});
}

void KeyboardNavigationMainWindow::removeChildItem(KeyboardNavigationRootItemView* item)
{
  if (!item)
    return;
  // Uses the occasion to drop entries whose area has been deleted.
  mChildren.removeIf([item](const Entry& entry) { return entry.item == item || !entry.object; });
}

KeyboardNavigationRootItemView*
KeyboardNavigationMainWindow::getRootItemViewOfCurrentResponder() const
{
  QWidget* focus = windowFirstResponderView(const_cast<KeyboardNavigationMainWindow*>(this));
  if (!focus)
    return nullptr;
  for (auto* item : liveChildren()) {
    QWidget* root = item->rootView();
    // The root counts as well as its descendants, since focusArea may put the focus on the root
    // itself. Focus on the window matches no area below it.
    if (root && (root == focus || root->isAncestorOf(focus)))
      return item;
  }
  return nullptr;
}

KeyboardNavigationRootItemView*
KeyboardNavigationMainWindow::getRootItemViewOfMousePoint(const QPoint& windowPoint) const
{
  KeyboardNavigationRootItemView* hit = nullptr;
  // Going through global coordinates lets the test work for roots at any depth below the window.
  const QPoint global = mapToGlobal(windowPoint);
  for (auto* item : liveChildren()) {
    QWidget* root = item->rootView();
    if (root && root->rect().contains(root->mapFromGlobal(global)) && item->isActive())
      hit = item;
  }
  return hit;
}

KeyboardNavigationRootItemView* KeyboardNavigationMainWindow::getInitRootItemView() const
{
  for (auto* item : liveChildren()) {
    if (item->isActive())
      return item;
  }
  return nullptr;
}

KeyboardNavigationRootItemView*
KeyboardNavigationMainWindow::getNextRootItemView(KeyboardNavigationRootItemView* item) const
{
  const QList<KeyboardNavigationRootItemView*> items = liveChildren();
  const qsizetype index = item ? items.indexOf(item) : -1;
  // Without a known starting area the first live one is returned, even if it is not active.
  if (index < 0)
    return items.isEmpty() ? nullptr : items.first();
  for (qsizetype i = index + 1; i < items.size(); ++i) {
    if (items[i]->isActive())
      return items[i];
  }
  // Wraps round but stops short of the starting area: from C in A, B, C it tries A, then B. Null
  // therefore means that no other area is active.
  for (qsizetype i = 0; i < index; ++i) {
    if (items[i]->isActive())
      return items[i];
  }
  return nullptr;
}

KeyboardNavigationRootItemView*
KeyboardNavigationMainWindow::getPrevRootItemView(KeyboardNavigationRootItemView* item) const
{
  const QList<KeyboardNavigationRootItemView*> items = liveChildren();
  const qsizetype index = item ? items.indexOf(item) : -1;
  // As in the forward search, an unknown start gives the first area, not the last.
  if (index < 0)
    return items.isEmpty() ? nullptr : items.first();
  for (qsizetype i = index - 1; i >= 0; --i) {
    if (items[i]->isActive())
      return items[i];
  }
  // The wrapped part runs from the end down to just after the start: from A in A, B, C it tries C,
  // then B.
  for (qsizetype i = items.size() - 1; i > index; --i) {
    if (items[i]->isActive())
      return items[i];
  }
  return nullptr;
}

void KeyboardNavigationMainWindow::focusArea(KeyboardNavigationRootItemView* target)
{
  // Switched on before the focus moves, so the area is already in navigation mode when its widget
  // receives the focus. The target must not be null.
  target->setNavigationEnabled(true);
  QWidget* view = target->getInitKeyView();
  // An area without an initial key view takes the focus on its root widget.
  if (!view)
    view = target->rootView();
  if (view)
    view->setFocus(Qt::TabFocusReason);
  mCurItem = Entry{objectOf(target), target};
}

void KeyboardNavigationMainWindow::leaveArea(KeyboardNavigationRootItemView* current)
{
  // Read before the focus moves; afterwards the window would be found instead of the widget whose
  // ring needs redrawing.
  QWidget* previous = windowFirstResponderView(this);
  current->setNavigationEnabled(false);
  setFocus(Qt::TabFocusReason);
  reDrawFocusRing(previous);
}

KeyboardNavigationRootItemView* KeyboardNavigationMainWindow::nagvigateNext()
{
  KeyboardNavigationRootItemView* current = getRootItemViewOfCurrentResponder();
  if (KeyboardNavigationRootItemView* target = getNextRootItemView(current)) {
    focusArea(target);
    return target;
  }
  // No other area is active: the focus goes back to the window and the remembered area is cleared,
  // so the next Tab starts from the first active area.
  if (current)
    leaveArea(current);
  mCurItem = Entry{};
  return nullptr;
}

KeyboardNavigationRootItemView* KeyboardNavigationMainWindow::nagvigatePrev()
{
  KeyboardNavigationRootItemView* current = getRootItemViewOfCurrentResponder();
  if (KeyboardNavigationRootItemView* target = getPrevRootItemView(current)) {
    focusArea(target);
    return target;
  }
  // Unlike the forward move, going back out of the last active area makes the tool bar the
  // remembered one, so a following Tab is offered to it first.
  if (current) {
    leaveArea(current);
    KeyboardNavigationRootToolbar* toolbar = getToolBarObject();
    mInitialFirstResponder = toolbar->getInitKeyView();
    mCurItem = Entry{toolbar, toolbar};
  }
  return nullptr;
}

bool KeyboardNavigationMainWindow::placeTab(QKeyEvent* event)
{
  KeyboardNavigationRootItemView* current = getRootItemViewOfCurrentResponder();
  KeyboardNavigationRootItemView* remembered = mCurItem.get();
  // The null test matters: with no focus area and no tool bar created yet, both sides would be
  // null and compare equal.
  if (current && current == mToolBar.get()) {
    if (current->handleKeyDownEvent(event))
      return true;
  } else if (remembered && remembered != current) {
    if (remembered->handleKeyDownEvent(event))
      return true;
  }
  // Nobody took the key, so the focus starts over at the first active area. False is left for the
  // case where there is no such area or it has no initial key view.
  KeyboardNavigationRootItemView* initial = getInitRootItemView();
  QWidget* view = initial ? initial->getInitKeyView() : nullptr;
  if (!view)
    return false;
  view->setFocus(Qt::TabFocusReason);
  mCurItem = Entry{objectOf(initial), initial};
  return true;
}

void KeyboardNavigationMainWindow::keyPressEvent(QKeyEvent* event)
{
  // Tested before the plain Tab, because Option+Tab also passes isTabOrBackTab. The key is
  // accepted even when no area could be reached.
  if (const int direction = KeyboardNavigationKeys::areaCycleDirection(event)) {
    if (direction < 0)
      nagvigatePrev();
    else
      nagvigateNext();
    event->accept();
    return;
  }
  if (KeyboardNavigationKeys::isTabOrBackTab(event) && placeTab(event)) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

bool KeyboardNavigationMainWindow::focusNextPrevChild(bool next)
{
  // The focused widget was hidden or disabled. The window takes the focus itself and returns true,
  // so that Qt does not pick another widget.
  if (KeyboardNavigationKeys::isFocusLossMove(this)) {
    setFocus(Qt::OtherFocusReason);
    return true;
  }
  // A Tab that no area inside the window took.
  QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab,
                next ? Qt::NoModifier : Qt::ShiftModifier);
  if (placeTab(&tab))
    return true;
  return QMainWindow::focusNextPrevChild(next);
}

void KeyboardNavigationMainWindow::mousePressEvent(QMouseEvent* event)
{
  KeyboardNavigationRootItemView* hit = getRootItemViewOfMousePoint(event->position().toPoint());
  QWidget* focus = windowFirstResponderView(this);
  // A focused line edit keeps both its focus and the current area when the user clicks elsewhere.
  if (focus && !qobject_cast<QLineEdit*>(focus)) {
    KeyboardNavigationRootItemView* owner =
        dynamic_cast<KeyboardNavigationRootItemView*>(getParentViewOfKind(
            focus, &KeyboardNavigationRootView::staticMetaObject, "KeyboardNavigationRootView"));
    // The search by class looks only for KeyboardNavigationRootView ancestors, so the tool bar is
    // checked separately.
    if (!owner && mToolBar && viewIsSubViewOf(focus, mToolBar->rootView()))
      owner = mToolBar.get();
    if (owner) {
      // The focus is taken away only if the area was being navigated by keyboard; otherwise the
      // click leaves it where it is.
      if (owner->isNavigationEnabled()) {
        owner->setNavigationEnabled(false);
        setFocus(Qt::MouseFocusReason);
      }
      if (hit) {
        hit->setNavigationEnabled(false);
        // An area without an initial key view leaves the previous first responder in place but
        // still becomes the current area.
        if (QWidget* initial = hit->getInitKeyView())
          mInitialFirstResponder = initial;
        mCurItem = Entry{objectOf(hit), hit};
      }
    }
  }
  QMainWindow::mousePressEvent(event);
}

void KeyboardNavigationMainWindow::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  // A focus widget chosen before showing has precedence, and the guarded pointer is null if its
  // widget has been deleted.
  if (!focusWidget() && mInitialFirstResponder)
    mInitialFirstResponder->setFocus(Qt::ActiveWindowFocusReason);
}
