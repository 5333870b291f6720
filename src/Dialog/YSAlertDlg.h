// The one alert box: an icon, a message, up to three buttons and an optional
// "do not show again" check box, run modally.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QString>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationWindow;

class YSAlertDlg : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  YSAlertDlg();
  ~YSAlertDlg() override;

  // 1 stop, 2 warning, 3 note, 4 question; anything else the default icon.
  uint64_t icon = 0;
  // Kept with the alert; showing it plays no sound.
  bool beep = false;
  // Empty: the product name.
  QString title;
  QString message;
  // A null first caption shows one OK button; the second counts only when
  // present, the third only when the second is.
  QString btnCaption1;
  QString btnCaption2;
  QString btnCaption3;
  bool showCheck = false;
  // In: the box's initial state; out: its state when the alert closed.
  bool isChecked = false;
  QString checkTitle;

  // 1, 2 or 3 for the button chosen; 0 for any other end.
  uint32_t runModal();

  // The run's result code of the button at index 0 to 2.
  static constexpr int kFirstButtonResponse = 1000;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildWindow();

  std::unique_ptr<KeyboardNavigationWindow> mAlert;
  KeyboardNavigationButton* mCheck = nullptr;
  KeyboardNavigationButton* mReturnButton = nullptr;
  KeyboardNavigationButton* mEscapeButton = nullptr;
};
