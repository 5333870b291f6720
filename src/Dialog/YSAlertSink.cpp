/*
 * Carries an alert request into a YSAlertDlg, runs it modally and returns the answer, writing the
 * check box state back into the same request.
 */
#include "Dialog/YSAlertSink.h"

#include "Dialog/YSAlertDlg.h"

int16_t YSAlertSink::runAlert(DVAlertRequest& request)
{
  YSAlertDlg dlg;
  // The icon field is unsigned and a negative type would become a huge number, so -1 and 0 both
  // give 0.
  dlg.icon = request.iconType > 0 ? static_cast<uint64_t>(request.iconType) : 0;
  dlg.beep = request.beep;
  dlg.title = request.title;
  dlg.message = request.message;
  // Past the end value() answers a null text: no caption.
  dlg.btnCaption1 = request.buttons.value(0);
  dlg.btnCaption2 = request.buttons.value(1);
  dlg.btnCaption3 = request.buttons.value(2);
  dlg.showCheck = request.checkBoxShown;
  dlg.isChecked = request.checkBoxChecked;
  dlg.checkTitle = request.checkBoxTitle;
  const uint32_t answer = dlg.runModal();
  if (request.checkBoxShown)
    request.checkBoxChecked = dlg.isChecked;
  return static_cast<int16_t>(answer);
}

YSAlertSink& YSAlertSink::shared()
{
  static YSAlertSink sink;
  return sink;
}
