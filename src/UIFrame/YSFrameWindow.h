// The window of a frame: passes closing, full-screen changes, key status
// and file drops to its frame controller.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"

#include <QPointer>

class YSFrameController;

class YSFrameWindow : public KeyboardNavigationMainWindow {
  Q_OBJECT

public:
  explicit YSFrameWindow(QWidget* parent = nullptr);

  YSFrameController* controller() const;
  void setController(YSFrameController* controller);

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  QPointer<YSFrameController> controller_;
};
