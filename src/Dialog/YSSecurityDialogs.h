// The security settings dialog and the security summary behind the viewer
// layer's standard security requests.
#pragma once

#include "DVAPI/DVCrypt.h"

class YSSecurityDialogs final : public DVSecurityDialogs {
public:
  static YSSecurityDialogs& shared();

  bool doStdSecurity(DDDoc doc, _t_StdSecurityDataV7* rec) override;
  void displayStdSecurity(const _t_StdSecurityDataV7* rec) override;
};
