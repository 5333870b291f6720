#include "KeyboardNavigation/KeyboardNavigationRootPageView.h"

#include "KeyboardNavigation/NSViewClassCheckExt.h"

#include <QScrollArea>

KeyboardNavigationRootPageView::KeyboardNavigationRootPageView(QWidget* parent)
    : KeyboardNavigationRootView(parent)
{}

QWidget* KeyboardNavigationRootPageView::firstSubview() const
{
  const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  return children.isEmpty() ? nullptr : children.first();
}

QWidget* KeyboardNavigationRootPageView::getInitKeyView()
{
  return firstSubview();
}

void KeyboardNavigationRootPageView::makeRootViewFirstResponder()
{
  QWidget* view = firstSubview();
  // The page view: the scroll area's document widget, or the scroll area itself
  // when it paints the document in its viewport.
  if (auto* scroll = qobject_cast<QScrollArea*>(view); scroll && scroll->widget())
    view = scroll->widget();
  if (view)
    view->setFocus(Qt::OtherFocusReason);
}

bool KeyboardNavigationRootPageView::isActive()
{
  // Shown is enough: the page pane counts even while an ancestor is hidden.
  return !isHidden() && NSViewClassCheckExt::isInsideContentView(this);
}
