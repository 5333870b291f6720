#include "BuildinPanel/Thumbnail/YSDuplicatePagesWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "UIToolbar/YSToolbarFormatters.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : int { kAfter = 0, kBefore = 1 };

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

} // namespace

YSDuplicatePagesWindowController::YSDuplicatePagesWindowController()
    : YSPageDialogController("YSDuplicatePagesWindowController", "pagedlg_title_duplicate")
{
  addPageRangeGroup(false);

  auto* box = new QGroupBox(localized("pagedlg_group_destination"));
  auto* rows = new QVBoxLayout(box);
  popupDestLocation_ = new KeyboardNavigationComboBox;
  popupDestLocation_->setObjectName(QStringLiteral("popupDestLocation"));
  popupDestLocation_->addItem(localized("pagedlg_location_after"));
  popupDestLocation_->addItem(localized("pagedlg_location_before"));
  auto* location = new QHBoxLayout;
  location->addWidget(label("pagedlg_label_location"));
  location->addWidget(popupDestLocation_);
  location->addStretch(1);
  rows->addLayout(location);

  destGroup_ = new QButtonGroup(this);
  const auto add = [this](KeyboardNavigationButton* button) {
    return addRadio(destGroup_, button);
  };
  rows->addWidget(radioDestFirstPage_ = add(radio("pagedlg_radio_first", "radioDestFirstPage")));
  rows->addWidget(radioDestLastPage_ = add(radio("pagedlg_radio_last", "radioDestLastPage")));
  rows->addWidget(radioDestCurPage_ = add(radio("pagedlg_radio_current", "radioDestCurPage")));
  auto* pageNum = new QHBoxLayout;
  pageNum->addWidget(radioDestPageNum_ = add(radio("pagedlg_radio_page", "radioDestPageNum")));
  pageNum->addWidget(editDestPageNum_ = textField("editDestPageNum", 60));
  pageNum->addWidget(labelDestOf_ = label("pagedlg_label_of"));
  pageNum->addWidget(labelDestCount_ = new QLabel);
  labelDestCount_->setObjectName(QStringLiteral("labelDestCount"));
  pageNum->addStretch(1);
  rows->addLayout(pageNum);
  content()->addWidget(box);

  auto* copies = new QHBoxLayout;
  copies->addWidget(label("pagedlg_label_copies"));
  copies->addWidget(editCopies_ = textField("editCopies", 60));
  // Only its arrows show: the field beside it holds the number.
  spinCopies_ = new QSpinBox;
  spinCopies_->setObjectName(QStringLiteral("spinCopies"));
  spinCopies_->setFixedWidth(24);
  copies->addWidget(spinCopies_);
  copies->addStretch(1);
  content()->addLayout(copies);
  finishLayout();
}

YSDuplicatePagesWindowController::~YSDuplicatePagesWindowController() = default;

void YSDuplicatePagesWindowController::windowDidLoad()
{
  YSPageDialogController::windowDidLoad();
  setKeyViewGroups(
      {{radioDestFirstPage_, radioDestLastPage_, radioDestCurPage_, radioDestPageNum_}});
  editCopies_->setValidator(new YSPageNumberFormatter(editCopies_));
  connect(editCopies_, &QLineEdit::editingFinished, this,
          &YSDuplicatePagesWindowController::controlTextDidEndEditing);
  spinCopies_->setRange(1, kMaxCopies);
  spinCopies_->setSingleStep(1);
  connect(spinCopies_, &QSpinBox::valueChanged, this,
          &YSDuplicatePagesWindowController::stepperClick);
}

void YSDuplicatePagesWindowController::resetControls()
{
  YSPageDialogController::resetControls();
  YSClearRadioGroup(destGroup_);
}

void YSDuplicatePagesWindowController::initDialog()
{
  initPageRangeGroup(radioCurPage());
  popupDestLocation_->setCurrentIndex(kAfter);
  radioDestCurPage_->setChecked(true);
  radioClicked(radioDestCurPage_);
  const int32_t n = pageCount();
  int32_t first = 0;
  ParseFromSelection(doc(), n, &first, nullptr, nullptr);
  editDestPageNum_->setText(pageLabels()->getLabelText(first));
  labelDestCount_->setText(pageLabels()->getLastPageLabelText(n - 1));
  enableDestLocation(n > 1);
  editCopies_->setText(QStringLiteral("1"));
  const QSignalBlocker quiet(spinCopies_);
  spinCopies_->setValue(1);
}

void YSDuplicatePagesWindowController::radioClicked(QObject* sender)
{
  if (sender == radioCurPage() || sender == radioRange() || sender == radioSelected())
    YSPageDialogController::radioClicked(sender);
  else
    enableDestPageNum(radioDestPageNum_->isChecked());
}

void YSDuplicatePagesWindowController::enableDestPageNum(bool enable)
{
  labelDestOf_->setEnabled(enable);
  labelDestCount_->setEnabled(enable);
  editDestPageNum_->setEnabled(enable);
}

void YSDuplicatePagesWindowController::enableDestLocation(bool enable)
{
  for (QAbstractButton* button : destGroup_->buttons())
    button->setEnabled(enable);
  enableDestPageNum(enable && radioDestPageNum_->isChecked());
}

void YSDuplicatePagesWindowController::controlTextDidEndEditing()
{
  // The field keeps what was typed; only the stepper is held to the range.
  const QSignalBlocker quiet(spinCopies_);
  spinCopies_->setValue(std::clamp(editCopies_->text().toInt(), 1, kMaxCopies));
}

void YSDuplicatePagesWindowController::stepperClick()
{
  editCopies_->setText(QString::number(spinCopies_->value()));
}

bool YSDuplicatePagesWindowController::validate()
{
  if (!readPageSet(&chosen_))
    return false;
  const int32_t n = pageCount();
  int32_t dest = 0;
  if (radioDestFirstPage_->isChecked()) {
    dest = 0;
  } else if (radioDestLastPage_->isChecked()) {
    dest = n - 1;
  } else if (radioDestPageNum_->isChecked()) {
    const int32_t number = CheckPageNumberEx(editDestPageNum_->text(), pageLabels(), n, true);
    if (number < 1) {
      editDestPageNum_->setFocus();
      return false;
    }
    dest = number - 1;
  } else {
    dest = DVPageViewGetCurPageNo(DVDocGetPageView(doc()));
  }
  const int copies = editCopies_->text().toInt();
  if (copies < 1 || copies > kMaxCopies) {
    AVAlertNoteString(YSPageDialogText("thumbnail_error_duplicatepages_copiesrange", kMaxCopies));
    editCopies_->setFocus();
    return false;
  }
  copies_ = copies;
  after_ = popupDestLocation_->currentIndex() == kBefore ? dest - 1 : dest;
  return true;
}

void YSDuplicatePagesWindowController::operate()
{
  DuplicatePages(doc(), chosen_.start, chosen_.list.data(), chosen_.count, after_, copies_);
}
