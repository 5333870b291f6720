/*
 * Decides whether an existing item gives way to a new one, asking the user only while the state
 * still calls for a question. The caller passes the same state for each item, so a ticked answer
 * carries over.
 */
#include "UIPortfolio/PortfolioReplace.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAlert.h"
#include "PDF/DUOwned.h"

#include <folvane/du.h>

namespace {

constexpr int16_t kYes = 1;
constexpr int16_t kNo = 2;
constexpr int32_t kNoteIcon = 3;
constexpr int16_t kYesNoCancel = 4;

} // namespace

bool AskReplaceExisting(int32_t* state, const QString& message)
{
  if (!state)
    return false;
  switch (*state) {
  case kReplaceAll:
    return true;
  case kReplaceAsk:
  case kReplaceAskForAll:
    break;
  default:
    // None and Cancelled both answer no; callers read the state to tell them apart.
    return false;
  }
  const bool forAll = *state == kReplaceAskForAll;
  DUOwnedText text(ASTextFromString(message));
  DUOwnedText boxTitle(ASTextFromString(
      LocalizedString::Lookup(QStringLiteral("IDS_PORTFOLIO_APPLY_TO_ALL_FILES"))));
  _t_DVAlertParams params{};
  params.size = sizeof(params);
  params.iconType = kNoteIcon;
  params.message = text.get();
  params.buttonSet = kYesNoCancel;
  params.checkBoxShown = forAll ? 1 : 0;
  params.checkBoxTitle = forAll ? boxTitle.get() : nullptr;
  const int16_t answer = DVAlertWithParams(&params);
  // Without the box shown, a Yes or No leaves the state alone and the next clash asks again.
  const bool ticked = forAll && params.checkBoxState;
  if (answer == kYes) {
    if (ticked)
      *state = kReplaceAll;
    return true;
  }
  if (answer == kNo) {
    if (ticked)
      *state = kReplaceNone;
    return false;
  }
  *state = kReplaceCancelled;
  return false;
}
