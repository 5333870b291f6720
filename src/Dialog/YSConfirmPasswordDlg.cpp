/*
 * Runs a modal prompt around one secure field, building its window on the first run. Each edit
 * copies the field to strPassword, which getPassword() later normalises. The buttons store their
 * answer in retModal and close the window; the event filter catches that close and ends the run
 * with the stored value.
 */
#include "Dialog/YSConfirmPasswordDlg.h"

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
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

YSConfirmPasswordDlg::YSConfirmPasswordDlg(const char* windowName) : mWindowName(windowName) {}

YSConfirmPasswordDlg::~YSConfirmPasswordDlg()
{
  if (mWindow) {
    // The filter goes first, so that nothing sent to the window during teardown reaches an object
    // that is being destroyed.
    mWindow->removeEventFilter(this);
    mField->clear();
  }
  // A password is not left behind in freed memory.
  YSWipeString(strPassword);
  // Members are destroyed before the base class, so the base must let go of the window pointer
  // here.
  setWindow(nullptr);
}

// Builds the window once; later calls keep the same widgets. The constructor could not do this,
// because addLabels() is pure virtual and the subclass part does not exist yet at that point.
bool YSConfirmPasswordDlg::loadWindow()
{
  if (mWindow)
    return true;
  mWindow = std::make_unique<KeyboardNavigationWindow>();
  mWindow->setObjectName(QLatin1String(mWindowName));
  mWindow->setWindowTitle(localized("title_password"));

  mField = new KeyboardNavigationSecureTextField;
  mField->setObjectName(QStringLiteral("strPassword"));
  mField->setFixedWidth(300);
  YSMarkSecureField(mField);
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
  connect(mOkButton, &QAbstractButton::clicked, this, &YSConfirmPasswordDlg::okButtonClicked);
  connect(mCancelButton, &QAbstractButton::clicked, this,
          &YSConfirmPasswordDlg::cancelButtonClicked);

  // The layout belongs to the window, so the widgets added to it, also through nested layouts,
  // become the window's children and are deleted with it.
  auto* column = new QVBoxLayout(mWindow.get());
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(15);
  addLabels(column);
  column->addLayout(entry);
  column->addLayout(buttons);

  setWindow(mWindow.get());
  mWindow->installEventFilter(this);
  windowDidLoad();
  return true;
}

int64_t YSConfirmPasswordDlg::runModal()
{
  if (!loadWindow())
    return 0;
  mField->setFocus();
  mWindow->adjustSize();
  YSCenterWindow(mWindow.get());
  DVWindowUpdateAppearance(DVWindowFromQWidget(mWindow.get()));
  // The runner's own result is not used; the answer is read from retModal.
  ModalRunner::current().run(*mWindow);
  return retModal;
}

QString YSConfirmPasswordDlg::getPassword() const
{
  // Form KC folds compatibility variants: a full-width A (U+FF21) comes out as a plain A.
  return strPassword.normalized(QString::NormalizationForm_KC);
}

void YSConfirmPasswordDlg::okButtonClicked()
{
  // Must be set before close(), which sends the event that makes windowWillClose() read it.
  retModal = 1;
  mWindow->close();
}

void YSConfirmPasswordDlg::cancelButtonClicked()
{
  retModal = 0;
  mWindow->close();
}

// Called by the event filter while the window is still visible; done() hides it before QDialog
// handles the close itself.
void YSConfirmPasswordDlg::windowWillClose()
{
  mWindow->done(static_cast<int>(retModal));
}

bool YSConfirmPasswordDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mWindow.get()) {
    if (const auto answer = YSDialogFilterPanelEvent(event, mWindow.get(), mOkButton, mCancelButton,
                                                     [this] { windowWillClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
