// Confirms a new permission password: the user types it again, and the
// window lists what the password will guard.
#pragma once

#include "Dialog/YSConfirmPasswordDlg.h"

#include <array>

struct _t_StdSecurityDataV7;
class QLabel;

class YSPermissionPasswordDlg : public YSConfirmPasswordDlg {
  Q_OBJECT

public:
  YSPermissionPasswordDlg();

  // Borrowed for the run; set it before the window loads.
  void setSecurityData(const _t_StdSecurityDataV7* data) { mData = data; }

  QLabel* staticChange() const { return mStaticChange; }
  QLabel* staticPrint() const { return mStaticPrint; }
  QLabel* staticCopy() const { return mStaticCopy; }
  QLabel* staticAccessible() const { return mStaticAccessible; }

  // The keys of the change, print, copy and accessibility lines; an empty
  // key leaves its line empty.
  static std::array<const char*, 4> summaryKeys(const _t_StdSecurityDataV7& data);

protected:
  void addLabels(QVBoxLayout* column) override;

private:
  const _t_StdSecurityDataV7* mData = nullptr;
  QLabel* mStaticChange = nullptr;
  QLabel* mStaticPrint = nullptr;
  QLabel* mStaticCopy = nullptr;
  QLabel* mStaticAccessible = nullptr;
};
