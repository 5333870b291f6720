// A dialog window that is its own root item: Tab and the arrow keys move
// along the loop of its content, a click on its background hides the rings.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationRootItem.h"

#include <QDialog>
#include <memory>

class KeyboardNavigationWindow : public QDialog, public KeyboardNavigationRootItem {
  Q_OBJECT

public:
  explicit KeyboardNavigationWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~KeyboardNavigationWindow() override;

  // A window around a view made in code; the view fills the window.
  static KeyboardNavigationWindow* windowWithContentViewController(QWidget* contentView,
                                                                   QWidget* parent = nullptr);

  void buildKeyViewLoop(const QList<QWidget*>& excludes = {}) override;
  void makeRootViewFirstResponder() override;
  QWidget* rootView() override { return this; }
  QString getName() const override;
  bool handleKeyDownEvent(QKeyEvent* event) override;
  void navigationNext(QWidget* view) override;
  void navigationPrev(QWidget* view) override;
  KeyboardNavigationHandle* getHandle() const override { return mHandle.get(); }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  std::unique_ptr<KeyboardNavigationHandle> mHandle;
};
