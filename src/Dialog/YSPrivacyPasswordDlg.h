// Confirms a new open password: the user types it again. For an attachment
// password the labels say so.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QString>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationSecureTextField;
class KeyboardNavigationWindow;
class QLabel;

class YSPrivacyPasswordDlg : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  // The kind of password for the attachment texts.
  static constexpr int32_t kAttachmentPassword = static_cast<int32_t>(0x80000000u);

  YSPrivacyPasswordDlg();
  ~YSPrivacyPasswordDlg() override;

  // Set before the window loads.
  void setPerms(int32_t perms) { nPerms = perms; }
  // 1 OK, 0 Cancel or the window closed otherwise.
  int64_t runModal();
  // strPassword in normalisation form KC.
  QString getPassword() const;

  void okButtonClicked();
  void cancelButtonClicked();

  QString strPassword;
  int32_t nPerms = 0;
  int64_t retModal = 0;

  QLabel* staticEnterPassword() const { return mStaticEnterPassword; }
  QLabel* staticPasswordInfo() const { return mStaticPasswordInfo; }
  KeyboardNavigationSecureTextField* passwordField() const { return mField; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool loadWindow();
  void windowWillClose();

  std::unique_ptr<KeyboardNavigationWindow> mWindow;
  QLabel* mStaticEnterPassword = nullptr;
  QLabel* mStaticPasswordInfo = nullptr;
  KeyboardNavigationSecureTextField* mField = nullptr;
  KeyboardNavigationButton* mOkButton = nullptr;
  KeyboardNavigationButton* mCancelButton = nullptr;
};
