// Confirms a new open password: the user types it again. For an attachment
// password the labels say so.
#pragma once

#include "Dialog/YSConfirmPasswordDlg.h"

#include <cstdint>

class QLabel;

class YSPrivacyPasswordDlg : public YSConfirmPasswordDlg {
  Q_OBJECT

public:
  // The kind of password for the attachment texts.
  static constexpr int32_t kAttachmentPassword = static_cast<int32_t>(0x80000000u);

  YSPrivacyPasswordDlg();

  // Set before the window loads.
  void setPerms(int32_t perms) { nPerms = perms; }

  int32_t nPerms = 0;

  QLabel* staticEnterPassword() const { return mStaticEnterPassword; }
  QLabel* staticPasswordInfo() const { return mStaticPasswordInfo; }

protected:
  void addLabels(QVBoxLayout* column) override;

private:
  QLabel* mStaticEnterPassword = nullptr;
  QLabel* mStaticPasswordInfo = nullptr;
};
