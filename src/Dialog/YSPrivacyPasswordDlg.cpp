#include "Dialog/YSPrivacyPasswordDlg.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "Dialog/YSSecureFieldHints.h"
#include "Dialog/YSSecurityPassword.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

YSPrivacyPasswordDlg::YSPrivacyPasswordDlg() = default;

YSPrivacyPasswordDlg::~YSPrivacyPasswordDlg()
{
  if (mWindow) {
    mWindow->removeEventFilter(this);
    mField->clear();
  }
  YSWipeString(strPassword);
  setWindow(nullptr);
}

bool YSPrivacyPasswordDlg::loadWindow()
{
  if (mWindow)
    return true;
  mWindow = std::make_unique<KeyboardNavigationWindow>();
  mWindow->setObjectName(QStringLiteral("YSPrivacyPasswordDlg"));
  mWindow->setWindowTitle(localized("title_password"));

  mStaticEnterPassword = new QLabel(localized("IDS_CONFIRM_OPEN_PASSWORD_TITLE"));
  mStaticEnterPassword->setObjectName(QStringLiteral("staticEnterPassword"));
  mStaticPasswordInfo = new QLabel(localized("IDS_CONFIRM_OPEN_PASSWORD"));
  mStaticPasswordInfo->setObjectName(QStringLiteral("staticPasswordInfo"));
  mStaticPasswordInfo->setWordWrap(true);
  if (nPerms == kAttachmentPassword) {
    mStaticEnterPassword->setText(localized("IDS_CONFIRM_ATTACHMENT_PASSWORD_TITLE"));
    mStaticPasswordInfo->setText(localized("IDS_CONFIRM_ATTACHMENT_PASSWORD"));
  }

  mField = new KeyboardNavigationSecureTextField;
  mField->setObjectName(QStringLiteral("strPassword"));
  mField->setFixedWidth(300);
  YSMarkSecureField(mField);
  connect(mField, &QLineEdit::textChanged, this,
          [this](const QString& text) { strPassword = text; });

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(15);
  buttons->addStretch(1);
  mCancelButton = new KeyboardNavigationButton(localized("generic_cancel"));
  mOkButton = new KeyboardNavigationButton(localized("generic_ok"));
  buttons->addWidget(mCancelButton);
  buttons->addWidget(mOkButton);
  connect(mOkButton, &QAbstractButton::clicked, this, &YSPrivacyPasswordDlg::okButtonClicked);
  connect(mCancelButton, &QAbstractButton::clicked, this,
          &YSPrivacyPasswordDlg::cancelButtonClicked);

  auto* column = new QVBoxLayout(mWindow.get());
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(15);
  column->addWidget(mStaticEnterPassword);
  column->addWidget(mStaticPasswordInfo);
  column->addWidget(mField);
  column->addLayout(buttons);

  setWindow(mWindow.get());
  mWindow->installEventFilter(this);
  windowDidLoad();
  return true;
}

int64_t YSPrivacyPasswordDlg::runModal()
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

QString YSPrivacyPasswordDlg::getPassword() const
{
  return strPassword.normalized(QString::NormalizationForm_KC);
}

void YSPrivacyPasswordDlg::okButtonClicked()
{
  retModal = 1;
  mWindow->close();
}

void YSPrivacyPasswordDlg::cancelButtonClicked()
{
  retModal = 0;
  mWindow->close();
}

void YSPrivacyPasswordDlg::windowWillClose()
{
  mWindow->done(static_cast<int>(retModal));
}

bool YSPrivacyPasswordDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mWindow.get()) {
    if (const auto answer = YSDialogFilterPanelEvent(event, mWindow.get(), mOkButton, mCancelButton,
                                                     [this] { windowWillClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
