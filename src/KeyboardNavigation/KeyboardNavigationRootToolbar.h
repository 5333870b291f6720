// The main window's tool bar as an area: its loop holds only the item views
// handed over one by one.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootItem.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class KeyboardNavigationHandleToolbar;

class KeyboardNavigationRootToolbar : public QObject, public KeyboardNavigationRootItemView {
  Q_OBJECT

public:
  explicit KeyboardNavigationRootToolbar(QWidget* rootView = nullptr);
  ~KeyboardNavigationRootToolbar() override;

  void buildKeyViewLoop(const QList<QWidget*>& excludes = {}) override;
  void makeRootViewFirstResponder() override;
  QWidget* rootView() override;
  QString getName() const override { return mName; }
  bool handleKeyDownEvent(QKeyEvent* event) override;
  void navigationNext(QWidget* view) override;
  void navigationPrev(QWidget* view) override;
  KeyboardNavigationHandle* getHandle() const override;

  bool isActive() override { return true; }
  // Below the 1 to 7 and the 10 that KeyboardNavigationRootView::orderForName() gives to named
  // views.
  int getOrder() const override { return 0; }
  void setName(const QString& name) override { mName = name; }
  void setNextItem(KeyboardNavigationRootItemView* item) override;

private:
  QWidget* firstResponderView() const;

  // Turns null by itself when the widget is deleted, after which rootView() searches again from
  // the key views.
  QPointer<QWidget> mRootView;
  QString mName;
  // Owned here and built with a pointer back to this item. The type is only declared in this
  // header, so the destructor has to be defined in the .cpp file, where the type is complete.
  std::unique_ptr<KeyboardNavigationHandleToolbar> mHandle;
};
