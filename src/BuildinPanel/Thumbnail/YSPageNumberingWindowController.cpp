/*
 * Builds the numbering dialog, fills it from the document's page labels and applies the choice.
 * initDialog sets the starting state, radioClicked keeps the dependent controls enabled or
 * disabled, and edits of the style, prefix or start refresh the sample. validate must succeed
 * before operate runs: it stores the zero-based page span, the start and the extend flag in the
 * members that operate reads. Style and prefix are taken from the controls only in operate.
 */
#include "BuildinPanel/Thumbnail/YSPageNumberingWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSPageLabels.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/du.h>

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace {

// Page-label styles by pop-up index; the empty style shows the prefix only.
const char* const kStyles[] = {"", "D", "r", "R", "a", "A"};
// Must match the length of kStyles and the number and order of the pop-up's items, since the
// pop-up index is used directly as the index into kStyles.
constexpr int kStyleCount = 6;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// An index outside the table, such as the -1 of a combo box without a current item, falls back to
// index 1, the decimal style.
DUAtom styleAtom(int index)
{
  if (index < 0 || index >= kStyleCount)
    index = 1;
  return DUAtomFromString(kStyles[index]);
}

void enableAll(std::initializer_list<QWidget*> widgets, bool enable)
{
  for (QWidget* w : widgets)
    w->setEnabled(enable);
}

} // namespace

YSPageNumberingWindowController::YSPageNumberingWindowController()
    : YSPageDialogController("YSPageNumberingWindowController", "pagedlg_title_numbering")
{
  addPageRangeGroup(true);
  // The second button stands for the thumbnail selection's span.
  radioCurPage()->hide();
  radioSelected()->setText(localized("pagedlg_radio_selected"));
  editSelected()->hide();

  auto* numbering = new QGroupBox(localized("pagedlg_group_numbering"));
  auto* rows = new QVBoxLayout(numbering);
  sectGroup_ = new QButtonGroup(this);
  rows->addWidget(radioNewSect_ =
                      addRadio(sectGroup_, radio("pagedlg_radio_newsect", "radioNewSect")));
  auto* form = new QFormLayout;
  form->setContentsMargins(20, 0, 0, 0);
  popupStyle_ = new KeyboardNavigationComboBox;
  popupStyle_->setObjectName(QStringLiteral("popupStyle"));
  // The order must follow kStyles: index 3, for instance, is upper roman here and "R" there.
  for (const char* key :
       {"pagedlg_style_none", "pagedlg_style_decimal", "pagedlg_style_lowerroman",
        "pagedlg_style_upperroman", "pagedlg_style_lowerletters", "pagedlg_style_upperletters"})
    popupStyle_->addItem(localized(key));
  form->addRow(labelStyle_ = label("pagedlg_label_style"), popupStyle_);
  form->addRow(labelPrefix_ = label("pagedlg_label_prefix"),
               editPrefix_ = textField("editPrefix", 120));
  form->addRow(labelStart_ = label("pagedlg_label_start"),
               editStart_ = textField("editStart", 120));
  rows->addLayout(form);
  rows->addWidget(radioExtend_ =
                      addRadio(sectGroup_, radio("pagedlg_radio_extend", "radioExtend")));
  labelExtend_ = label("pagedlg_label_extend");
  labelExtend_->setWordWrap(true);
  labelExtend_->setContentsMargins(20, 0, 0, 0);
  rows->addWidget(labelExtend_);
  content()->addWidget(numbering);

  auto* sample = new QHBoxLayout;
  sample->addWidget(labelSampleHint_ = label("pagedlg_label_sample"));
  sample->addWidget(labelSample_ = new QLabel, 1);
  labelSample_->setObjectName(QStringLiteral("labelSample"));
  content()->addLayout(sample);

  // These signals also fire when code changes the controls, so initDialog refreshes the sample
  // while the fields are still half filled.
  connect(popupStyle_, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { updateSample(); });
  connect(editPrefix_, &QLineEdit::textChanged, this, [this] { updateSample(); });
  connect(editStart_, &QLineEdit::textChanged, this, [this] { updateSample(); });
  finishLayout();
}

// Leaves *start untouched on refusal. The value is built in 64 bits and checked after each digit,
// so it cannot overflow: "2147483648" is refused at its last digit, while "007" gives 7.
bool YSPageNumberingWindowController::parseStart(const QString& text, int32_t* start)
{
  if (text.isEmpty())
    return false;
  // Digits only, and no wrap-around of long input.
  int64_t value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
    value = value * 10 + (c.unicode() - '0');
    if (value > std::numeric_limits<int32_t>::max())
      return false;
  }
  // Only zero can fail here, as in "0" or "000"; a minus sign was already refused as a non-digit.
  if (value < 1)
    return false;
  *start = static_cast<int32_t>(value);
  return true;
}

void YSPageNumberingWindowController::resetControls()
{
  YSPageDialogController::resetControls();
  YSClearRadioGroup(sectGroup_);
}

// Takes the span from the selection when there is one, else from the whole document. A selection
// counts from its front to its back entry, so pages 1, 4 and 8 stand for 1 to 8 with the gaps
// included.
void YSPageNumberingWindowController::initDialog()
{
  const int32_t n = pageCount();
  makePageLabels();
  int32_t first = 0;
  int32_t last = n - 1;
  const YSThumbSelectionData* selection = GetThumbSelection(doc());
  const bool selected = selection && !selection->empty();
  radioSelected()->setEnabled(selected);
  if (selected) {
    first = selection->front();
    last = selection->back();
    radioSelected()->setChecked(true);
  } else {
    radioAllPages()->setChecked(true);
  }
  editFrom()->setText(pageLabels()->getLabelText(first));
  editTo()->setText(pageLabels()->getLabelText(last));
  labelCount()->setText(pageLabels()->getLastPageLabelText(n - 1));
  enableRange(false);

  radioNewSect_->setChecked(true);
  enableNewSect(true);
  enableSample(true);
  enableRadioExtend(!radioAllPages()->isChecked());

  editPrefix_->clear();
  editStart_->setText(QStringLiteral("1"));
  int style = 1;
  // The label info found for the first page of the span prefills the fields; without it they keep
  // the decimal style, no prefix and start 1.
  if (const YSPageLabelInfo* range = pageLabels()->getPageLabelInfo(first)) {
    editPrefix_->setText(range->prefix);
    editStart_->setText(QString::number(range->start));
    // A style that is not in the table is shown as index 0, the prefix-only item.
    style = 0;
    for (int i = 0; i < kStyleCount; ++i) {
      if (styleAtom(i) == range->style) {
        style = i;
        break;
      }
    }
  }
  popupStyle_->setCurrentIndex(style);
  // Called outright because setCurrentIndex emits no signal when the index does not change.
  updateSample();
}

// A click on a section radio only switches the fields of a new section. Any other sender is taken
// for a page range radio, which can in turn force the section choice.
void YSPageNumberingWindowController::radioClicked(QObject* sender)
{
  if (sender == radioNewSect_ || sender == radioExtend_) {
    enableNewSect(radioNewSect_->isChecked());
    enableSample(radioNewSect_->isChecked());
    return;
  }
  enableRange(radioRange()->isChecked());
  if (radioAllPages()->isChecked()) {
    // Every page can only start a new section.
    radioNewSect_->setChecked(true);
    // setChecked() emits no clicked(), so the handler is called by hand to enable the fields that
    // the extend choice had turned off. The call returns from the first branch, so it nests only
    // once.
    radioClicked(radioNewSect_);
    enableRadioExtend(false);
  } else {
    enableRadioExtend(true);
  }
}

void YSPageNumberingWindowController::enableNewSect(bool enable)
{
  enableAll({labelStyle_, labelPrefix_, labelStart_, popupStyle_, editPrefix_, editStart_}, enable);
}

void YSPageNumberingWindowController::enableRadioExtend(bool enable)
{
  enableAll({radioExtend_, labelExtend_}, enable);
}

void YSPageNumberingWindowController::enableSample(bool enable)
{
  enableAll({labelSampleHint_, labelSample_}, enable);
}

// Shows three labels and then dots: prefix "A-", decimal style and start 4 give "A-4, A-5, A-6,
// ...".
void YSPageNumberingWindowController::updateSample()
{
  const QString prefix = editPrefix_->text();
  const int index = popupStyle_->currentIndex();
  // With the prefix-only style the number plays no part, so the prefix is shown once.
  if (index == 0) {
    labelSample_->setText(prefix);
    return;
  }
  // A start not yet valid samples from 1.
  int32_t s = 1;
  if (!parseStart(editStart_->text(), &s))
    s = 1;
  const DUAtom style = styleAtom(index);
  QString sample;
  for (int32_t k = 0; k < 3; ++k) {
    // Added in 64 bits and capped, because a start of 2147483647 plus 1 would overflow int32_t;
    // the sample then repeats the largest number.
    const int64_t n = static_cast<int64_t>(s) + k;
    sample += prefix + GetLabelText(static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)), style) +
              QStringLiteral(", ");
  }
  labelSample_->setText(sample + QStringLiteral("..."));
}

// Yields a zero-based span with both ends included. On false the outputs are not written.
bool YSPageNumberingWindowController::checkPages(int32_t* from, int32_t* to)
{
  const int32_t n = pageCount();
  if (radioAllPages()->isChecked()) {
    *from = 0;
    *to = n - 1;
    return true;
  }
  if (radioSelected()->isChecked()) {
    // The selection is read again rather than kept from initDialog, so one that has become empty
    // is refused here.
    const YSThumbSelectionData* selection = GetThumbSelection(doc());
    if (!selection || selection->empty())
      return false;
    *from = selection->front();
    *to = selection->back();
    return true;
  }
  if (!radioRange()->isChecked())
    return false;
  int32_t a = 0;
  int32_t b = 0;
  // The fields are read as one-based page numbers, hence the subtraction below: 3 to 5 becomes 2
  // to 4.
  if (!readFieldRange(editFrom(), editTo(), pageLabels(), n, &a, &b))
    return false;
  *from = a - 1;
  *to = b - 1;
  return true;
}

bool YSPageNumberingWindowController::checkStart(int32_t* start)
{
  if (parseStart(editStart_->text(), start))
    return true;
  AVAlertNoteString(localized("thumbnail_error_numberingpages_start"));
  editStart_->setFocus();
  return false;
}

// A false return can leave some of the members already changed, so operate may only follow a true
// one. An extended run has no start of its own: the start field is then not parsed and start_
// stays 1.
bool YSPageNumberingWindowController::validate()
{
  if (!checkPages(&from_, &to_))
    return false;
  extend_ = radioExtend_->isChecked() && radioExtend_->isEnabled();
  start_ = 1;
  return extend_ || checkStart(&start_);
}

void YSPageNumberingWindowController::operate()
{
  if (extend_) {
    pageLabels()->extendNumbering(from_, to_);
  } else {
    YSPageLabelInfo range;
    range.from = from_;
    range.to = to_;
    range.start = start_;
    range.style = styleAtom(popupStyle_->currentIndex());
    range.prefix = editPrefix_->text();
    pageLabels()->updatePageLabels(range);
  }
  pageLabels()->update();
  YuUpdateWithPageNumber(doc());
}
