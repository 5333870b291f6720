// The password security dialog: the encryption level, what is encrypted,
// the open and permission passwords and what the permission password
// guards. OK checks the entries, has new passwords typed again and writes
// the caller's standard security record.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"

#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationComboBox;
class KeyboardNavigationSecureTextField;
class KeyboardNavigationWindow;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class YSDisabledTextField;

class YSSecurityDlg : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  // Display texts standing for a kept password; never a password.
  static constexpr const char* kOpenPasswordFiller = "11111111";
  static constexpr const char* kPermissionPasswordFiller = "22222222";

  // Both borrowed for the dialog's life: the record is read when the
  // window loads and written only by an accepted OK; the document is the
  // key of the password store.
  YSSecurityDlg(_t_StdSecurityDataV7* securityData, DDDoc pdDoc);
  ~YSSecurityDlg() override;

  // 1 applied, 0 cancelled or the window could not be had.
  int64_t runModal();

  void compatibilityClicked();
  void encryptComponentClicked();
  void checkOpenPasswordClicked();
  void checkPermissionPasswordClicked();
  void checkEnableCopyClicked();
  void okButtonClicked();
  void cancelButtonClicked();
  // Marks the field as edited (the flags stay set while the dialog is open).
  void controlTextDidChange(QObject* field);

  // Access bits P for the current choices, and the choices from P.
  uint32_t getPerms() const;
  void setPerms(uint32_t p);
  void setNSelectComponents(uint64_t components);
  void setCompatibility();

  // Whether the open and the permission password of w would be the same;
  // h is whether an open password is asked for. The caller's record is
  // not changed.
  bool securityCheckSamePW(const _t_StdSecurityDataV7& w, bool h) const;

  int64_t nCompatibility = 0;
  uint64_t nSelectComponents = 0;
  int64_t nPrintingAllowed = 0;
  int64_t nChangesAllowed = 0;
  bool bOpenPassword = false;
  bool bOpenAttachmentPassword = true;
  bool bPermissionPassword = false;
  bool bEnableCopy = false;
  bool bEnableScreenRead = false;
  bool bOpenPwdChange = false;
  bool bPermissionPwdChange = false;
  QString strOpenPassword;
  QString strPermissionPassword;
  int64_t retModal = 0;

  // Outlets; null until the window has loaded.
  KeyboardNavigationComboBox* comboCompatibility() const { return mComboCompatibility; }
  QLabel* staticEncryptLevel() const { return mStaticEncryptLevel; }
  QRadioButton* radioAll() const { return mRadioAll; }
  QRadioButton* radioExceptMetadata() const { return mRadioExceptMetadata; }
  QRadioButton* radioAttachments() const { return mRadioAttachments; }
  QCheckBox* checkOpenPassword() const { return mCheckOpenPassword; }
  QCheckBox* checkOpenAttachmentPassword() const { return mCheckOpenAttachmentPassword; }
  KeyboardNavigationSecureTextField* editOpenPassword() const { return mEditOpenPassword; }
  QCheckBox* checkPermissionPassword() const { return mCheckPermissionPassword; }
  KeyboardNavigationSecureTextField* editPermissionPassword() const
  {
    return mEditPermissionPassword;
  }
  KeyboardNavigationComboBox* comboPrintAllowed() const { return mComboPrintAllowed; }
  KeyboardNavigationComboBox* comboChangeAllowed() const { return mComboChangeAllowed; }
  QCheckBox* checkEnableCopy() const { return mCheckEnableCopy; }
  QCheckBox* checkEnableTextAccess() const { return mCheckEnableTextAccess; }
  QWidget* dialogWindow() const;

  void windowDidLoad() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool loadWindow();
  void buildControls();
  void connectControls();
  void initDialog();
  void initCombBox();
  void updateChangeAllowed(int64_t level);
  void setAttachmentState();
  void setPermissionState();
  void setOpenPWDState();
  void showProperties();
  void endFieldEdit(QWidget* field);
  void windowWillClose();
  void note(const char* key) const;

  _t_StdSecurityDataV7* mData = nullptr;
  DDDoc mPdDoc = nullptr;
  int64_t mAppliedLevel = 0;

  std::unique_ptr<KeyboardNavigationWindow> mWindow;
  KeyboardNavigationComboBox* mComboCompatibility = nullptr;
  QLabel* mStaticEncryptLevel = nullptr;
  QRadioButton* mRadioAll = nullptr;
  QRadioButton* mRadioExceptMetadata = nullptr;
  QRadioButton* mRadioAttachments = nullptr;
  QCheckBox* mCheckOpenPassword = nullptr;
  YSDisabledTextField* mStaticOpenPassword = nullptr;
  QCheckBox* mCheckOpenAttachmentPassword = nullptr;
  YSDisabledTextField* mStaticOpenAttachmentPassword = nullptr;
  KeyboardNavigationSecureTextField* mEditOpenPassword = nullptr;
  QGroupBox* mBoxPermission = nullptr;
  QCheckBox* mCheckPermissionPassword = nullptr;
  KeyboardNavigationSecureTextField* mEditPermissionPassword = nullptr;
  YSDisabledTextField* mStaticPrintAllowed = nullptr;
  KeyboardNavigationComboBox* mComboPrintAllowed = nullptr;
  YSDisabledTextField* mStaticChangeAllowed = nullptr;
  KeyboardNavigationComboBox* mComboChangeAllowed = nullptr;
  QCheckBox* mCheckEnableCopy = nullptr;
  QCheckBox* mCheckEnableTextAccess = nullptr;
  KeyboardNavigationButton* mOkButton = nullptr;
  KeyboardNavigationButton* mCancelButton = nullptr;
};
