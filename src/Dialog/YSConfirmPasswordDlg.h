// The base of the prompts that have a new password typed a second time:
// the secure field, OK and Cancel, the modal run and the answer. Each kind
// adds the texts above the field.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QString>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationSecureTextField;
class KeyboardNavigationWindow;
class QVBoxLayout;

class YSConfirmPasswordDlg : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  ~YSConfirmPasswordDlg() override;

  // 1 OK, 0 Cancel or the window closed otherwise.
  int64_t runModal();
  // strPassword in normalisation form KC.
  QString getPassword() const;

  void okButtonClicked();
  void cancelButtonClicked();

  // The text of the secure field.
  QString strPassword;
  int64_t retModal = 0;

  KeyboardNavigationSecureTextField* passwordField() const { return mField; }

protected:
  // windowName names the window (and its layout).
  explicit YSConfirmPasswordDlg(const char* windowName);
  // Adds the texts above the field; called once, when the window loads.
  virtual void addLabels(QVBoxLayout* column) = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool loadWindow();
  void windowWillClose();

  const char* mWindowName;
  std::unique_ptr<KeyboardNavigationWindow> mWindow;
  KeyboardNavigationSecureTextField* mField = nullptr;
  KeyboardNavigationButton* mOkButton = nullptr;
  KeyboardNavigationButton* mCancelButton = nullptr;
};
