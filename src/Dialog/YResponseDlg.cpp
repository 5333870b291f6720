/*
 * Shows a script's question with an answer field and keeps the typed text. The constructor builds
 * the whole window once; the setters only store strings, which initDialog copies into the widgets
 * when runModal starts, so they must be called before it. The button handlers record the outcome
 * in retModal and end the modal run, and OK also replaces the stored value. The caller then reads
 * that value through getValue.
 */
#include "Dialog/YResponseDlg.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationSecureTextField.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// A null text is stored as an empty string, because a std::string must not be assigned from a null
// pointer.
void store(std::string& field, const char* text)
{
  field = text ? text : "";
}

} // namespace

YResponseDlg::YResponseDlg()
{
  init();
}

// The filter and the controller's window pointer go first, while the panel still exists; the panel
// itself is destroyed with the members after this body.
YResponseDlg::~YResponseDlg()
{
  if (mPanel)
    mPanel->removeEventFilter(this);
  setWindow(nullptr);
}

// The widgets are created without a parent and become the panel's children through its layout, so
// the panel deletes them and the raw pointers are valid only as long as it lives.
void YResponseDlg::init()
{
  mPanel = std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog);
  mPanel->setObjectName(QStringLiteral("YResponseDlg"));

  txtQuestion = new QTextEdit;
  txtQuestion->setObjectName(QStringLiteral("txtQuestion"));
  txtQuestion->setReadOnly(true);
  txtQuestion->setFrameShape(QFrame::NoFrame);
  txtQuestion->setFixedSize(360, 80);

  labelValue = new QLabel;
  labelValue->setObjectName(QStringLiteral("labelValue"));
  mPlainField = new KeyboardNavigationTextField;
  mPlainField->setObjectName(QStringLiteral("editValue"));
  // Both fields sit in the same row and share one object name. Only one is visible at a time, so
  // password mode needs no new layout.
  mSecureField = new KeyboardNavigationSecureTextField;
  mSecureField->setObjectName(QStringLiteral("editValue"));
  mSecureField->setEchoMode(QLineEdit::Password);
  mSecureField->hide();
  editValue = mPlainField;
  auto* answer = new QHBoxLayout;
  answer->addWidget(labelValue);
  answer->addWidget(mPlainField, 1);
  answer->addWidget(mSecureField, 1);

  labelWarn = new QLabel;
  labelWarn->setObjectName(QStringLiteral("labelWarn"));
  labelWarn->setWordWrap(true);

  btnCancel = new KeyboardNavigationButton(localized("generic_cancel"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnOK = new KeyboardNavigationButton(localized("generic_ok"));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  connect(btnOK, &QAbstractButton::clicked, this, &YResponseDlg::okClicked);
  connect(btnCancel, &QAbstractButton::clicked, this, &YResponseDlg::cancelClicked);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnOK);

  auto* content = new QVBoxLayout(mPanel.get());
  content->setContentsMargins(15, 15, 15, 15);
  content->setSpacing(10);
  content->addWidget(txtQuestion);
  content->addLayout(answer);
  content->addWidget(labelWarn);
  content->addLayout(buttons);

  setWindow(mPanel.get());
  mPanel->installEventFilter(this);
  windowDidLoad();
}

void YResponseDlg::setQuestion(const char* text)
{
  store(m_strQuestion, text);
}

void YResponseDlg::setTitle(const char* text)
{
  store(m_strTitle, text);
}

void YResponseDlg::setValue(const char* text)
{
  store(m_strValue, text);
}

void YResponseDlg::setLabel(const char* text)
{
  store(m_strLabel, text);
}

void YResponseDlg::setPassword(bool on)
{
  m_passwd = on;
}

// Copies the stored strings into the widgets and selects the field for the mode. The warning
// serves twice: as the start of the window title, followed by " - " and the script's title, and in
// full below the answer.
void YResponseDlg::initDialog()
{
  const QString warning = localized("IDS_JS_RESPONSE_WARN");
  mPanel->setWindowTitle(warning + QStringLiteral(" - ") + QString::fromStdString(m_strTitle));
  QPalette palette = txtQuestion->palette();
  palette.setColor(QPalette::Base, mPanel->palette().color(QPalette::Window));
  txtQuestion->setPalette(palette);
  txtQuestion->setPlainText(QString::fromStdString(m_strQuestion));
  mPlainField->setVisible(!m_passwd);
  mSecureField->setVisible(m_passwd);
  // The two fields have different classes, so one is cast to their common base to give the
  // expression a type. okClicked reads through this pointer and so gets the visible field.
  editValue = m_passwd ? static_cast<QLineEdit*>(mSecureField) : mPlainField;
  editValue->setText(QString::fromStdString(m_strValue));
  editValue->setFocus();
  labelValue->setText(QString::fromStdString(m_strLabel));
  labelWarn->setText(warning);
}

int YResponseDlg::runModal()
{
  // The appearance first: the question view takes the window's background.
  DVWindowUpdateAppearance(DVWindowFromQWidget(mPanel.get()));
  initDialog();
  // Size first, then centre: the size depends on the texts and the visible field, and the position
  // depends on the size.
  mPanel->adjustSize();
  YSCenterWindow(mPanel.get());
  DVRunModalDialog(*mPanel);
  return retModal;
}

// The text is copied before the run ends, so getValue gives the answer as soon as runModal
// returns. The pointer it gave out earlier may no longer be valid after this.
void YResponseDlg::okClicked()
{
  m_strValue = editValue->text().toStdString();
  retModal = 1;
  mPanel->done(retModal);
}

// The stored value is not touched, so getValue still gives the default, even if the user had typed
// something.
void YResponseDlg::cancelClicked()
{
  retModal = 0;
  mPanel->done(retModal);
}

// Ends the run with the current result. This is 0 unless a button has set it, so the close box
// counts as Cancel.
void YResponseDlg::windowWillClose()
{
  mPanel->done(retModal);
}

bool YResponseDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mPanel.get()) {
    // An answer of false is final as well; only when the helper gives no answer does the event go
    // on to the base class.
    if (const auto answer = YSDialogFilterPanelEvent(event, mPanel.get(), btnOK, btnCancel,
                                                     [this] { windowWillClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
