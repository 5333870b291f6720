// Confirms a new permission password: the user types it again, and the
// window lists what the password will guard.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

struct _t_StdSecurityDataV7;
class KeyboardNavigationButton;
class KeyboardNavigationSecureTextField;
class KeyboardNavigationWindow;
class QLabel;

class YSPermissionPasswordDlg : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  YSPermissionPasswordDlg();
  ~YSPermissionPasswordDlg() override;

  // Borrowed for the run; set it before the window loads.
  void setSecurityData(const _t_StdSecurityDataV7* data) { mData = data; }

  // 1 OK, 0 Cancel or the window closed otherwise.
  int64_t runModal();
  // strPassword in normalisation form KC.
  QString getPassword() const;

  void okButtonClicked();
  void cancelButtonClicked();

  // The text of the secure field.
  QString strPassword;
  int64_t retModal = 0;

  QLabel* staticChange() const { return mStaticChange; }
  QLabel* staticPrint() const { return mStaticPrint; }
  QLabel* staticCopy() const { return mStaticCopy; }
  QLabel* staticAccessible() const { return mStaticAccessible; }
  KeyboardNavigationSecureTextField* passwordField() const { return mField; }

  // The keys of the change, print, copy and accessibility lines; an empty
  // key leaves its line empty.
  static std::array<const char*, 4> summaryKeys(const _t_StdSecurityDataV7& data);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Loads the window on first use; false when it cannot be had.
  bool loadWindow();
  void windowWillClose();

  const _t_StdSecurityDataV7* mData = nullptr;
  std::unique_ptr<KeyboardNavigationWindow> mWindow;
  QLabel* mStaticChange = nullptr;
  QLabel* mStaticPrint = nullptr;
  QLabel* mStaticCopy = nullptr;
  QLabel* mStaticAccessible = nullptr;
  KeyboardNavigationSecureTextField* mField = nullptr;
  KeyboardNavigationButton* mOkButton = nullptr;
  KeyboardNavigationButton* mCancelButton = nullptr;
};
