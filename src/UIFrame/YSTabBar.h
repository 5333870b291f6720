// The row of document tabs above a frame's documents: the tab buttons in
// tab order in the leading area of its tab stack.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class YSClientViewController;
class YSStackView;
class YSTabButton;

class YSTabBar : public QWidget {
  Q_OBJECT

public:
  explicit YSTabBar(double height, QWidget* parent = nullptr);
  ~YSTabBar() override;

  YSClientViewController* clientViewController() const;
  void setClientViewController(YSClientViewController* client);
  YSStackView* tabStack() const { return tabStack_; }

  QList<YSTabButton*> tabButtons() const;
  // A negative index inserts first, one past the end appends.
  void insertTab(YSTabButton* button, qint64 index);
  // Out-of-range indexes change nothing.
  void removeTab(qint64 index);
  // Makes that tab the only selected one; out of range changes nothing.
  void selectTab(qint64 index);
  // Keeps the new-tab button after the last tab; it comes with the tab bar's
  // own buttons.
  void updateNewButton();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QPointer<YSClientViewController> clientViewController_;
  YSStackView* tabStack_ = nullptr;
};
