// A breadcrumb: item buttons at the even positions, ">" arrows between
// them at the odd ones; each button's tag (property "tag") is its position.
// The last item is the shown folder, disabled and bold.
#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;

class YPathControlDelegate {
public:
  virtual ~YPathControlDelegate() = default;
  virtual void onNavigateToPathItem(int index) = 0;
};

class YPathControl : public QWidget {
  Q_OBJECT
public:
  explicit YPathControl(QWidget* parent = nullptr);
  YPathControl(YPathControlDelegate* delegate, QWidget* parent);

  // Not owned; the delegate clears itself before it goes.
  YPathControlDelegate* pathControlDelegate() const { return delegate_; }
  void setPathControlDelegate(YPathControlDelegate* delegate) { delegate_ = delegate; }
  bool autoPopItems() const { return autoPopItems_; }
  void setAutoPopItems(bool autoPop) { autoPopItems_ = autoPop; }

  void setPathItems(const QStringList& names);
  void pushPathItem(const QString& name);
  void popToPathItemWithIndex(int index);
  void pathItemClicked(QAbstractButton* button);

  // Item buttons and arrows in order.
  const QList<QAbstractButton*>& arrangedSubviews() const { return views_; }
  QStringList itemTitles() const;

private:
  void makeCurrent(QAbstractButton* button, bool current);

  YPathControlDelegate* delegate_ = nullptr;
  bool autoPopItems_ = false;
  QHBoxLayout* layout_;
  QList<QAbstractButton*> views_;
};
