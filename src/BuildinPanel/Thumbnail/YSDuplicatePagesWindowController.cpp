/*
 * Lets the user choose pages, a destination and a number of copies, then duplicates the pages
 * within the document. The copy count lives in a text field with a stepper beside it, and each
 * updates the other through its own slot. validate reads everything from the controls and stores
 * it in chosen_, after_ and copies_, which operate hands to DuplicatePages, so a successful
 * validate has to come first.
 */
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

  dest_ = addLocationGroup({"popupDestLocation", "radioDestFirstPage", "radioDestLastPage",
                            "radioDestCurPage", "radioDestPageNum", "editDestPageNum",
                            "labelDestOf", "labelDestCount"});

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
  setKeyViewGroups({{dest_.first, dest_.last, dest_.current, dest_.typed}});
  editCopies_->setValidator(new YSPageNumberFormatter(editCopies_));
  connect(editCopies_, &QLineEdit::editingFinished, this,
          &YSDuplicatePagesWindowController::controlTextDidEndEditing);
  // Set before the signal is connected: raising the minimum to 1 moves the spin box off its
  // initial 0, which emits valueChanged.
  spinCopies_->setRange(1, kMaxCopies);
  spinCopies_->setSingleStep(1);
  connect(spinCopies_, &QSpinBox::valueChanged, this,
          &YSDuplicatePagesWindowController::stepperClick);
}

void YSDuplicatePagesWindowController::resetControls()
{
  YSPageDialogController::resetControls();
  YSClearRadioGroup(dest_.group);
}

void YSDuplicatePagesWindowController::initDialog()
{
  initPageRangeGroup(radioCurPage());
  const int32_t n = pageCount();
  int32_t first = 0;
  ParseFromSelection(doc(), n, &first, nullptr, nullptr);
  initLocationGroup(dest_, first, n > 1);
  editCopies_->setText(QStringLiteral("1"));
  // The text is already 1; blocking keeps a stepper left at another value from writing to the
  // field again through stepperClick.
  const QSignalBlocker quiet(spinCopies_);
  spinCopies_->setValue(1);
}

void YSDuplicatePagesWindowController::radioClicked(QObject* sender)
{
  // The base class handles the three source radios. Any other sender is taken as a destination
  // radio, and the page number field follows whether the typed choice is checked.
  if (sender == radioCurPage() || sender == radioRange() || sender == radioSelected())
    YSPageDialogController::radioClicked(sender);
  else
    enableDestPageNum(dest_.typed->isChecked());
}

void YSDuplicatePagesWindowController::enableDestPageNum(bool enable)
{
  enableTypedPage(dest_, enable);
}

void YSDuplicatePagesWindowController::enableDestLocation(bool enable)
{
  enableLocationGroup(dest_, enable);
}

void YSDuplicatePagesWindowController::controlTextDidEndEditing()
{
  // The field keeps what was typed; only the stepper is held to the range.
  const QSignalBlocker quiet(spinCopies_);
  // Typing 80 sets the stepper to 50 while the field still says 80, because the blocked signal
  // cannot write 50 back; validate then rejects the 80. Text that is no number reads as 0 and sets
  // the stepper to 1.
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
  int32_t after = 0;
  if (!readLocation(dest_, &after))
    return false;
  // Read from the field and not from the stepper, whose clamped value would hide an entry out of
  // range.
  const int copies = editCopies_->text().toInt();
  if (copies < 1 || copies > kMaxCopies) {
    AVAlertNoteString(YSPageDialogText("thumbnail_error_duplicatepages_copiesrange", kMaxCopies));
    editCopies_->setFocus();
    return false;
  }
  // after_ and copies_ change only once all checks have passed, though chosen_ may already hold
  // the new page set.
  copies_ = copies;
  after_ = after;
  return true;
}

void YSDuplicatePagesWindowController::operate()
{
  DuplicatePages(doc(), chosen_.start, chosen_.list.data(), chosen_.count, after_, copies_);
}
