/*
 * Builds the dialog for inserting blank pages, proposes a size taken from the document's own
 * pages, checks the input and passes it to NewPages(). resetControls() restores the default custom
 * size, and initDialog() then fills the controls, where getPageSizeCurSel() may replace that
 * default. Each custom side is stored with the unit it was entered in, while indexOfUnit_ says
 * which unit the fields show. validate() turns the controls into newWidth_, newHeight_, count_ and
 * after_, and operate() uses just these, so it needs a successful validate() first.
 */
#include "BuildinPanel/Thumbnail/YSNewPagesWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/NSStringUtil.h"
#include "Common/UnitConv.h"
#include "Common/YSFormatter.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationPanel.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"
#include "UIToolbar/YSToolbarFormatters.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

// The row number doubles as the index in the size pop-up and in kSizeTitles, so the two lists must
// change together. Sizes are in points.
const YSPageSize s_PageSizes[kStandardPageSizes] = {{595.2756f, 841.8898f},
                                                    {841.8898f, 1190.5509f},
                                                    {708.6615f, 1003.4647f},
                                                    {728.5040f, 1031.8112f},
                                                    {498.8977f, 708.6615f},
                                                    {515.9054f, 728.5038f},
                                                    {612, 792},
                                                    {612, 1008},
                                                    {792, 1224},
                                                    {522, 756},
                                                    {720, 540}};

namespace {

// These are the item positions in popupOrientation_, so they must follow the order in which the
// constructor adds the two items.
enum : int { kPortrait = 0, kLandscape = 1 };

// minimum and maximum are in the unit itself, not in points, so they compare directly with what
// the user types.
struct UnitLimits {
  int32_t code; // as ConvertDimensions takes it
  double minimum;
  double maximum;
};
// Points, inches, millimetres: 0.1 to 200 inches each.
constexpr UnitLimits kUnits[] = {{0, 7.2, 14400}, {1, 0.1, 200}, {3, 2.54, 5080}};
// In points, per side. It lets a page of 595 by 842 count as the 595.2756 by 841.8898 entry, which
// is off by about 0.28 and 0.11.
constexpr float kSizeTolerance = 1.0f;
// The standard sizes in table order, then custom.
const char* const kSizeTitles[] = {
    "pagedlg_pagesize_0", "pagedlg_pagesize_1", "pagedlg_pagesize_2",  "pagedlg_pagesize_3",
    "pagedlg_pagesize_4", "pagedlg_pagesize_5", "pagedlg_pagesize_6",  "pagedlg_pagesize_7",
    "pagedlg_pagesize_8", "pagedlg_pagesize_9", "pagedlg_pagesize_10", "pagedlg_pagesize_11"};
// One title per table row plus one for custom keeps the last pop-up index, 11, equal to
// kCustomSize.
static_assert(std::size(kSizeTitles) == kStandardPageSizes + 1);

// A pop-up without a selection reports -1; the clamp turns that into 0, points, instead of reading
// outside the table. The upper bound is written out, so it has to grow with kUnits.
const UnitLimits& unitAt(int64_t index)
{
  return kUnits[std::clamp<int64_t>(index, 0, 2)];
}

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Width is compared with width and height with height, so a size turned on its side doesn't match:
// 842 by 595 is not 595 by 842.
bool sameSize(float w1, float h1, float w2, float h2)
{
  return std::fabs(w1 - w2) <= kSizeTolerance && std::fabs(h1 - h2) <= kSizeTolerance;
}

} // namespace

YSNewPagesWindowController::YSNewPagesWindowController()
    : YSPageDialogController("YSNewPagesWindowController", "pagedlg_title_newpages")
{
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(label("pagedlg_label_pagesize"));
  popupSize_ = new KeyboardNavigationComboBox;
  popupSize_->setObjectName(QStringLiteral("popupSize"));
  // Adding the titles in table order is what lets the pop-up index be used directly on
  // s_PageSizes.
  for (const char* key : kSizeTitles)
    popupSize_->addItem(localized(key));
  sizeRow->addWidget(popupSize_, 1);
  content()->addLayout(sizeRow);

  // Orientation, unit and size each sit in a widget of their own because a plain layout can't be
  // hidden as a whole, and showOrientationOrUnit() has to do that.
  stackOrientation_ = new QWidget;
  stackOrientation_->setObjectName(QStringLiteral("stackOrientation"));
  auto* orientation = new QHBoxLayout(stackOrientation_);
  orientation->setContentsMargins(0, 0, 0, 0);
  orientation->addWidget(label("pagedlg_label_orientation"));
  popupOrientation_ = new KeyboardNavigationComboBox;
  popupOrientation_->setObjectName(QStringLiteral("popupOrientation"));
  popupOrientation_->addItem(localized("pagedlg_orientation_portrait"));
  popupOrientation_->addItem(localized("pagedlg_orientation_landscape"));
  orientation->addWidget(popupOrientation_, 1);
  content()->addWidget(stackOrientation_);

  stackUnit_ = new QWidget;
  stackUnit_->setObjectName(QStringLiteral("stackUnit"));
  auto* unit = new QHBoxLayout(stackUnit_);
  unit->setContentsMargins(0, 0, 0, 0);
  unit->addWidget(label("pagedlg_label_unit"));
  popupUnit_ = new KeyboardNavigationComboBox;
  popupUnit_->setObjectName(QStringLiteral("popupUnit"));
  popupUnit_->addItem(localized("pagedlg_unit_points"));
  popupUnit_->addItem(localized("pagedlg_unit_inches"));
  popupUnit_->addItem(localized("pagedlg_unit_millimeters"));
  unit->addWidget(popupUnit_, 1);
  content()->addWidget(stackUnit_);

  stackSize_ = new QWidget;
  stackSize_->setObjectName(QStringLiteral("stackSize"));
  auto* size = new QHBoxLayout(stackSize_);
  size->setContentsMargins(0, 0, 0, 0);
  size->addWidget(label("pagedlg_label_width"));
  size->addWidget(editWidth_ = textField("editWidth", 70));
  size->addWidget(label("pagedlg_label_height"));
  size->addWidget(editHeight_ = textField("editHeight", 70));
  size->addStretch(1);
  content()->addWidget(stackSize_);

  auto* number = new QHBoxLayout;
  number->addWidget(label("pagedlg_label_number"));
  number->addWidget(editNumber_ = textField("editNumber", 60));
  number->addStretch(1);
  content()->addLayout(number);

  location_ = addLocationGroup({"popupLocation", "radioFirstPage", "radioLastPage", "radioCurPage",
                                "radioPageNum", "editPageNum", "labelOf", "labelCount"});
  // The window is the stack plus 15 points on every side.
  content()->setContentsMargins(15, 15, 15, 15);

  // activated fires on a user's choice but not on setCurrentIndex(), so initDialog() can fill the
  // pop-ups without starting a unit conversion.
  connect(popupSize_, &QComboBox::activated, this, [this] { popupButtonClicked(popupSize_); });
  connect(popupUnit_, &QComboBox::activated, this, [this] { popupButtonClicked(popupUnit_); });
  finishLayout();
}

YSNewPagesWindowController::~YSNewPagesWindowController() = default;

void YSNewPagesWindowController::windowDidLoad()
{
  YSPageDialogController::windowDidLoad();
  setKeyViewGroups({{location_.first, location_.last, location_.current, location_.typed}});
  editNumber_->setValidator(new YSPageNumberFormatter(editNumber_));
  auto* numbers = new YSFloatFormatter(this);
  editWidth_->setValidator(numbers);
  editHeight_->setValidator(numbers);
  // textEdited fires for typing but not for setText(). Text written by showDimension() therefore
  // doesn't count as the user's, and the stored value stays the source for later conversions.
  connect(editWidth_, &QLineEdit::textEdited, this, [this] { controlTextDidChange(editWidth_); });
  connect(editHeight_, &QLineEdit::textEdited, this, [this] { controlTextDidChange(editHeight_); });
}

// The sides are flagged separately, so typing a width leaves the height on its stored value.
void YSNewPagesWindowController::controlTextDidChange(QObject* sender)
{
  if (sender == editWidth_)
    bWidthChanged_ = true;
  else if (sender == editHeight_)
    bHeightChanged_ = true;
}

// Bundles pointers to the width's own members, so code written once for a side reads and changes
// the controller's state through them. heightSide() does the same for the height.
YSNewPagesWindowController::Dimension YSNewPagesWindowController::widthSide()
{
  return {&width_,
          &unitWidth_,
          &bWidthChanged_,
          editWidth_,
          "thumbnail_error_newpages_widthempty",
          "thumbnail_error_newpages_widthrange"};
}

YSNewPagesWindowController::Dimension YSNewPagesWindowController::heightSide()
{
  return {&height_,
          &unitHeight_,
          &bHeightChanged_,
          editHeight_,
          "thumbnail_error_newpages_heightempty",
          "thumbnail_error_newpages_heightrange"};
}

// Unit index 0 and unit code 0 both mean points. These values stay in place when
// getPageSizeCurSel() finds a standard size or mixed pages, so switching to custom then offers 522
// by 756.
void YSNewPagesWindowController::resetControls()
{
  YSClearRadioGroup(location_.group);
  indexOfUnit_ = 0;
  width_ = 522;
  height_ = 756;
  unitWidth_ = 0;
  unitHeight_ = 0;
}

// Answers a table index if the pages share a standard size, kCustomSize if they share another, and
// 0, the first entry, if they differ or can't be read. Only the kCustomSize result overwrites
// width_ and height_.
int YSNewPagesWindowController::getPageSizeCurSel()
{
  DDDoc pd = pdDoc();
  std::vector<_t_DDPageGeometry> pages;
  const bool read = CallInEngineFrame([&] {
    const int32_t n = pd ? DDDocGetNumPages(pd) : 0;
    pages.resize(static_cast<std::size_t>(n));
    if (n > 0)
      DDDocGetPageGeometry(pd, 0, n, pages.data());
  });
  if (!read)
    return 0;
  float commonW = 0;
  float commonH = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const _t_DUFixedRect& box = pages[i].cropBox;
    float w = std::fabs(DUFixedToFloat(box.right - box.left));
    float h = std::fabs(DUFixedToFloat(box.top - box.bottom));
    // Brings the rotation into 0 to 359, negative values included: -90 % 360 is -90, plus 360
    // gives 270. A quarter turn then swaps the sides, so that pages compare as they are displayed.
    const int rotate = ((pages[i].rotate % 360) + 360) % 360;
    if (rotate == 90 || rotate == 270)
      std::swap(w, h);
    // Pages are compared with the first one, not with their neighbour, so small differences within
    // the tolerance can't add up along the document.
    if (i == 0) {
      commonW = w;
      commonH = h;
    } else if (!sameSize(w, h, commonW, commonH)) {
      return 0;
    }
  }
  for (int i = 0; i < kStandardPageSizes; ++i) {
    if (sameSize(commonW, commonH, s_PageSizes[i].width, s_PageSizes[i].height))
      return i;
  }
  // Reached, for instance, when the pages are 842 by 595: no row has that shape, so it becomes a
  // custom size. The unit codes are reset with it because the page boxes are in points.
  width_ = commonW;
  height_ = commonH;
  unitWidth_ = 0;
  unitHeight_ = 0;
  return kCustomSize;
}

void YSNewPagesWindowController::showDimension(const Dimension& side, int index)
{
  const UnitLimits& unit = unitAt(index);
  // Converts from the unit the value is stored in to the one shown: 522 points appear as 7.25
  // inches, since 522 / 72 = 7.25. The clamp affects the text alone; the stored value keeps its
  // precision.
  const double shown =
      std::clamp(ConvertDimensions(*side.unit, unit.code, *side.value), unit.minimum, unit.maximum);
  side.field->setText(NSStringFormatFloat(shown));
}

void YSNewPagesWindowController::initDialog()
{
  makePageLabels();
  const int32_t n = pageCount();
  const DVPageView view = DVDocGetPageView(doc());
  const int32_t cur = view ? DVPageViewGetCurPageNo(view) : 0;
  // Must come before showDimension(), because it may replace the width and height shown there.
  const int selected = getPageSizeCurSel();
  popupSize_->setCurrentIndex(selected);
  popupOrientation_->setCurrentIndex(kPortrait);
  popupUnit_->setCurrentIndex(static_cast<int>(indexOfUnit_));
  showDimension(widthSide(), static_cast<int>(indexOfUnit_));
  showDimension(heightSide(), static_cast<int>(indexOfUnit_));
  // Needed here because setting the pop-up's index above doesn't run popupButtonClicked().
  showOrientationOrUnit(selected != kCustomSize);
  editNumber_->setText(QStringLiteral("1"));
  initLocationGroup(location_, cur, n != 1);
  // resetControls() leaves these flags alone, so an edit from an earlier run would otherwise pass
  // for typed text at the next change of unit.
  bWidthChanged_ = false;
  bHeightChanged_ = false;
  // The window is fitted only after the rows are shown or hidden, as their visibility decides its
  // height.
  panel()->adjustSize();
  buildKeyViewLoop();
}

// Orientation applies to standard sizes alone; a custom size is used as typed, width first.
void YSNewPagesWindowController::showOrientationOrUnit(bool standard)
{
  stackOrientation_->setVisible(standard);
  stackUnit_->setVisible(!standard);
  stackSize_->setVisible(!standard);
}

void YSNewPagesWindowController::radioClicked(QObject*)
{
  enableTypedPage(location_, location_.typed->isChecked());
}

void YSNewPagesWindowController::popupButtonClicked(QObject* sender)
{
  if (sender == popupSize_) {
    showOrientationOrUnit(popupSize_->currentIndex() != kCustomSize);
    panel()->adjustSize();
    return;
  }
  if (sender != popupUnit_)
    return;
  const int b = popupUnit_->currentIndex();
  // Still the unit the texts are in, while the pop-up already shows the new one.
  const int64_t c = indexOfUnit_;
  if (b == c)
    return;
  for (const Dimension& side : {widthSide(), heightSide()}) {
    // An empty field has nothing to convert. It stays empty, and checkDimension() asks for a value
    // on OK.
    if (side.field->text().isEmpty())
      continue;
    // What was typed is taken over in its unit; otherwise the stored value
    // converts again, so switching back and forth never drifts.
    if (*side.changed) {
      // The typed number belongs to the old unit, so the old limits apply. Typing 10 in inches and
      // choosing millimetres stores 10 with code 1 and shows 254; going back converts the stored
      // 10, not the 254.
      const UnitLimits& old = unitAt(c);
      *side.value =
          static_cast<float>(std::clamp(side.field->text().toDouble(), old.minimum, old.maximum));
      *side.unit = old.code;
      *side.changed = false;
    }
    showDimension(side, b);
  }
  // This can differ from a side's stored unit: after an untouched switch to inches the index is 1
  // while unitWidth_ is still 0.
  indexOfUnit_ = b;
}

bool YSNewPagesWindowController::checkDimension(const Dimension& side)
{
  const QString text = side.field->text().trimmed();
  if (text.isEmpty()) {
    AVAlertNoteString(localized(side.emptyKey));
    side.field->setFocus();
    return false;
  }
  const UnitLimits& unit = unitAt(popupUnit_->currentIndex());
  // Text that isn't a number converts to 0, which is below each minimum, so it gets the range
  // message too.
  const double value = text.toDouble();
  if (value >= unit.minimum && value <= unit.maximum)
    return true;
  AVAlertNoteString(YSLocalizedFormat(
      side.rangeKey, {NSStringFormatFloat(unit.minimum), NSStringFormatFloat(unit.maximum)}));
  // The nearer limit goes into the field, but the answer is still false: the user sees the
  // correction and has to confirm again. setText() sends no textEdited, so the flag is set by
  // hand; without it a change of unit would bring back the older stored value.
  side.field->setText(NSStringFormatFloat(value < unit.minimum ? unit.minimum : unit.maximum));
  *side.changed = true;
  side.field->setFocus();
  return false;
}

bool YSNewPagesWindowController::checkNumber(int32_t* count)
{
  const QString text = editNumber_->text().trimmed();
  if (text.isEmpty()) {
    AVAlertNoteString(localized("thumbnail_error_newpages_numberempty"));
    editNumber_->setFocus();
    return false;
  }
  // Nine digits always fit the conversion. An entry too long for 64 bits would convert to 0 and be
  // replaced by 1, although it is too large and belongs at 120.
  const int64_t value = text.left(9).toLongLong();
  if (value >= 1 && value <= kMaxPages) {
    *count = static_cast<int32_t>(value);
    return true;
  }
  AVAlertNoteString(YSPageDialogText("thumbnail_error_newpages_numberrange", kMaxPages));
  editNumber_->setText(QString::asprintf("%d", value < 1 ? 1 : kMaxPages));
  editNumber_->setFocus();
  return false;
}

bool YSNewPagesWindowController::validate()
{
  if (popupSize_->currentIndex() == kCustomSize) {
    // The checks stop at the first failure, so the user gets one message at a time with the focus
    // in the field concerned.
    if (!checkDimension(widthSide()) || !checkDimension(heightSide()))
      return false;
    const int32_t code = unitAt(popupUnit_->currentIndex()).code;
    // Read from the fields, not from width_ and height_, which take over typed text only when the
    // unit changes. The result is in points: 7.25 inches gives 522.
    newWidth_ = static_cast<float>(ConvertDimensions(code, 0, editWidth_->text().toDouble()));
    newHeight_ = static_cast<float>(ConvertDimensions(code, 0, editHeight_->text().toDouble()));
  } else {
    const YSPageSize& size = s_PageSizes[popupSize_->currentIndex()];
    newWidth_ = size.width;
    newHeight_ = size.height;
    // Landscape is the table size with its sides exchanged: 595.2756 by 841.8898 becomes 841.8898
    // by 595.2756.
    if (popupOrientation_->currentIndex() == kLandscape)
      std::swap(newWidth_, newHeight_);
  }
  // The size members may already be written when this fails, so they mean nothing unless the
  // result is true.
  return checkNumber(&count_) && readLocation(location_, &after_);
}

void YSNewPagesWindowController::operate()
{
  NewPages(doc(), after_, count_, newWidth_, newHeight_);
}
