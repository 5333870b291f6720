// A tab view without visible tabs: one item per tab, each showing the view
// of its view controller, one item selected at a time.
#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>

#include <memory>

class YSViewController;

class YSTabViewItem {
public:
  static std::unique_ptr<YSTabViewItem> tabViewItemWithViewController(YSViewController* controller);
  // Null once the controller is gone.
  YSViewController* viewController() const;

private:
  QPointer<YSViewController> controller_;
};

class YSTabView : public QStackedWidget {
  Q_OBJECT

public:
  explicit YSTabView(QWidget* parent = nullptr);
  ~YSTabView() override;

  int numberOfTabViewItems() const { return static_cast<int>(items_.size()); }
  QList<YSTabViewItem*> tabViewItems() const;
  // Null for an index out of range.
  YSTabViewItem* tabViewItemAtIndex(int index) const;
  int indexOfTabViewItem(const YSTabViewItem* item) const;
  YSTabViewItem* selectedTabViewItem() const;

  void addTabViewItem(std::unique_ptr<YSTabViewItem> item);
  void insertTabViewItem(std::unique_ptr<YSTabViewItem> item, int index);
  // Hands the item back; its view leaves the tab view.
  std::unique_ptr<YSTabViewItem> removeTabViewItem(YSTabViewItem* item);
  void selectTabViewItemAtIndex(int index);
  void selectTabViewItem(YSTabViewItem* item);

private:
  QWidget* viewOf(YSTabViewItem* item);

  std::vector<std::unique_ptr<YSTabViewItem>> items_;
  // The widget standing for each item in the stack, in item order.
  QList<QPointer<QWidget>> pages_;
};
