// The alert window behind the viewer's alerts.
#pragma once

#include "DVAPI/DVAlertSink.h"

class YSAlertSink final : public DVAlertSink {
public:
  // Shows the request in a YSAlertDlg; the viewer brackets it as modal.
  int16_t runAlert(DVAlertRequest& request) override;

  static YSAlertSink& shared();
};
