/*
 * Asks for the password of a protected file, with a hint that fits the access wanted. The widgets
 * are built once in the constructor; each run renews the text, empties the field and returns the
 * value given to done(). Buttons, keys and the close box all end the run that way. The typed
 * password then stays in the field, where getPassword() reads it, until the next run or the end of
 * the object.
 */
#include "Dialog/YSPasswordDlg.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogIcons.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Null for any other value; runModal() then shows the line about the file alone.
const char* hintKey(uint32_t permWanted)
{
  switch (permWanted) {
  case YSPasswordDlg::kPermOpen:
    return "hint_enter_open_password";
  case YSPasswordDlg::kPermPermissions:
    return "hint_enter_permission_password";
  case YSPasswordDlg::kPermAttachment:
    return "hint_enter_attach_password";
  default:
    return nullptr;
  }
}

} // namespace

YSPasswordDlg::YSPasswordDlg()
{
  initialize();
}

YSPasswordDlg::~YSPasswordDlg()
{
  // Events must stop coming here before the members are destroyed.
  if (mPanel)
    mPanel->removeEventFilter(this);
  // The base class outlives mPanel, so it has to drop the pointer now.
  setWindow(nullptr);
}

void YSPasswordDlg::initialize()
{
  mPanel = std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog);
  mPanel->setObjectName(QStringLiteral("YSPasswordDlg"));
  mPanel->setWindowTitle(localized("title_password"));

  auto* info = new QHBoxLayout;
  info->setSpacing(15);
  auto* caution = new QLabel;
  caution->setPixmap(YSCautionIconPixmap(48));
  info->addWidget(caution, 0, Qt::AlignLeading | Qt::AlignTop);
  // Replaced by the file name and hint before every run.
  mInfoLabel = new QLabel(QStringLiteral("The file is protected.\nPlease enter password."));
  mInfoLabel->setObjectName(QStringLiteral("infoLabel"));
  // A file name with angle brackets or ampersands is shown as it is and not read as rich text.
  mInfoLabel->setTextFormat(Qt::PlainText);
  mInfoLabel->setWordWrap(true);
  // With word wrap and a fixed width, a long file name makes the label taller, not wider.
  mInfoLabel->setFixedWidth(500);
  info->addWidget(mInfoLabel, 0, Qt::AlignTrailing);

  auto* entry = new QHBoxLayout;
  entry->setSpacing(15);
  entry->addStretch(1);
  entry->addWidget(new QLabel(localized("label_enter_password")));
  mPwField = new KeyboardNavigationSecureTextField;
  mPwField->setObjectName(QStringLiteral("pwField"));
  mPwField->setFixedWidth(300);
  entry->addWidget(mPwField);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(15);
  buttons->addStretch(1);
  mCancelButton = new KeyboardNavigationButton(localized("generic_cancel"));
  mCancelButton->setObjectName(QStringLiteral("cancelButton"));
  mOkButton = new KeyboardNavigationButton(localized("generic_ok"));
  mOkButton->setObjectName(QStringLiteral("okButton"));
  buttons->addWidget(mCancelButton);
  buttons->addWidget(mOkButton);
  connect(mOkButton, &QAbstractButton::clicked, this, &YSPasswordDlg::okButtonClicked);
  connect(mCancelButton, &QAbstractButton::clicked, this, &YSPasswordDlg::cancelButtonClicked);

  // All content sits in this widget, margins included, and the outer layout adds none. Its size
  // hint can therefore serve as the panel's size in runModal().
  mStackView = new QWidget(mPanel.get());
  auto* stack = new QVBoxLayout(mStackView);
  stack->setSpacing(15);
  stack->setContentsMargins(15, 15, 15, 15);
  stack->addLayout(info);
  stack->addLayout(entry);
  stack->addLayout(buttons);
  auto* content = new QVBoxLayout(mPanel.get());
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(mStackView);

  setWindow(mPanel.get());
  mPanel->installEventFilter(this);
  windowDidLoad();
}

int64_t YSPasswordDlg::runModal(const QString& fileName, uint32_t permWanted)
{
  // The name is an argument, never part of the format.
  QString text = localized("hint_file_protected");
  // Only the first marker is replaced: "%@ is locked" with a.pdf gives "a.pdf is locked". A marker
  // inside the file name is not expanded again, and a text without one leaves the name out.
  const qsizetype at = text.indexOf(QStringLiteral("%@"));
  if (at >= 0)
    text.replace(at, 2, fileName);
  // The hint goes on a line of its own below the file's.
  if (const char* key = hintKey(permWanted))
    text += QLatin1Char('\n') + localized(key);
  mInfoLabel->setText(text);
  // setText also drops the field's undo history.
  mPwField->setText(QString());
  mPwField->setFocus();

  // The label's new text decides the height, so sizing comes after it and centring after sizing.
  mStackView->adjustSize();
  mPanel->adjustSize();
  mPanel->resize(mStackView->sizeHint());
  YSCenterWindow(mPanel.get());
  DVWindowUpdateAppearance(DVWindowFromQWidget(mPanel.get()));
  // Gives 1 for OK, 0 for Cancel and kClosedResult for the close box.
  return ModalRunner::current().run(*mPanel);
}

QString YSPasswordDlg::getPassword() const
{
  // Form KC replaces compatibility characters: the single ligature U+FB01 becomes the two letters
  // "fi".
  return mPwField->text().normalized(QString::NormalizationForm_KC);
}

void YSPasswordDlg::okButtonClicked()
{
  // The password is not examined here, so an empty field also ends the run with 1.
  mPanel->done(1);
}

void YSPasswordDlg::cancelButtonClicked()
{
  mPanel->done(0);
}

bool YSPasswordDlg::windowShouldClose()
{
  // The result has to be given before the close event reaches QDialog, which would reject a
  // visible dialog with 0.
  mPanel->done(kClosedResult);
  return true;
}

bool YSPasswordDlg::eventFilter(QObject* watched, QEvent* event)
{
  // Only the panel's own events are sorted here; those the helper has no answer for go on to the
  // base filter.
  if (watched == mPanel.get()) {
    if (const auto answer = YSDialogFilterPanelEvent(event, mPanel.get(), mOkButton, mCancelButton,
                                                     [this] { windowShouldClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
