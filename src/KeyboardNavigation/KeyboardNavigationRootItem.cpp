/*
 * Gives root items default versions of the operations that need nothing but the handle. Each call
 * fetches the handle through the virtual getHandle and uses it without a null test, so an
 * implementing class must have its handle ready before any of these is called. Subclasses may
 * override single operations.
 */
#include "KeyboardNavigation/KeyboardNavigationRootItem.h"

#include "KeyboardNavigation/KeyboardNavigationHandle.h"

// Operations that every root item passes to its handle unchanged.

void KeyboardNavigationRootItem::setKeyViews(const QList<QWidget*>& views)
{
  getHandle()->setKeyViews(views);
}

void KeyboardNavigationRootItem::addKeyView(QWidget* view)
{
  getHandle()->addKeyView(view);
}

void KeyboardNavigationRootItem::RequireKeyViewUpdateOn(QObject* object)
{
  getHandle()->RequireKeyViewUpdateOn(object);
}

void KeyboardNavigationRootItem::setKeyViewGroups(const QList<QList<QWidget*>>& groups)
{
  getHandle()->setKeyViewGroups(groups);
}

void KeyboardNavigationRootItem::addKeyViewGroupItem(QWidget* view)
{
  getHandle()->addKeyViewGroupItem(view);
}

void KeyboardNavigationRootItem::makeSubViewFirstResponder(QWidget* view)
{
  getHandle()->makeSubViewFirstResponder(view);
}

// The page area overrides this to return its first child, so ask the item, not its handle, for an
// area's entry widget.
QWidget* KeyboardNavigationRootItem::getInitKeyView()
{
  return getHandle()->getInitKeyView();
}

void KeyboardNavigationRootItem::setInitKeyView(QWidget* view)
{
  getHandle()->setInitKeyView(view);
}

QWidget* KeyboardNavigationRootItem::getNextKeyView(QWidget* view)
{
  return getHandle()->getNextKeyView(view);
}

QWidget* KeyboardNavigationRootItem::getPrevKeyView(QWidget* view)
{
  return getHandle()->getPrevKeyView(view);
}

bool KeyboardNavigationRootItem::isNavigationEnabled() const
{
  return getHandle()->isNavigationEnabled();
}

// The switch is stored in the handle alone, so item and handle cannot disagree.
void KeyboardNavigationRootItem::setNavigationEnabled(bool enabled)
{
  getHandle()->setNavigationEnabled(enabled);
}
