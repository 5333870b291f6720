/*
 * Wraps a widget as a tool bar action and leaves validation to whatever is connected to
 * actionValidate().
 */
#include "UIToolbar/YSToolbarViewItem.h"

#include "Common/LifetimeLog.h"

#include <QWidget>

YSToolbarViewItem::YSToolbarViewItem(const QString& identifier, QWidget* view, QObject* parent)
    : QWidgetAction(parent), identifier_(identifier), view_(view)
{
  setObjectName(identifier);
  setDefaultWidget(view);
}

YSToolbarViewItem::~YSToolbarViewItem()
{
  qCDebug(lcLifetime, "YSToolbarViewItem is being deallocated");
}

void YSToolbarViewItem::setMenuFormRepresentation(QAction* action)
{
  // As a child, the form is deleted with the item; a replaced one stays a child too.
  if (action)
    action->setParent(this);
  menuForm_ = action;
}

void YSToolbarViewItem::validate()
{
  emit actionValidate(this);
}
