/*
 * Builds the page prompt in the constructor, ready to be run more than once. runModal() fills in
 * the count and the current page; the event filter maps Return to OK, Escape to Cancel and the
 * close box to a result of its own. OK ends the run only for a number from 1 to the page count.
 * getPageNum() reads the field itself, so the dialog must still exist when the caller asks.
 */
#include "Dialog/YSGotopageDlg.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSFormatter.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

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

YSGotopageDlg::YSGotopageDlg()
{
  initialize();
}

YSGotopageDlg::~YSGotopageDlg()
{
  // No event may reach this object once its destruction has begun.
  if (mPanel)
    mPanel->removeEventFilter(this);
  setWindow(nullptr);
}

void YSGotopageDlg::initialize()
{
  mPanel = std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog);
  mPanel->setObjectName(QStringLiteral("YSGotopageDlg"));
  mPanel->setWindowTitle(localized("title_gotopage"));

  auto* number = new QHBoxLayout;
  number->setSpacing(10);
  number->setContentsMargins(0, 10, 0, 10);
  mInfoLabel = new QLabel(localized("lable_page"));
  mNumField = new KeyboardNavigationTextField;
  mNumField->setObjectName(QStringLiteral("numField"));
  mNumField->setFixedWidth(120);
  // Only digits can be typed.
  mNumField->setValidator(new YSUIntegerFormatter(mNumField));
  // Stands here until runModal() writes the real count, such as "/ 12".
  mNumLabel = new QLabel(QStringLiteral("/num"));
  mNumLabel->setObjectName(QStringLiteral("numLabel"));
  number->addWidget(mInfoLabel);
  number->addWidget(mNumField);
  number->addWidget(mNumLabel);
  number->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(15);
  buttons->addStretch(1);
  mCancelButton = new KeyboardNavigationButton(localized("generic_cancel"));
  mCancelButton->setObjectName(QStringLiteral("cancelButton"));
  mOkButton = new KeyboardNavigationButton(localized("generic_ok"));
  mOkButton->setObjectName(QStringLiteral("okButton"));
  // Both buttons take the wider size hint, but at least 80: hints of 64 and 95 give 95 each, 64
  // and 70 give 80 each.
  const int width = qMax(mCancelButton->sizeHint().width(), mOkButton->sizeHint().width());
  mCancelButton->setFixedWidth(qMax(width, 80));
  mOkButton->setFixedWidth(qMax(width, 80));
  buttons->addWidget(mCancelButton);
  buttons->addWidget(mOkButton);
  connect(mOkButton, &QAbstractButton::clicked, this, &YSGotopageDlg::okButtonClicked);
  connect(mCancelButton, &QAbstractButton::clicked, this, &YSGotopageDlg::cancelButtonClicked);

  mStackView = new QWidget(mPanel.get());
  auto* stack = new QVBoxLayout(mStackView);
  stack->setSpacing(15);
  stack->setContentsMargins(15, 15, 15, 15);
  stack->addLayout(number);
  stack->addLayout(buttons);
  auto* content = new QVBoxLayout(mPanel.get());
  // The margins come from the inner stack alone, so the size hint of mStackView is the size the
  // whole panel needs; runModal() relies on this.
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(mStackView);

  setWindow(mPanel.get());
  mPanel->installEventFilter(this);
  windowDidLoad();
}

// curNum is shown as given and so counts from 1, unlike the result of getPageNum().
int64_t YSGotopageDlg::runModal(int32_t count, int32_t curNum)
{
  pageCount = count;
  currentPageNum = curNum;
  mNumLabel->setText(QStringLiteral("/ %1").arg(count));
  mNumField->setText(QString::number(curNum));
  // With the old number selected, the first digit typed replaces it.
  mNumField->selectAll();
  mNumField->setFocus();

  // Sizing follows the new texts, since a longer count widens the row, and centring needs the
  // final size.
  mStackView->adjustSize();
  mPanel->adjustSize();
  mPanel->resize(mStackView->sizeHint());
  YSCenterWindow(mPanel.get());
  return DVRunModalDialog(*mPanel);
}

int32_t YSGotopageDlg::getPageNum() const
{
  // Text that is no number converts to 0, so an empty field gives -1. The range is checked only by
  // OK, so use this after a result of 1.
  return mNumField->text().toInt() - 1;
}

void YSGotopageDlg::okButtonClicked()
{
  const QString text = mNumField->text();
  if (text.isEmpty()) {
    AVAlertNoteString(localized("error_pagenum_empty"));
  } else {
    bool ok = false;
    // Read as 64 bits, so 3000000000 still converts and fails the range test; a number too long
    // even for that clears ok.
    const qlonglong value = text.toLongLong(&ok);
    if (ok && value >= 1 && value <= pageCount) {
      mPanel->done(1);
      return;
    }
    QString message = localized("error_pagenum_not_exist_string");
    // Only the first marker is replaced; a text without one is shown unchanged.
    const qsizetype at = message.indexOf(QStringLiteral("%@"));
    if (at >= 0)
      message.replace(at, 2, text);
    AVAlertNoteString(message);
  }
  // Reached after either alert: the panel stays open for another try.
  mNumField->setFocus();
}

void YSGotopageDlg::cancelButtonClicked()
{
  mPanel->done(0);
}

bool YSGotopageDlg::windowShouldClose()
{
  // done() hides the panel before the close event goes on to QDialog, which would otherwise reject
  // the dialog with 0.
  mPanel->done(kClosedResult);
  return true;
}

bool YSGotopageDlg::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == mPanel.get()) {
    if (const auto answer = YSDialogFilterPanelEvent(event, mPanel.get(), mOkButton, mCancelButton,
                                                     [this] { windowShouldClose(); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
