/*
 * Keeps a list of tab items and the layout in the same order, together with the index of the one
 * selected tab. A click comes back from the item through onTabItemClicked, which selects the tab
 * and then tells the delegate. Inserting and removing shift the selected index so that it stays on
 * the same tab.
 */
#include "UIStartView/YTabHeaderControl.h"

#include "UIStartView/YTabItemController.h"

#include <QHBoxLayout>

YTabHeaderControl::YTabHeaderControl(QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this))
{
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setAlignment(Qt::AlignTop);
}

YTabItemController* YTabHeaderControl::createTabItem(const QString& name)
{
  return new YTabItemController(this, name, this);
}

void YTabHeaderControl::addTabItem(const QString& name)
{
  insertTabItem(name, int(tabItems_.size()));
}

void YTabHeaderControl::insertTabItem(const QString& name, int index)
{
  // An index equal to the count is accepted and appends, which is how addTabItem works.
  if (index < 0 || index > tabItems_.size())
    return;
  YTabItemController* item = createTabItem(name);
  tabItems_.insert(index, item);
  layout_->insertWidget(index, item, 0, Qt::AlignTop);
  // With tab 1 selected, inserting at 0 makes it 2; with nothing selected, -1 stays -1.
  if (selectedIndex_ >= index)
    ++selectedIndex_;
}

void YTabHeaderControl::removeTabItemAtIndex(int index)
{
  if (index < 0 || index >= tabItems_.size())
    return;
  // Removing the selected tab selects no neighbour, and the delegate hears nothing.
  delete tabItems_.takeAt(index);
  if (selectedIndex_ == index)
    selectedIndex_ = -1;
  else if (selectedIndex_ > index)
    --selectedIndex_;
}

void YTabHeaderControl::selectTabItem(int index)
{
  if (index == selectedIndex_ || index < 0 || index >= tabItems_.size())
    return;
  if (selectedIndex_ >= 0 && selectedIndex_ < tabItems_.size())
    tabItems_[selectedIndex_]->setSelected(false);
  selectedIndex_ = index;
  tabItems_[index]->setSelected(true);
}

void YTabHeaderControl::onTabItemClicked(YTabItemController* item)
{
  const int index = int(tabItems_.indexOf(item));
  if (index < 0)
    return;
  selectTabItem(index);
  if (delegate_)
    delegate_->tabHeaderControlOnTabItemSelected(this, selectedIndex_);
}
