/*
 * Answers questions about a widget by walking its parent chain and its Qt class chain, and keeps
 * its focus-ring type in a dynamic property. The root lookup builds on the class and ancestor
 * checks, and isNavigationEnabled falls back on the root lookup when the widget has no method of
 * its own to ask. Public functions that take a widget accept null and answer false, null, the
 * default type or an empty name.
 */
#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include "KeyboardNavigation/KeyboardNavigationKeys.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootStackView.h"
#include "KeyboardNavigation/KeyboardNavigationRootToolbar.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"

#include <QAbstractScrollArea>
#include <QMainWindow>
#include <QWidget>
#include <cstring>

namespace NSViewClassCheckExt {

namespace {

const char* kFocusRingTypeProperty = "focusRingType";

// The return value tells whether the method could be called; its answer goes to result, so a
// method answering false still returns true here. Looking up the signature first avoids Qt's
// runtime warning for widgets without the method. The const_cast is there because invokeMethod
// takes a non-const object.
bool callBoolMethod(const QWidget* view, const char* signature, const char* name, bool& result)
{
  if (view->metaObject()->indexOfMethod(signature) < 0)
    return false;
  return QMetaObject::invokeMethod(const_cast<QWidget*>(view), name, Qt::DirectConnection,
                                   Q_RETURN_ARG(bool, result));
}

} // namespace

bool viewIsKindOf1(const QWidget* view, const QMetaObject* cls)
{
  return view && cls && view->metaObject()->inherits(cls);
}

bool viewIsKindOf2(const QWidget* view, const char* name)
{
  if (!view || !name)
    return false;
  const QMetaObject* meta = view->metaObject();
  // Three levels at most: for a widget of class D derived from C, B and A in turn, the names D, C
  // and B match and A does not.
  for (int i = 0; i < 3 && meta; ++i, meta = meta->superClass()) {
    if (std::strcmp(meta->className(), name) == 0)
      return true;
  }
  return false;
}

bool viewIsSubViewOf(const QWidget* view, const QWidget* ancestor)
{
  return view && ancestor && view != ancestor && ancestor->isAncestorOf(view);
}

QWidget* getParentViewOfKind(const QWidget* view, const QMetaObject* cls, const char* name)
{
  if (!view || view->isWindow())
    return nullptr;
  // The window itself is still tested as a candidate; the climb stops after it and does not enter
  // a parent window.
  for (QWidget* a = view->parentWidget(); a; a = a->parentWidget()) {
    if (viewIsKindOf1(a, cls) || viewIsKindOf2(a, name)) {
      QWidget* up = a->isWindow() ? nullptr : a->parentWidget();
      // A match whose parent has exactly the same class is passed over, so the climb reaches the
      // outermost of a nested run: for X inside X inside Y, the outer X is returned.
      if (!up || up->metaObject() != a->metaObject())
        return a;
    }
    if (a->isWindow())
      break;
  }
  return nullptr;
}

KeyboardNavigationRootItem* getKeyboardNavigationRootItem(const QWidget* view)
{
  if (!view)
    return nullptr;
  QWidget* window = view->window();
  // A dialog class or its direct subclass: the window itself.
  const QMetaObject* meta = window->metaObject();
  // A name match settles the lookup: if the window is not a root item, the cast gives null and the
  // later candidates are not tried.
  for (int i = 0; i < 2 && meta; ++i, meta = meta->superClass()) {
    if (!std::strcmp(meta->className(), "KeyboardNavigationWindow") ||
        !std::strcmp(meta->className(), "KeyboardNavigationPanel"))
      return dynamic_cast<KeyboardNavigationRootItem*>(window);
  }
  // The content view is tried before the ancestors, so it wins over a nested root view that is
  // closer to the widget.
  if (auto* content = qobject_cast<KeyboardNavigationRootView*>(windowContentView(window)))
    return content;
  if (auto* root = getParentViewOfKind(view, &KeyboardNavigationRootView::staticMetaObject,
                                       "KeyboardNavigationRootView"))
    return dynamic_cast<KeyboardNavigationRootItem*>(root);
  if (auto* stack = getParentViewOfKind(view, &KeyboardNavigationRootStackView::staticMetaObject,
                                        "KeyboardNavigationRootStackView"))
    return dynamic_cast<KeyboardNavigationRootItem*>(stack);
  // The exact class name is compared, so a subclass does not qualify; the static_cast below relies
  // on this check.
  if (std::strcmp(window->metaObject()->className(), "KeyboardNavigationMainWindow") == 0) {
    auto* toolbar = static_cast<KeyboardNavigationMainWindow*>(window)->getToolBarObject();
    if (viewIsSubViewOf(view, toolbar->rootView()))
      return toolbar;
  }
  return nullptr;
}

void reDrawFocusRing(QWidget* view)
{
  if (!view)
    return;
  if (view->metaObject()->indexOfMethod("noteFocusRingMaskChanged()") >= 0)
    QMetaObject::invokeMethod(view, "noteFocusRingMaskChanged", Qt::DirectConnection);
  else
    view->update();
  // The widget inside a scroll area has the viewport as parent and the scroll area as grandparent.
  // The area is repainted too, as it may be the one drawing the ring.
  QWidget* parent = view->parentWidget();
  if (parent && !parent->isWindow()) {
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(parent->parentWidget()))
      scroll->update();
  }
}

bool isNavigationEnabled(const QWidget* view)
{
  if (!view)
    return false;
  bool result = false;
  // The widget's own answer is final, even when it is false; the root is asked only if the method
  // is missing or the call fails.
  if (callBoolMethod(view, "isNavigationEnabled()", "isNavigationEnabled", result))
    return result;
  KeyboardNavigationRootItem* root = getKeyboardNavigationRootItem(view);
  return root && root->isNavigationEnabled();
}

void setNavigationEnabled(QWidget* view, bool enabled)
{
  // Enabling stores the default type, so it replaces an exterior type set earlier.
  setFocusRingType(view, enabled ? FocusRingTypeDefault : FocusRingTypeNone);
}

bool isKeyboardNavigationAreaEvent(const QKeyEvent* event)
{
  return KeyboardNavigationKeys::areaCycleDirection(event) != 0;
}

int focusRingType(const QWidget* view)
{
  if (!view)
    return FocusRingTypeDefault;
  // An unset property converts to 0, which is FocusRingTypeDefault.
  return view->property(kFocusRingTypeProperty).toInt();
}

void setFocusRingType(QWidget* view, int type)
{
  // Setting the current type again costs no repaint.
  if (!view || focusRingType(view) == type)
    return;
  view->setProperty(kFocusRingTypeProperty, type);
  view->update();
}

QWidget* windowContentView(QWidget* window)
{
  if (!window)
    return nullptr;
  // A main window without a central widget gives null, so callers must test the result even for a
  // valid window.
  if (auto* main = qobject_cast<QMainWindow*>(window))
    return main->centralWidget();
  return window;
}

QWidget* windowFirstResponderView(QWidget* window)
{
  if (!window)
    return nullptr;
  // For a window this is the child that has, or would get, the focus on activation, so an inactive
  // window can answer too.
  QWidget* focus = window->focusWidget();
  return focus == window ? nullptr : focus;
}

bool isInsideContentView(QWidget* view)
{
  if (!view)
    return false;
  // In a window that is not a main window the content view is the window, so the window and
  // everything in it count as inside.
  QWidget* content = windowContentView(view->window());
  return content && (content == view || content->isAncestorOf(view));
}

bool isHiddenInWindow(const QWidget* view)
{
  // isHidden() reports explicit hiding, so children of a window not yet shown are not counted as
  // hidden. The window's own state is not looked at.
  for (const QWidget* w = view; w && !w->isWindow(); w = w->parentWidget()) {
    if (w->isHidden())
      return true;
  }
  return false;
}

const char* windowClassName(const QWidget* view)
{
  return view ? view->window()->metaObject()->className() : "";
}

} // namespace NSViewClassCheckExt
