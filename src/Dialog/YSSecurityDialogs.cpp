/*
 * Runs each request in a modal dialog that lives only for the call; settings count as accepted
 * only when the dialog answers 1.
 */
#include "Dialog/YSSecurityDialogs.h"

#include "Dialog/YSSecurityDetailDlg.h"
#include "Dialog/YSSecurityDlg.h"

YSSecurityDialogs& YSSecurityDialogs::shared()
{
  static YSSecurityDialogs dialogs;
  return dialogs;
}

bool YSSecurityDialogs::doStdSecurity(DDDoc doc, _t_StdSecurityDataV7* rec)
{
  YSSecurityDlg dialog(rec, doc);
  return dialog.runModal() == 1;
}

void YSSecurityDialogs::displayStdSecurity(const _t_StdSecurityDataV7* rec)
{
  YSSecurityDetailDlg dialog(rec);
  dialog.runModal();
}
