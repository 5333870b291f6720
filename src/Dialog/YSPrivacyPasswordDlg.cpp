/*
 * Gives the confirm-password dialog a title label and a wrapped explanation, worded by the value
 * nPerms holds when addLabels runs.
 */
#include "Dialog/YSPrivacyPasswordDlg.h"

#include "Common/LocalizedString.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

YSPrivacyPasswordDlg::YSPrivacyPasswordDlg() : YSConfirmPasswordDlg("YSPrivacyPasswordDlg") {}

void YSPrivacyPasswordDlg::addLabels(QVBoxLayout* column)
{
  // The whole value is compared, not one bit: exactly 0x80000000 picks the attachment texts, while
  // the default 0 gives the open-password ones.
  const bool attachment = nPerms == kAttachmentPassword;
  mStaticEnterPassword = new QLabel(localized(attachment ? "IDS_CONFIRM_ATTACHMENT_PASSWORD_TITLE"
                                                         : "IDS_CONFIRM_OPEN_PASSWORD_TITLE"));
  mStaticEnterPassword->setObjectName(QStringLiteral("staticEnterPassword"));
  mStaticPasswordInfo = new QLabel(
      localized(attachment ? "IDS_CONFIRM_ATTACHMENT_PASSWORD" : "IDS_CONFIRM_OPEN_PASSWORD"));
  mStaticPasswordInfo->setObjectName(QStringLiteral("staticPasswordInfo"));
  mStaticPasswordInfo->setWordWrap(true);
  column->addWidget(mStaticEnterPassword);
  column->addWidget(mStaticPasswordInfo);
}
