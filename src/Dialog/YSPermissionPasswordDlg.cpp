/*
 * Fills the confirmation window's summary with four lines worked out from the security data's
 * permission bits. addLabels builds the labels and asks summaryKeys for one text key per line, in
 * the order change, print, copy, accessibility, then looks each key up.
 */
#include "Dialog/YSPermissionPasswordDlg.h"

#include "Common/LocalizedString.h"

#include <folvane/types.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return key && *key ? LocalizedString::Lookup(QLatin1String(key)) : QString();
}

bool has(uint32_t bits, uint32_t wanted)
{
  // Needs every wanted bit: 0x4 alone does not satisfy 0x4 | 0x800.
  return (bits & wanted) == wanted;
}

} // namespace

YSPermissionPasswordDlg::YSPermissionPasswordDlg() : YSConfirmPasswordDlg("YSPermissionPasswordDlg")
{}

std::array<const char*, 4> YSPermissionPasswordDlg::summaryKeys(const _t_StdSecurityDataV7& data)
{
  const uint32_t p = data.permissions;
  const char* change = nullptr;
  const char* accessible = "";
  // For this combination 0x8 and 0x20 count on their own, and the accessibility key stays empty.
  if (data.keyLength == 5 && data.revision == 2 && data.cryptMethod == 2) {
    if (has(p, 0x8 | 0x20))
      change = "IDS_STDSECURITY_DLG_FULL_EXCEPT";
    else if (has(p, 0x8))
      change = "IDS_STDSECURITY_DLG_PAGELAYOUT";
    else if (has(p, 0x20))
      change = "IDS_STDSECURITY_DLG_COMMENT";
    else
      change = "IDS_STDSECURITY_DLG_NONE";
  } else {
    // The later test wins.
    change = "IDS_STDSECURITY_DLG_NONE";
    // Here 0x8 and 0x20 count only together with 0x100: 0x20 alone stays at NONE, 0x120 passes
    // FILL and ends at COMMENT, and 0x500 ends at FILL, not MODIFY_PAGE.
    if (has(p, 0x400))
      change = "IDS_STDSECURITY_DLG_MODIFY_PAGE";
    if (has(p, 0x100))
      change = "IDS_STDSECURITY_DLG_FILL";
    if (has(p, 0x100 | 0x20))
      change = "IDS_STDSECURITY_DLG_COMMENT";
    if (has(p, 0x100 | 0x20 | 0x8))
      change = "IDS_STDSECURITY_DLG_FULL_EXCEPT";
    accessible = has(p, 0x200) ? "IDS_DOCINFO_ALLOW" : "IDS_DOCINFO_NOT_ALLOW";
  }
  // The stricter test comes first: 0x804 gives HIGH, 0x4 LOW, and 0x800 without 0x4 NONE.
  const char* print = has(p, 0x4 | 0x800) ? "IDS_STDSECDLG_PRINT_HIGH"
                      : has(p, 0x4)       ? "IDS_STDSECDLG_PRINT_LOW"
                                          : "IDS_STDSECDLG_PRINT_NONE";
  const char* copy = has(p, 0x10) ? "IDS_DOCINFO_ALLOW" : "IDS_DOCINFO_NOT_ALLOW";
  return {change, print, copy, accessible};
}

void YSPermissionPasswordDlg::addLabels(QVBoxLayout* column)
{
  mStaticChange = new QLabel;
  mStaticPrint = new QLabel;
  mStaticCopy = new QLabel;
  mStaticAccessible = new QLabel;
  auto* summary = new QVBoxLayout;
  for (QLabel* line : {mStaticChange, mStaticPrint, mStaticCopy, mStaticAccessible}) {
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    summary->addWidget(line);
  }
  // Without data the four labels are still added, but empty.
  if (mData) {
    const auto keys = summaryKeys(*mData);
    mStaticChange->setText(localized(keys[0]));
    mStaticPrint->setText(localized(keys[1]));
    mStaticCopy->setText(localized(keys[2]));
    mStaticAccessible->setText(localized(keys[3]));
  }
  column->addLayout(summary);
}
