// A tool bar item that holds a view, with an optional menu form for when
// the view cannot show, validated by its tool bar through actionValidate().
#pragma once

#include <QPointer>
#include <QWidget>
#include <QWidgetAction>

class YSToolbarViewItem : public QWidgetAction {
  Q_OBJECT

public:
  YSToolbarViewItem(const QString& identifier, QWidget* view, QObject* parent = nullptr);
  ~YSToolbarViewItem() override;

  const QString& itemIdentifier() const { return identifier_; }
  QWidget* view() const { return view_; }
  // Owned by the item; null when the item has none.
  QAction* menuFormRepresentation() const { return menuForm_; }
  void setMenuFormRepresentation(QAction* action);

  // Asks the tool bar to validate the item.
  void validate();

signals:
  void actionValidate(YSToolbarViewItem* item);

private:
  QString identifier_;
  QPointer<QWidget> view_;
  QPointer<QAction> menuForm_;
};
