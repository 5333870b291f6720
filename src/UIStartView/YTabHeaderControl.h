// A row of tabs: each a titled button with a marker under the selected
// one. Selecting by code does not tell the delegate; a click does.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class YTabHeaderControl;
class YTabItemController;

class YTabHeaderControlDelegate {
public:
  virtual ~YTabHeaderControlDelegate() = default;
  virtual void tabHeaderControlOnTabItemSelected(YTabHeaderControl* control, int index) = 0;
};

class YTabHeaderControl : public QWidget {
  Q_OBJECT
public:
  explicit YTabHeaderControl(QWidget* parent = nullptr);

  void addTabItem(const QString& name);
  void insertTabItem(const QString& name, int index);
  void removeTabItemAtIndex(int index);
  void selectTabItem(int index);
  YTabItemController* createTabItem(const QString& name);
  const QList<YTabItemController*>& tabItems() const { return tabItems_; }
  void onTabItemClicked(YTabItemController* item);
  int selectedIndex() const { return selectedIndex_; }
  YTabHeaderControlDelegate* tabHeaderDelegate() const { return delegate_; }
  // Not owned.
  void setTabHeaderDelegate(YTabHeaderControlDelegate* delegate) { delegate_ = delegate; }

private:
  QHBoxLayout* layout_;
  QList<YTabItemController*> tabItems_;
  int selectedIndex_ = -1;
  YTabHeaderControlDelegate* delegate_ = nullptr;
};
