/*
 * Shows one view controller's view at a time on a QStackedWidget. The items, their pages and the
 * stack's widgets share one index, so every insertion and removal must change all three alike. A
 * page only borrows the controller's view as a child, and the view is detached before its page is
 * deleted.
 */
#include "UIFrame/YSTabView.h"

#include "UIFrame/YSViewController.h"

#include <QVBoxLayout>

std::unique_ptr<YSTabViewItem>
YSTabViewItem::tabViewItemWithViewController(YSViewController* controller)
{
  auto item = std::make_unique<YSTabViewItem>();
  item->controller_ = controller;
  return item;
}

YSTabView::YSTabView(QWidget* parent) : QStackedWidget(parent) {}

YSTabView::~YSTabView()
{
  // Views belong to their controllers; take them out before the pages go.
  for (QPointer<QWidget>& page : pages_) {
    if (!page)
      continue;
    // Runs before the base class deletes the pages, which would take the views with them. Only
    // direct children are detached, so each view keeps its own inner widgets.
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      child->setParent(nullptr);
  }
}

QList<YSTabViewItem*> YSTabView::tabViewItems() const
{
  QList<YSTabViewItem*> list;
  for (const auto& item : items_)
    list.append(item.get());
  return list;
}

YSTabViewItem* YSTabView::tabViewItemAtIndex(int index) const
{
  if (index < 0 || index >= numberOfTabViewItems())
    return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

int YSTabView::indexOfTabViewItem(const YSTabViewItem* item) const
{
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item)
      return static_cast<int>(i);
  }
  return -1;
}

YSTabViewItem* YSTabView::selectedTabViewItem() const
{
  const int index = currentIndex();
  return index >= 0 ? tabViewItemAtIndex(index) : nullptr;
}

void YSTabView::addTabViewItem(std::unique_ptr<YSTabViewItem> item)
{
  insertTabViewItem(std::move(item), numberOfTabViewItems());
}

QWidget* YSTabView::viewOf(YSTabViewItem* item)
{
  // Each item gets a page of its own, so the controller's view can go away
  // with its controller without the stack losing count.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  // An item whose controller is gone gets an empty page, which keeps the indexes in step.
  if (YSViewController* controller = item->viewController()) {
    if (QWidget* view = controller->view())
      layout->addWidget(view);
  }
  return page;
}

void YSTabView::insertTabViewItem(std::unique_ptr<YSTabViewItem> item, int index)
{
  if (!item)
    return;
  // With two items, -1 becomes 0 and 9 becomes 2.
  index = qBound(0, index, numberOfTabViewItems());
  QWidget* page = viewOf(item.get());
  items_.insert(items_.begin() + index, std::move(item));
  pages_.insert(index, page);
  // Comes last because the first page added becomes current and emits currentChanged; a slot
  // asking for the selected item then finds both lists filled.
  insertWidget(index, page);
}

std::unique_ptr<YSTabViewItem> YSTabView::removeTabViewItem(YSTabViewItem* item)
{
  const int index = indexOfTabViewItem(item);
  if (index < 0)
    return nullptr;
  // Moved out before the erase, which would otherwise destroy the item. The caller owns it
  // afterwards.
  std::unique_ptr<YSTabViewItem> taken = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  QPointer<QWidget> page = pages_.takeAt(index);
  if (page) {
    // Takes the page out of the stack without deleting it, and may make another page current. Both
    // lists are already shortened, so the new current index fits them.
    removeWidget(page);
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Hidden first, since a widget without a parent is a window of its own. The view lives on
      // for its controller.
      child->hide();
      child->setParent(nullptr);
    }
    delete page.data();
  }
  return taken;
}

void YSTabView::selectTabViewItemAtIndex(int index)
{
  if (index >= 0 && index < numberOfTabViewItems())
    setCurrentIndex(index);
}

void YSTabView::selectTabViewItem(YSTabViewItem* item)
{
  // An unknown item gives -1, which the range check ignores, so the selection stays.
  selectTabViewItemAtIndex(indexOfTabViewItem(item));
}

YSViewController* YSTabViewItem::viewController() const
{
  return controller_.data();
}
