// The base of the action dialogs built as panels: Return presses OK,
// Escape Cancel, and the close button ends the run with -1001.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationPanel.h"

class QAbstractButton;

class YSActionPanel : public KeyboardNavigationPanel {
  Q_OBJECT

public:
  static constexpr int kClosedResult = -1001;

  YSActionPanel();
  ~YSActionPanel() override;

  bool windowShouldClose();

protected:
  // The buttons Return and Escape press; either may be null.
  void setKeyButtons(QAbstractButton* ok, QAbstractButton* cancel);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  QAbstractButton* ok_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
};
