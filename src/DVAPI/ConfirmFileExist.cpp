/*
 * Asks whether a file may be overwritten and lets one ticked Yes stand for the rest of a batch.
 * The caller keeps that answer in *yesToAll, so the same variable must be passed for each file.
 */
#include "DVAPI/ConfirmFileExist.h"

#include "Common/LocalizedString.h"
#include "Common/TString.h"
#include "DVAPI/DVAlert.h"

#include <folvane/du.h>

#include <QString>

#include <memory>

namespace {

constexpr int32_t kIconNote = 3;
constexpr int16_t kButtonsYesNo = 3;

struct TextDeleter {
  void operator()(_t_DUTextRec* text) const { DUTextDestroy(text); }
};
using OwnedText = std::unique_ptr<_t_DUTextRec, TextDeleter>;

OwnedText localized(const char* key)
{
  return OwnedText(
      ASTextFromTString(LocalizedString::Lookup(QLatin1String(key)).toUtf8().constData()));
}

} // namespace

DUBool AVAlertConfirmFileExist(const QString&, DUBool* yesToAll)
{
  if (yesToAll && *yesToAll)
    return 1;
  // Both texts must outlive the alert, since params only borrows their pointers; they are
  // destroyed on return.
  OwnedText message = localized("confirm_overwrite_file");
  OwnedText checkBox = localized("title_yes_to_all");
  _t_DVAlertParams params{};
  params.size = sizeof params;
  params.iconType = kIconNote;
  params.message = message.get();
  params.buttonSet = kButtonsYesNo;
  params.checkBoxShown = 1;
  params.checkBoxTitle = checkBox.get();
  params.checkBoxState = 0;
  // Button 1 is Yes; No answers 2 and a closed window 0, and both refuse.
  const bool yes = DVAlertWithParams(&params) == 1;
  // "Yes to all" after No would overwrite every later file unasked.
  if (yesToAll)
    *yesToAll = (yes && params.checkBoxState) ? 1 : 0;
  return yes ? 1 : 0;
}
