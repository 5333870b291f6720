#include "Dialog/YSPermissionPasswordDlg.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <folvane/types.h>

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return key && *key ? LocalizedString::Lookup(QLatin1String(key)) : QString();
}

bool has(uint32_t bits, uint32_t wanted)
{
  return (bits & wanted) == wanted;
}

} // namespace

YSPermissionPasswordDlg::YSPermissionPasswordDlg() = default;

YSPermissionPasswordDlg::~YSPermissionPasswordDlg()
{
  if (mWindow) {
    mWindow->removeEventFilter(this);
    mField->setText(QString());
  }
  // A password is not left behind in freed memory.
  if (!strPassword.isEmpty())
    strPassword.fill(QChar(0));
  setWindow(nullptr);
}

std::array<const char*, 4> YSPermissionPasswordDlg::summaryKeys(const _t_StdSecurityDataV7& data)
{
  const uint32_t p = data.permissions;
  const char* change = nullptr;
  const char* accessible = "";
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
  const char* print = has(p, 0x4 | 0x800) ? "IDS_STDSECDLG_PRINT_HIGH"
                      : has(p, 0x4)       ? "IDS_STDSECDLG_PRINT_LOW"
                                          : "IDS_STDSECDLG_PRINT_NONE";
  const char* copy = has(p, 0x10) ? "IDS_DOCINFO_ALLOW" : "IDS_DOCINFO_NOT_ALLOW";
  return {change, print, copy, accessible};
}

bool YSPermissionPasswordDlg::loadWindow()
{
  if (mWindow)
    return true;
  mWindow = std::make_unique<KeyboardNavigationWindow>();
  mWindow->setObjectName(QStringLiteral("YSPermissionPasswordDlg"));
  mWindow->setWindowTitle(localized("title_password"));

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

  mField = new KeyboardNavigationSecureTextField;
  mField->setObjectName(QStringLiteral("strPassword"));
  mField->setFixedWidth(300);
  mField->setText(strPassword);
  connect(mField, &QLineEdit::textChanged, this,
          [this](const QString& text) { strPassword = text; });
  auto* entry = new QFormLayout;
  entry->addRow(localized("label_enter_password"), mField);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(15);
  buttons->addStretch(1);
  mCancelButton = new KeyboardNavigationButton(localized("generic_cancel"));
  mOkButton = new KeyboardNavigationButton(localized("generic_ok"));
  buttons->addWidget(mCancelButton);
  buttons->addWidget(mOkButton);
  connect(mOkButton, &QAbstractButton::clicked, this, &YSPermissionPasswordDlg::okButtonClicked);
  connect(mCancelButton, &QAbstractButton::clicked, this,
          &YSPermissionPasswordDlg::cancelButtonClicked);

  auto* column = new QVBoxLayout(mWindow.get());
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(15);
  column->addLayout(summary);
  column->addLayout(entry);
  column->addLayout(buttons);

  if (mData) {
    const auto keys = summaryKeys(*mData);
    mStaticChange->setText(localized(keys[0]));
    mStaticPrint->setText(localized(keys[1]));
    mStaticCopy->setText(localized(keys[2]));
    mStaticAccessible->setText(localized(keys[3]));
  }

  setWindow(mWindow.get());
  mWindow->installEventFilter(this);
  windowDidLoad();
  return true;
}

int64_t YSPermissionPasswordDlg::runModal()
{
  if (!loadWindow())
    return 0;
  mField->setFocus();
  mWindow->adjustSize();
  YSCenterWindow(mWindow.get());
  DVWindowUpdateAppearance(DVWindowFromQWidget(mWindow.get()));
  ModalRunner::current().run(*mWindow);
  return retModal;
}

QString YSPermissionPasswordDlg::getPassword() const
{
  return strPassword.normalized(QString::NormalizationForm_KC);
}

void YSPermissionPasswordDlg::okButtonClicked()
{
  retModal = 1;
  mWindow->close();
}

void YSPermissionPasswordDlg::cancelButtonClicked()
{
  retModal = 0;
  mWindow->close();
}

void YSPermissionPasswordDlg::windowWillClose()
{
  mWindow->done(static_cast<int>(retModal));
}

bool YSPermissionPasswordDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mWindow.get()) {
    if (const auto answer = YSDialogFilterPanelEvent(event, mWindow.get(), mOkButton, mCancelButton,
                                                     [this] { windowWillClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
