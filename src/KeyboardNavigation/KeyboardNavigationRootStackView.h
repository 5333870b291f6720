// A main-window area that is a stack view; its loop comes from its arranged
// subviews. The document notice bar derives from it.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootItem.h"

#include <QWidget>
#include <memory>

class QBoxLayout;

class KeyboardNavigationRootStackView : public QWidget, public KeyboardNavigationRootItemView {
  Q_OBJECT

public:
  explicit KeyboardNavigationRootStackView(Qt::Orientation orientation = Qt::Horizontal,
                                           QWidget* parent = nullptr);
  ~KeyboardNavigationRootStackView() override;

  void addArrangedSubview(QWidget* view);
  QList<QWidget*> arrangedSubviews() const;
  QBoxLayout* stackLayout() const { return mLayout; }

  void buildKeyViewLoop(const QList<QWidget*>& excludes = {}) override;
  void makeRootViewFirstResponder() override;
  QWidget* rootView() override { return this; }
  QString getName() const override { return mName; }
  bool handleKeyDownEvent(QKeyEvent* event) override;
  void navigationNext(QWidget* view) override;
  void navigationPrev(QWidget* view) override;
  KeyboardNavigationHandle* getHandle() const override { return mHandle.get(); }

  bool isActive() override;
  int getOrder() const override { return 4; }
  void setName(const QString& name) override { mName = name; }
  void setNextItem(KeyboardNavigationRootItemView* item) override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  QBoxLayout* mLayout = nullptr;
  QString mName;
  std::unique_ptr<KeyboardNavigationHandle> mHandle;
};
