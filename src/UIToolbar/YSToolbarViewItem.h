// A tool bar item that holds a view, with an optional menu form for when
// the view cannot show, and a validation call set by its tool bar.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QWidgetAction>

#include <functional>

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

  void setActionValidate(std::function<void(YSToolbarViewItem*)> validate)
  {
    actionValidate_ = std::move(validate);
  }
  // Runs the validation call when one is set.
  void validate();

private:
  QString identifier_;
  QPointer<QWidget> view_;
  QPointer<QAction> menuForm_;
  std::function<void(YSToolbarViewItem*)> actionValidate_;
};
