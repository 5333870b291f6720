/*
 * Builds and runs a modal dialog that asks for a place among the pages of a document. The radio
 * buttons set mLocationType, from which updateControlState derives the state of all four and of
 * the number field. The integer control reports typed numbers through onIntegerInputValueChanged,
 * which keeps them zero-based in mInsertPageNum. OnClickOk settles the final page and side, and
 * runModal tells the caller whether the answer counts.
 */
#include "BuildinPanel/Thumbnail/PageInsertWindowController.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/ModalRunner.h"
#include "Dialog/YSDialogKeys.h"
#include "Dialog/YSDialogPlacement.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/dd.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int32_t kPageInputTag = 1;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

KeyboardNavigationButton* radioButton(const char* name)
{
  auto* button = new KeyboardNavigationButton(QString(), KeyboardNavigationButton::RadioButton);
  button->setObjectName(QLatin1String(name));
  // The controller switches them; they do not group themselves.
  button->setAutoExclusive(false);
  return button;
}

} // namespace

std::unique_ptr<PageInsertWindowController> PageInsertWindowController::create(DDDoc doc)
{
  return std::make_unique<PageInsertWindowController>(doc);
}

// The order matters: windowDidLoad fills in texts and creates the integer control on the number
// field, so it runs last, when all widgets exist. Being called from the constructor, it is this
// class's version even if a subclass overrides it.
PageInsertWindowController::PageInsertWindowController(DDDoc doc)
    : panel_(std::make_unique<KeyboardNavigationPanel>(nullptr, Qt::Dialog)), mDoc(doc)
{
  panel_->setObjectName(QStringLiteral("PageInsertWindowController"));
  auto* content = new QVBoxLayout(panel_.get());
  content->setContentsMargins(18, 18, 18, 18);
  auto* prompt = new QHBoxLayout;
  prompt->addWidget(mLocationLabel = new QLabel);
  mLocationList = new KeyboardNavigationComboBox;
  mLocationList->setObjectName(QStringLiteral("mLocationList"));
  prompt->addWidget(mLocationList);
  prompt->addStretch(1);
  // The label and list were added to a layout without a parent; joining the panel's layout makes
  // them children of the panel, which then deletes them.
  content->addLayout(prompt);
  content->addWidget(mFirstPageRadio = radioButton("mFirstPageRadio"));
  content->addWidget(mLastPageRadio = radioButton("mLastPageRadio"));
  content->addWidget(mCurrentPageRadio = radioButton("mCurrentPageRadio"));
  auto* input = new QHBoxLayout;
  input->addWidget(mInputPageRadio = radioButton("mInputPageRadio"));
  mInputPageText = new KeyboardNavigationTextField;
  mInputPageText->setObjectName(QStringLiteral("mInputPageText"));
  mInputPageText->setMinimumWidth(60);
  input->addWidget(mInputPageText);
  input->addWidget(mInputPageLabelEnd = new QLabel);
  input->addStretch(1);
  content->addLayout(input);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(mCancelBtn = new KeyboardNavigationButton(QString()));
  mCancelBtn->setObjectName(QStringLiteral("cancelButton"));
  buttons->addWidget(mOKBtn = new KeyboardNavigationButton(QString()));
  mOKBtn->setObjectName(QStringLiteral("okButton"));
  content->addLayout(buttons);

  connect(mFirstPageRadio, &QAbstractButton::clicked, this,
          &PageInsertWindowController::OnClickFirstPage);
  connect(mLastPageRadio, &QAbstractButton::clicked, this,
          &PageInsertWindowController::OnClickLastPage);
  connect(mCurrentPageRadio, &QAbstractButton::clicked, this,
          &PageInsertWindowController::OnClickCurrentPage);
  connect(mInputPageRadio, &QAbstractButton::clicked, this,
          &PageInsertWindowController::OnClickInputPage);
  connect(mOKBtn, &QAbstractButton::clicked, this, &PageInsertWindowController::OnClickOk);
  connect(mCancelBtn, &QAbstractButton::clicked, this, &PageInsertWindowController::OnClickCancel);
  setWindow(panel_.get());
  panel_->installEventFilter(this);
  windowDidLoad();
}

// The panel is still alive in this body and is deleted with the members afterwards. Taking off the
// filter and clearing the window first keeps its last events away from this object and leaves the
// base class no dangling window.
PageInsertWindowController::~PageInsertWindowController()
{
  if (panel_)
    panel_->removeEventFilter(this);
  setWindow(nullptr);
}

// Gives 0 without a document, and also when the engine call fails before n is set.
int32_t PageInsertWindowController::pageCount() const
{
  int32_t n = 0;
  if (mDoc)
    CallInEngineFrame([&] { n = DDDocGetNumPages(mDoc); });
  return n;
}

void PageInsertWindowController::windowDidLoad()
{
  KeyboardNavigationWindowController::windowDidLoad();
  setKeyViewGroups({{mFirstPageRadio, mLastPageRadio, mCurrentPageRadio, mInputPageRadio}});
  const int32_t n = pageCount();
  panel_->setWindowTitle(localized("clipboard_insert_pages_title"));
  mLocationLabel->setText(localized("scan_insert_pages_location_prompt"));
  mInputPageLabelEnd->setText(
      YSLocalizedFormat("scan_insert_pages_input_max", {QString::number(n)}));
  mFirstPageRadio->setText(localized("scan_insert_pages_first_page"));
  mLastPageRadio->setText(localized("scan_insert_pages_last_page"));
  mCurrentPageRadio->setText(localized("scan_insert_pages_current_page"));
  mInputPageRadio->setText(localized("scan_insert_pages_input_page"));
  mCancelBtn->setText(localized("generic_cancel"));
  mOKBtn->setText(localized("generic_ok"));
  mPagesNumberCtrl = std::make_unique<CIntegerInputControl>(kPageInputTag, this, mInputPageText,
                                                            nullptr, nullptr, 1, n, "%d", this);
  // The field shows pages from 1 while mInsertPageNum counts from 0, so the initial 0 appears as
  // 1.
  mPagesNumberCtrl->setValue(mInsertPageNum + 1);
  // The order of the two entries carries meaning: OnClickOk takes index 0 as "after" and anything
  // else as "before".
  mLocationList->addItem(localized("IDS_INSERT_LOCATION_AFTER"));
  mLocationList->addItem(localized("IDS_INSERT_LOCATION_BEFORE"));
  mLocationList->setCurrentIndex(0);
  updateControlState();
}

// Typed numbers start at 1, stored ones at 0: typing 5 stores 4. The value is stored at once,
// before OK is pressed.
void PageInsertWindowController::onIntegerInputValueChanged(int32_t value, int32_t)
{
  mInsertPageNum = value - 1;
}

void PageInsertWindowController::setLocationType(int32_t type)
{
  mLocationType = type;
  updateControlState();
}

// Sets every button from mLocationType, not just the one clicked. As the buttons are not
// exclusive, a click on the checked one can switch it off, and this switches it on again.
// setChecked does not emit clicked, so the handlers are not called back.
void PageInsertWindowController::updateControlState()
{
  mFirstPageRadio->setChecked(mLocationType == kFirstPage);
  mLastPageRadio->setChecked(mLocationType == kLastPage);
  mCurrentPageRadio->setChecked(mLocationType == kCurrentPage);
  mInputPageRadio->setChecked(mLocationType == kInputPage);
  mInputPageText->setEnabled(mLocationType == kInputPage);
}

void PageInsertWindowController::OnClickFirstPage()
{
  setLocationType(kFirstPage);
}

void PageInsertWindowController::OnClickLastPage()
{
  setLocationType(kLastPage);
}

void PageInsertWindowController::OnClickCurrentPage()
{
  setLocationType(kCurrentPage);
}

void PageInsertWindowController::OnClickInputPage()
{
  setLocationType(kInputPage);
}

int64_t PageInsertWindowController::runModal()
{
  // Cleared before each run, so that closing the dialog without OK does not repeat the 1 of an
  // earlier run.
  mRet = 0;
  panel_->adjustSize();
  YSCenterWindow(panel_.get());
  DVRunModalDialog(*panel_);
  return mRet;
}

void PageInsertWindowController::OnClickOk()
{
  // A number still being typed counts.
  if (mPagesNumberCtrl->isEditing())
    mPagesNumberCtrl->controlTextDidEndEditing();
  mIsInsertAfter = mLocationList->currentIndex() == 0;
  switch (mLocationType) {
  case kFirstPage:
    mInsertPageNum = 0;
    break;
  case kLastPage:
    // Zero-based: 10 pages give 9. A page count of 0 gives -1.
    mInsertPageNum = pageCount() - 1;
    break;
  case kCurrentPage: {
    const DVDoc doc = DVDocFromDDDoc(mDoc);
    const DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
    // Without an open view of the document there is no current page, and the caller gets -1
    // although runModal answers 1.
    mInsertPageNum = view ? DVPageViewGetPageNum(view) : -1;
    break;
  }
  default:
    break; // the value the integer control reported last
  }
  mRet = 1;
  panel_->done(1);
}

void PageInsertWindowController::OnClickCancel()
{
  // mRet stays at the 0 set by runModal; the number passed to done is not what the caller sees.
  panel_->done(0);
}

bool PageInsertWindowController::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == panel_.get()) {
    // The helper answers with an optional: a value, even false, settles the event here, while an
    // empty one passes it on to the base class.
    if (const auto answer = YSDialogFilterPanelEvent(event, panel_.get(), mOKBtn, mCancelBtn,
                                                     [this] { panel_->done(0); }))
      return *answer;
  }
  return KeyboardNavigationWindowController::eventFilter(watched, event);
}
