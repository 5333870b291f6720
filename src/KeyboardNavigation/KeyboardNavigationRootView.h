// A main-window area that is a plain view with its own key-view loop.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootItem.h"

#include <QWidget>
#include <memory>

class KeyboardNavigationRootView : public QWidget, public KeyboardNavigationRootItemView {
  Q_OBJECT

public:
  explicit KeyboardNavigationRootView(QWidget* parent = nullptr);
  ~KeyboardNavigationRootView() override;

  void buildKeyViewLoop(const QList<QWidget*>& excludes = {}) override;
  void makeRootViewFirstResponder() override;
  QWidget* rootView() override { return this; }
  QString getName() const override { return mName; }
  bool handleKeyDownEvent(QKeyEvent* event) override;
  void navigationNext(QWidget* view) override;
  void navigationPrev(QWidget* view) override;
  KeyboardNavigationHandle* getHandle() const override { return mHandle.get(); }

  bool isActive() override;
  int getOrder() const override { return mOrder; }
  void setName(const QString& name) override;
  void setNextItem(KeyboardNavigationRootItemView* item) override;

  // Adds the view filling this one edge to edge.
  void addOnlySubView(QWidget* view);

  // Place of an area in the main window's cycle, by its name.
  static int orderForName(const QString& name);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  int mOrder = 0;
  QString mName;
  std::unique_ptr<KeyboardNavigationHandle> mHandle;
};
