/*
 * Asks for a target page and a side, and keeps the answer for the caller to read. initWithDoc must
 * come before runModal, since it supplies the document and finishes the layout that the
 * constructor leaves open. While the user types, the field is held within the document's pages;
 * validate checks it again and stores the position and side. Those two values mean something only
 * after a run that ended with OK.
 */
#include "BuildinPanel/Thumbnail/YSSendToWindowController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/dd.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// The leading integer of the text, as a number field reads it; 0 for none.
int32_t integerValue(const QString& text)
{
  // Text after the digits is ignored: "12abc" gives 12, and "abc" gives 0.
  static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?\\d+"));
  const QRegularExpressionMatch match = leading.match(text);
  if (!match.hasMatch())
    return 0;
  const QString digits = match.captured().trimmed();
  bool ok = false;
  const qlonglong value = digits.toLongLong(&ok);
  // The pattern guarantees digits, so a failed conversion means too many of them; the result is
  // then the limit on the side of the sign.
  if (!ok)
    return digits.startsWith(QLatin1Char('-')) ? INT32_MIN : INT32_MAX;
  // A value that fits 64 bits but not 32 is cut to the limit: 3000000000 becomes 2147483647.
  return static_cast<int32_t>(std::clamp<qlonglong>(value, INT32_MIN, INT32_MAX));
}

} // namespace

YSSendToWindowController::YSSendToWindowController()
    : YSPageDialogController("YSSendToWindowController", "pagedlg_title_sendto")
{
  auto* row = new QHBoxLayout;
  row->addWidget(label("pagedlg_label_page"));
  row->addWidget(pageField_ = textField("pageField", 60));
  totalLabel_ = new QLabel;
  totalLabel_->setObjectName(QStringLiteral("totalLabel"));
  row->addWidget(totalLabel_);
  locationButton_ = new KeyboardNavigationComboBox;
  locationButton_->setObjectName(QStringLiteral("locationButton"));
  row->addWidget(locationButton_);
  row->addStretch(1);
  content()->addLayout(row);
}

YSSendToWindowController::~YSSendToWindowController() = default;

bool YSSendToWindowController::initWithDoc(DDDoc pdDoc)
{
  mPdDoc = pdDoc;
  if (!pdDoc)
    return false;
  // The OK button doubles as the sign that the layout is finished, so a second call with another
  // document does not finish it twice.
  if (!okButton())
    finishLayout();
  return true;
}

int32_t YSSendToWindowController::numPages() const
{
  return mPdDoc ? DDDocGetNumPages(mPdDoc) : 0;
}

void YSSendToWindowController::windowDidLoad()
{
  YSPageDialogController::windowDidLoad();
  totalLabel_->setText(YSPageDialogText("page_sendto_total", numPages()));
  locationButton_->addItem(localized("page_sendto_before"));
  locationButton_->addItem(localized("page_sendto_after"));
  locationButton_->setCurrentIndex(0);
  // textEdited reports the user's typing but not setText, so the corrections made in
  // controlTextDidChange do not call it again.
  connect(pageField_, &QLineEdit::textEdited, this,
          &YSSendToWindowController::controlTextDidChange);
  pageField_->setFocus();
  updateStatus();
}

int64_t YSSendToWindowController::runModal()
{
  if (!mPdDoc || !window())
    return 0;
  return run();
}

// In a document of 12 pages, 40 turns into 12 and 0 into 1. Clearing the field also gives 1,
// because empty text reads as 0.
void YSSendToWindowController::controlTextDidChange()
{
  const int32_t value = integerValue(pageField_->text());
  const int32_t count = numPages();
  if (value < 1)
    pageField_->setText(QStringLiteral("1"));
  else if (value > count)
    pageField_->setText(QString::number(count));
  updateStatus();
}

void YSSendToWindowController::updateStatus()
{
  okButton()->setEnabled(!pageField_->text().isEmpty());
}

bool YSSendToWindowController::validate()
{
  // Text set by code does not pass through controlTextDidChange, so the range is tested here once
  // more.
  const int32_t page = integerValue(pageField_->text());
  if (page < 1 || page > numPages()) {
    DVAlertNote(localized("IDS_DOCINFO_ERR_PAGE_NO").toUtf8().constData());
    pageField_->setFocus();
    return false;
  }
  // Written only after the check, so a refused page leaves the previous answer in place. The page
  // stays counted from 1.
  mPos = page;
  mAfter = locationButton_->currentIndex() != 0;
  return true;
}
