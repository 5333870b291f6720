#include "UIToolbar/YSToolbarViewItem.h"

#include <QWidget>

#include <cstdio>

YSToolbarViewItem::YSToolbarViewItem(const QString& identifier, QWidget* view, QObject* parent)
    : QWidgetAction(parent), identifier_(identifier), view_(view)
{
  setObjectName(identifier);
  setDefaultWidget(view);
}

YSToolbarViewItem::~YSToolbarViewItem()
{
  std::printf("YSToolbarViewItem is being deallocated\n");
  std::fflush(stdout);
}

void YSToolbarViewItem::setMenuFormRepresentation(QAction* action)
{
  if (action)
    action->setParent(this);
  menuForm_ = action;
}

void YSToolbarViewItem::validate()
{
  if (actionValidate_)
    actionValidate_(this);
}
