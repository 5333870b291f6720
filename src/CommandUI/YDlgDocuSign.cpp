/*
 * Builds and runs a modal dialog with two buttons and opens its address in the browser after OK.
 * runModal builds the window on first use, centres it and blocks until it closes; the buttons
 * record their answer in retModal before closing, and windowWillClose ends the modal run with that
 * value. The address is opened by the destructor, not by runModal, so the page appears only when
 * the owner lets the object go.
 */
#include "CommandUI/YDlgDocuSign.h"

#include "CommandUI/YSCommandTable.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationWindow.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

YDlgDocuSign::YDlgDocuSign(const QString& docPath) : m_docPath(docPath) {}

YDlgDocuSign::~YDlgDocuSign()
{
  // Taken off first, so that events sent while the window is torn down do not reach a
  // half-destroyed object.
  if (mWindow)
    mWindow->removeEventFilter(this);
  // mWindow is deleted before the base class destructor runs, so the base must drop its pointer
  // here.
  setWindow(nullptr);
  if (retModal == 1)
    QDesktopServices::openUrl(QUrl(m_docPath, QUrl::StrictMode));
}

void YDlgDocuSign::loadWindow()
{
  if (mWindow)
    return;
  mWindow = std::make_unique<KeyboardNavigationWindow>();
  mWindow->setObjectName(QStringLiteral("YDlgDocuSign"));
  mUploadTip1 = new QLabel(YSLocalized("IDS_DOCUSIGN_UPLOADTIP1"));
  mUploadTip1->setObjectName(QStringLiteral("uploadTip1"));
  mUploadTip2 = new QLabel(YSLocalized("IDS_DOCUSIGN_UPLOADTIP2"));
  mUploadTip2->setObjectName(QStringLiteral("uploadTip2"));
  mUploadTip2->setWordWrap(true);
  // By default QLabel guesses whether a text is markup; plain text shows the characters as they
  // stand.
  for (QLabel* label : {mUploadTip1, mUploadTip2})
    label->setTextFormat(Qt::PlainText);
  mBtnOK = new KeyboardNavigationButton(YSLocalized("IDS_DOCUSIGN_UPLOADOK"));
  mBtnOK->setObjectName(QStringLiteral("btnOK"));
  mBtnCancel = new KeyboardNavigationButton(YSLocalized("IDS_DOCUSIGN_UPLOADCLOSE"));
  mBtnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(mBtnOK, &QAbstractButton::clicked, this, &YDlgDocuSign::okButtonClicked);
  connect(mBtnCancel, &QAbstractButton::clicked, this, &YDlgDocuSign::cancelButtonClicked);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(15);
  buttons->addStretch(1);
  buttons->addWidget(mBtnCancel);
  buttons->addWidget(mBtnOK);
  // The labels and buttons were made without a parent; this layout makes them children of the
  // window, which then deletes them.
  auto* column = new QVBoxLayout(mWindow.get());
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(12);
  column->addWidget(mUploadTip1);
  column->addWidget(mUploadTip2);
  column->addLayout(buttons);
  mWindow->setFixedWidth(420);

  setWindow(mWindow.get());
  mWindow->installEventFilter(this);
  windowDidLoad();
}

int64_t YDlgDocuSign::runModal()
{
  loadWindow();
  // Sized before centring, since the wrapped label decides the height at the fixed width.
  mWindow->adjustSize();
  YSCenterWindow(mWindow.get());
  // With the application's appearance, between the begin and end of modal.
  DVRunModalDialog(*mWindow);
  return retModal;
}

void YDlgDocuSign::okButtonClicked()
{
  retModal = 1;
  mWindow->close();
}

void YDlgDocuSign::cancelButtonClicked()
{
  retModal = 0;
  mWindow->close();
}

void YDlgDocuSign::windowWillClose()
{
  mWindow->done(static_cast<int>(retModal));
}

bool YDlgDocuSign::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mWindow.get()) {
    // An answer from the shared filter is final; without one the base class decides.
    if (const auto answer = YSDialogFilterPanelEvent(event, mWindow.get(), mBtnOK, mBtnCancel,
                                                     [this] { windowWillClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
