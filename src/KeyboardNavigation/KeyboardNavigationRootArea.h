// What every main-window area shares: its own navigation handle, the keys
// it is asked about first, and Tab and Shift+Tab kept inside the area.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootItem.h"

#include <QWidget>
#include <memory>

class KeyboardNavigationRootArea : public QWidget, public KeyboardNavigationRootItemView {
  Q_OBJECT

public:
  explicit KeyboardNavigationRootArea(QWidget* parent = nullptr);
  ~KeyboardNavigationRootArea() override;

  void buildKeyViewLoop(const QList<QWidget*>& excludes = {}) override;
  void makeRootViewFirstResponder() override;
  QWidget* rootView() override { return this; }
  QString getName() const override { return mName; }
  bool handleKeyDownEvent(QKeyEvent* event) override;
  void navigationNext(QWidget* view) override;
  void navigationPrev(QWidget* view) override;
  KeyboardNavigationHandle* getHandle() const override { return mHandle.get(); }

  bool isActive() override;
  void setName(const QString& name) override { mName = name; }
  void setNextItem(KeyboardNavigationRootItemView* item) override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  QString mName;
  std::unique_ptr<KeyboardNavigationHandle> mHandle;
};
