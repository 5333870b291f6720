/*
 * Runs the crop dialog: initDialog picks a sample page, reads its boxes and rotation, and turns
 * them into margins. These live in setting_, in the chosen unit and as the page is shown; typing,
 * dragging, the white-margins switch and the buttons change them there, and the fields follow its
 * signals. The preview, the rectangle on the page view and the description aren't connected to
 * those signals, so the methods that change the margins refresh them. validate fills chosen_,
 * which operate hands to cropPages to filter the pages and apply the margins.
 */
#include "BuildinPanel/Thumbnail/YSCropPagesWindowController.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/YSAcquiredPage.h"
#include "BuildinPanel/Thumbnail/YSCropPreviewView.h"
#include "BuildinTool/CropTool.h"
#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/UnitConv.h"
#include "Common/YSFormatter.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVTool.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "KeyboardNavigation/KeyboardNavigationTextField.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

enum : int { kEveryPage = 0, kEvenPages = 1, kOddPages = 2 };

// The margins left when remove-white-margins was switched on, kept for the
// rest of the run so that switching it off brings them back.
struct RememberedMargins {
  // A unit type as ConvertDimensions takes it, not a page-units code. The unit may change while
  // the switch is on, so the margins keep their own.
  int32_t unitType = 0;
  YSMargins margins;
};
RememberedMargins gRemembered;

QString localized(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

int32_t unitTypeOf(const YSCropPagesSetting& setting)
{
  return UnitTypeFromPageUnitsType(setting.unit());
}

YSMargins toPoints(const YSMargins& m, int32_t unitType)
{
  return {ConvertDimensions(unitType, 0, m.left), ConvertDimensions(unitType, 0, m.top),
          ConvertDimensions(unitType, 0, m.right), ConvertDimensions(unitType, 0, m.bottom)};
}

YSMargins fromPoints(const YSMargins& m, int32_t unitType)
{
  return {ConvertDimensions(0, unitType, m.left), ConvertDimensions(0, unitType, m.top),
          ConvertDimensions(0, unitType, m.right), ConvertDimensions(0, unitType, m.bottom)};
}

int32_t normalTurn(int32_t turn)
{
  // % keeps the sign of a negative turn, so 360 is added before the second one: -90 gives 270, and
  // 450 gives 90.
  return ((turn % 360) + 360) % 360;
}

} // namespace

int32_t YSCropPagesWindowController::unitOfItem(int index)
{
  // Indexed by pop-up item, with page-units codes as values: item 3, inches, is code 1. itemOfUnit
  // holds the inverse, so a new order of items touches both tables and the list of keys in the
  // constructor.
  static const int32_t units[] = {0, 2, 3, 1};
  return index >= 0 && index < 4 ? units[index] : 0;
}

int YSCropPagesWindowController::itemOfUnit(int32_t unit)
{
  static const int items[] = {0, 3, 1, 2};
  return unit >= 0 && unit < 4 ? items[unit] : 0;
}

YSCropPagesWindowController::YSCropPagesWindowController()
    : YSPageDialogController("YSCropPagesWindowController", "pagedlg_title_crop"),
      setting_(std::make_unique<YSCropPagesSetting>())
{
  formatter_ = new YSFloatFormatter(this);
  auto* top = new QHBoxLayout;
  preview_ = new YSCropPreviewView;
  top->addWidget(preview_);
  auto* column = new QVBoxLayout;

  popupUnit_ = new KeyboardNavigationComboBox;
  popupUnit_->setObjectName(QStringLiteral("popupUnit"));
  for (const char* key : {"generic_unit_points", "generic_unit_millimeters",
                          "generic_unit_centimeters", "generic_unit_inchs"})
    popupUnit_->addItem(localized(key));
  auto* unitRow = new QFormLayout;
  unitRow->addRow(label("pagedlg_crop_unit"), popupUnit_);
  column->addLayout(unitRow);

  auto* grid = new QGridLayout;
  const char* const labels[] = {"pagedlg_crop_left", "pagedlg_crop_top", "pagedlg_crop_right",
                                "pagedlg_crop_bottom"};
  const char* const names[] = {"Left", "Top", "Right", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    auto* edit = textField(qPrintable(QStringLiteral("edit") + QLatin1String(names[i])), 70);
    edit->setValidator(formatter_);
    auto* spin = new QDoubleSpinBox;
    spin->setObjectName(QStringLiteral("spin") + QLatin1String(names[i]));
    spin->setRange(0, FLT_MAX);
    spin->setSingleStep(1);
    spin->setDecimals(2);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setFixedWidth(18);
    auto* unit = new QLabel;
    unit->setObjectName(QStringLiteral("labelUnit") + QLatin1String(names[i]));
    grid->addWidget(label(labels[i]), i, 0);
    grid->addWidget(edit, i, 1);
    grid->addWidget(spin, i, 2);
    grid->addWidget(unit, i, 3);
    edits_[size_t(i)] = edit;
    spins_[size_t(i)] = spin;
    unitLabels_[size_t(i)] = unit;
    connect(edit, &QLineEdit::editingFinished, this,
            [this, i, edit] { normalizeMargin(i, edit->text().toDouble()); });
    connect(spin, &QDoubleSpinBox::valueChanged, this,
            [this, i](double value) { normalizeMargin(i, value); });
  }
  column->addLayout(grid);

  checkRemoveWhiteMargins_ = new KeyboardNavigationButton(localized("pagedlg_crop_remove_white"),
                                                          KeyboardNavigationButton::SwitchButton);
  checkRemoveWhiteMargins_->setObjectName(QStringLiteral("checkRemoveWhiteMargins"));
  column->addWidget(checkRemoveWhiteMargins_);
  connect(checkRemoveWhiteMargins_, &QAbstractButton::clicked, this,
          &YSCropPagesWindowController::checkClicked);
  auto* buttons = new QHBoxLayout;
  btnSetToZero_ = new KeyboardNavigationButton(localized("pagedlg_crop_set_zero"));
  btnSetToZero_->setObjectName(QStringLiteral("btnSetToZero"));
  btnRevertToSelection_ = new KeyboardNavigationButton(localized("pagedlg_crop_revert"));
  btnRevertToSelection_->setObjectName(QStringLiteral("btnRevertToSelection"));
  buttons->addWidget(btnSetToZero_);
  buttons->addWidget(btnRevertToSelection_);
  column->addLayout(buttons);
  connect(btnSetToZero_, &QAbstractButton::clicked, this,
          &YSCropPagesWindowController::setToZeroClicked);
  connect(btnRevertToSelection_, &QAbstractButton::clicked, this,
          &YSCropPagesWindowController::revertToSelectionClicked);
  labelDescription_ = new QLabel;
  labelDescription_->setObjectName(QStringLiteral("labelDescription"));
  column->addWidget(labelDescription_);
  column->addStretch(1);
  top->addLayout(column);
  content()->addLayout(top);

  addPageRangeGroup(true);
  // The selected-pages choice is the live selection; there is no list, so
  // its title says what it takes.
  radioSelected()->setText(localized("pagedlg_radio_selected"));
  editSelected()->hide();
  popupEvenOdd_ = new KeyboardNavigationComboBox;
  popupEvenOdd_->setObjectName(QStringLiteral("popupEvenOdd"));
  for (const char* key :
       {"pagedlg_rotate_allpages", "pagedlg_rotate_evenpages", "pagedlg_rotate_oddpages"})
    popupEvenOdd_->addItem(localized(key));
  auto* filters = new QFormLayout;
  filters->addRow(label("pagedlg_label_crop"), popupEvenOdd_);
  content()->addLayout(filters);
  finishLayout();

  // Controls follow the setting; Qt has no bindings.
  connect(setting_.get(), &YSCropPagesSetting::marginsChanged, this,
          &YSCropPagesWindowController::showSetting);
  connect(setting_.get(), &YSCropPagesSetting::unitChanged, this,
          &YSCropPagesWindowController::showSetting);
  // activated fires for the user's choice only, so setting the index below doesn't call
  // unitChosen.
  connect(popupUnit_, &QComboBox::activated, this, &YSCropPagesWindowController::unitChosen);
  connect(preview_, &YSCropPreviewView::marginsDragged, this,
          &YSCropPagesWindowController::updateMargins);
  // setting_ took its unit before anything was connected, so the pop-up and the fields are filled
  // once by hand.
  popupUnit_->setCurrentIndex(itemOfUnit(setting_->unit()));
  showSetting();
}

YSCropPagesWindowController::~YSCropPagesWindowController() = default;

void YSCropPagesWindowController::showSetting()
{
  for (int i = 0; i < 4; ++i) {
    const double value = setting_->margin(i);
    edits_[size_t(i)]->setText(QString::number(value, 'f', 2));
    // setValue would otherwise emit valueChanged and feed the value, rounded to two decimals, back
    // through normalizeMargin: 0.3333 inches would turn into 0.33.
    const QSignalBlocker block(spins_[size_t(i)]);
    spins_[size_t(i)]->setValue(value);
    unitLabels_[size_t(i)]->setText(setting_->unitStr());
  }
}

int64_t YSCropPagesWindowController::runModal(DVDoc doc)
{
  const int64_t result = YSPageDialogController::runModal(doc);
  if (doc)
    closeCropDrawing();
  return result;
}

void YSCropPagesWindowController::closeCropDrawing()
{
  _t_DVTool* crop = DVAppGetToolByName(DUAtomFromString("Crop"));
  // While the crop tool is active, the rectangle and its drawing stay for the tool. The null test
  // keeps a missing tool from matching when no tool is active.
  if (crop && DVAppGetActiveTool() == crop)
    return;
  ClearCropRect();
  UnregisterCropDrawing();
}

void YSCropPagesWindowController::resetControls()
{
  YSPageDialogController::resetControls();
  // setChecked doesn't emit clicked, so checkClicked won't run and the margin controls are enabled
  // here instead.
  checkRemoveWhiteMargins_->setChecked(false);
  enableMargin(true);
}

// The rotation isn't normalised here. shownWidth and shownHeight swap the sides for exactly 90 and
// 270, so pass 0, 90, 180 or 270.
void YSCropPagesWindowController::setSamplePage(const _t_DUFixedRect& mediaBox, int16_t rotate)
{
  mediaBox_ = mediaBox;
  rotate_ = rotate;
}

void YSCropPagesWindowController::initDialog()
{
  RegisterCropDrawing();
  DVPageView view = DVDocGetPageView(doc());
  curPage_ = view ? std::max(0, DVPageViewGetPageNum(view)) : 0;
  numOfPages_ = pageCount();
  const int32_t n = numOfPages_;
  // The range fields start with the whole document, then narrow to the selection's first and last
  // entries. A selection in the page organiser comes before one in the thumbnails, and only the
  // latter also moves the sample page to its first entry.
  int32_t first = 0, last = n - 1;
  const std::vector<int32_t> organizer = GetOrganizerSelection(doc());
  const YSThumbSelectionData* thumbs = GetThumbSelection(doc());
  if (!organizer.empty()) {
    first = organizer.front();
    last = organizer.back();
  } else if (thumbs && !thumbs->empty()) {
    first = thumbs->front();
    last = thumbs->back();
    curPage_ = first;
  }
  const bool selected = !organizer.empty() || (thumbs && !thumbs->empty());
  radioSelected()->setEnabled(selected);
  (selected ? radioSelected() : radioAllPages())->setChecked(true);
  makePageLabels();

  _t_DUFixedRect media{}, crop{}, bbox{};
  int16_t ownRotate = 0;
  CallInEngineFrame([&] {
    YSAcquiredPage held(pdDoc(), curPage_);
    DDPageGetMediaBox(held.get(), &media);
    DDPageGetCropBox(held.get(), &crop);
    DDPageGetBBox(held.get(), &bbox);
    ownRotate = DDPageGetRotate(held.get());
  });
  const int16_t viewRotate = view ? DVPageViewGetRotate(view) : 0;
  preview_->setPreviewPage(pdDoc(), curPage_, viewRotate);
  // The turn seen on screen is the view's plus the page's own: 270 and 180 make 450, kept as 90.
  // This and mediaBox_ must be set before setMarginRect, which uses both.
  rotate_ = static_cast<int16_t>(normalTurn(viewRotate + ownRotate));
  mediaBox_ = media;
  marginBBox_ = GetMarginRect(&media, &bbox);
  // The rectangle in g_CropData counts only if it belongs to this view and page and isn't empty;
  // otherwise the page's crop box gives the starting margins.
  const bool toolRect = g_CropData.pageView && g_CropData.pageView == view &&
                        g_CropData.pageNum == curPage_ && !IsCropBoxEmpty(g_CropData.cropRect);
  marginSelection_ = GetMarginRect(&media, toolRect ? &g_CropData.cropRect : &crop);
  setMarginRect(marginSelection_);

  editFrom()->setText(pageLabels()->getLabelText(first));
  editTo()->setText(pageLabels()->getLabelText(last));
  labelCount()->setText(pageLabels()->getLastPageLabelText(n - 1));
  enableRange(false);
  enableSelected(false);
  popupEvenOdd_->setCurrentIndex(kEveryPage);
  // With one page, or the current page alone, there is nothing to filter; cropPages reads a
  // disabled pop-up as every page.
  popupEvenOdd_->setEnabled(n >= 2 && !radioCurPage()->isChecked());
}

void YSCropPagesWindowController::radioClicked(QObject*)
{
  enableRange(radioRange()->isChecked());
  popupEvenOdd_->setEnabled(numOfPages_ >= 2 && !radioCurPage()->isChecked());
}

void YSCropPagesWindowController::unitChosen(int index)
{
  const int32_t unit = unitOfItem(index);
  if (unit == setting_->unit())
    return;
  // The signals refresh the fields, and the crop rectangles stay put because the margins keep
  // their size; only the description is left to update.
  setting_->setUnit(unit);
  updateDescription();
}

void YSCropPagesWindowController::enableMargin(bool enable)
{
  for (size_t i = 0; i < 4; ++i) {
    edits_[i]->setEnabled(enable);
    spins_[i]->setEnabled(enable);
  }
  btnSetToZero_->setEnabled(enable);
  btnRevertToSelection_->setEnabled(enable);
  preview_->enableDrag(enable);
}

void YSCropPagesWindowController::checkClicked()
{
  if (checkRemoveWhiteMargins_->isChecked()) {
    // Saved before setMarginRect overwrites them with the content margins.
    gRemembered = {unitTypeOf(*setting_), setting_->margins()};
    setMarginRect(marginBBox_);
    enableMargin(false);
    return;
  }
  // Converts from the unit in use when the switch went on: 1 inch comes back as 72 if the unit is
  // now points.
  const int32_t to = unitTypeOf(*setting_);
  const YSMargins& m = gRemembered.margins;
  const int32_t from = gRemembered.unitType;
  setting_->setMargins({ConvertDimensions(from, to, m.left), ConvertDimensions(from, to, m.top),
                        ConvertDimensions(from, to, m.right),
                        ConvertDimensions(from, to, m.bottom)});
  updatePreviewCropBox();
  updatePageViewCropBox();
  updateDescription();
  enableMargin(true);
}

void YSCropPagesWindowController::setToZeroClicked()
{
  setting_->setMargins({});
  updatePreviewCropBox();
  updatePageViewCropBox();
  updateDescription();
}

void YSCropPagesWindowController::revertToSelectionClicked()
{
  // marginSelection_ is kept in page space, so it goes through setMarginRect to take on the
  // current turn and unit.
  setMarginRect(marginSelection_);
}

double YSCropPagesWindowController::shownWidth() const
{
  // A quarter turn swaps the sides: a 612 by 792 point page turned by 90 is shown 792 wide, and
  // shownHeight gives 612.
  const bool turned = rotate_ == 90 || rotate_ == 270;
  const DUFixed w = turned ? mediaBox_.top - mediaBox_.bottom : mediaBox_.right - mediaBox_.left;
  return ConvertDimensions(0, unitTypeOf(*setting_), DUFixedToFloat(w));
}

double YSCropPagesWindowController::shownHeight() const
{
  const bool turned = rotate_ == 90 || rotate_ == 270;
  const DUFixed h = turned ? mediaBox_.right - mediaBox_.left : mediaBox_.top - mediaBox_.bottom;
  return ConvertDimensions(0, unitTypeOf(*setting_), DUFixedToFloat(h));
}

void YSCropPagesWindowController::normalizeMargin(int index, double value)
{
  if (index < 0 || index > 3)
    return;
  value = std::max(0.0, value);
  const int32_t type = unitTypeOf(*setting_);
  // Left and right have even indexes and are measured against the width; (index + 2) % 4 is the
  // opposite side, pairing 0 with 2 and 1 with 3. The comparison is in points, so the gap of 1
  // below is one point whatever the unit.
  const double extent = ConvertDimensions(type, 0, index % 2 == 0 ? shownWidth() : shownHeight());
  const double opposite = ConvertDimensions(type, 0, setting_->margin((index + 2) % 4));
  // A margin that would meet the opposite one is cut: with 612 wide and 100 on the right, 600 on
  // the left becomes 612 - 100 - 1 = 511. If the opposite margin leaves less than a point, the
  // result is 0.
  if (ConvertDimensions(type, 0, value) + opposite >= extent)
    value = ConvertDimensions(0, type, std::max(0.0, extent - opposite - 1));
  setting_->setMargin(index, value);
  // setMargin signals nothing when the clamped value equals the old one, yet the field still holds
  // what was typed, say -5 over a margin of 0; this puts 0.00 back.
  showSetting();
  updatePreviewCropBox();
  updatePageViewCropBox();
  updateDescription();
}

void YSCropPagesWindowController::setMarginRect(const _t_DUFixedRect& margins)
{
  // Units first, then the turn. For a turn other than 0, 90, 180 or 270 the setting keeps its
  // margins, and the rectangles are drawn from those.
  const YSMargins page = fromPoints(YSMarginsFromFixed(margins), unitTypeOf(*setting_));
  YSMargins shown;
  if (YSMarginsShownAt(page, rotate_, &shown))
    setting_->setMargins(shown);
  updatePreviewCropBox();
  updatePageViewCropBox();
  updateDescription();
}

_t_DUFixedRect YSCropPagesWindowController::getMarginRect() const
{
  DVPageView view = doc() ? DVDocGetPageView(doc()) : nullptr;
  // Only the view's turn is undone. rotate_ also holds the sample page's own rotation, which stays
  // out because the result goes to pages that may be rotated differently.
  const int32_t viewTurn = view ? normalTurn(DVPageViewGetRotate(view)) : 0;
  const YSMargins points = toPoints(setting_->margins(), unitTypeOf(*setting_));
  return YSMarginsToFixed(YSMarginsOfPage(points, viewTurn));
}

void YSCropPagesWindowController::updatePreviewCropBox()
{
  const QRectF p = preview_->getPageRect();
  const double w = shownWidth(), h = shownHeight();
  if (p.isEmpty() || w <= 0 || h <= 0)
    return;
  const YSMargins& m = setting_->margins();
  QRectF c;
  // Each margin becomes a fraction of the shown page: 61.2 of 612 points in a preview page 200
  // wide moves the left edge in by 20. Qt's y grows downwards, so the top margin is added.
  c.setLeft(p.left() + m.left / w * p.width());
  c.setRight(p.right() - m.right / w * p.width());
  c.setTop(p.top() + m.top / h * p.height());
  c.setBottom(p.bottom() - m.bottom / h * p.height());
  preview_->setCropRect(c);
}

// Inverse of updatePreviewCropBox: 20 of 200 in the preview on a page 612 points wide gives 61.2.
// The preview's rectangle isn't set again, since it is the source.
void YSCropPagesWindowController::updateMargins()
{
  const QRectF p = preview_->getPageRect();
  const QRectF c = preview_->getCropRect();
  if (p.isEmpty() || c.isEmpty())
    return;
  const double w = shownWidth(), h = shownHeight();
  setting_->setMargins({(c.left() - p.left()) * w / p.width(), (c.top() - p.top()) * h / p.height(),
                        (p.right() - c.right()) * w / p.width(),
                        (p.bottom() - c.bottom()) * h / p.height()});
  updatePageViewCropBox();
  updateDescription();
}

void YSCropPagesWindowController::updatePageViewCropBox()
{
  DVPageView view = doc() ? DVDocGetPageView(doc()) : nullptr;
  if (!view)
    return;
  // The full turn is undone here, unlike in getMarginRect, because the rectangle is drawn on the
  // sample page itself. Anything but 0, 90 and 180 counts as 270.
  const int32_t turn = rotate_ == 0 || rotate_ == 90 || rotate_ == 180 ? rotate_ : 270;
  const YSMargins page =
      YSMarginsOfPage(toPoints(setting_->margins(), unitTypeOf(*setting_)), turn);
  const _t_DUFixedRect m = YSMarginsToFixed(page);
  // Page space grows upwards, so the top margin is subtracted and the bottom one added.
  const _t_DUFixedRect rect{mediaBox_.left + m.left, mediaBox_.top - m.top,
                            mediaBox_.right - m.right, mediaBox_.bottom + m.bottom};
  CropRect(view, curPage_, rect);
}

void YSCropPagesWindowController::updateDescription()
{
  const YSMargins& m = setting_->margins();
  const QString unit = setting_->unitStr();
  labelDescription_->setText(
      localized("thumbnail_crop_size") +
      QStringLiteral("%1 %2 x %3 %4")
          .arg(QString::number(shownWidth() - m.left - m.right, 'f', 2), unit,
               QString::number(shownHeight() - m.top - m.bottom, 'f', 2), unit));
}

// Fills chosen_, as a run from start or as a list, for operate to use. Only the typed range can
// make it return false; an empty selection still returns true.
bool YSCropPagesWindowController::validate()
{
  chosen_ = YSPageSet{};
  if (radioCurPage()->isChecked()) {
    chosen_.start = curPage_;
    chosen_.count = 1;
  } else if (radioAllPages()->isChecked()) {
    chosen_.start = 0;
    chosen_.count = numOfPages_;
  } else if (radioRange()->isChecked()) {
    return readPageSet(&chosen_);
  } else if (radioSelected()->isChecked()) {
    // Read afresh, with the organiser before the thumbnails as in initDialog.
    std::vector<int32_t> pages = GetOrganizerSelection(doc());
    if (pages.empty()) {
      if (const YSThumbSelectionData* thumbs = GetThumbSelection(doc()))
        pages = *thumbs;
    }
    if (!pages.empty()) {
      chosen_.list = YSPageList(static_cast<int32_t>(pages.size()));
      if (int32_t* out = chosen_.list.data()) {
        std::copy(pages.begin(), pages.end(), out);
        chosen_.count = static_cast<int32_t>(pages.size());
      }
    }
  }
  return true;
}

void YSCropPagesWindowController::operate()
{
  cropPages(chosen_.start, chosen_.list.data(), chosen_.count);
}

void YSCropPagesWindowController::cropPages(int32_t start, const int32_t* list, int32_t count)
{
  if ((start < 0 && !list) || count <= 0)
    return;
  const int evenOdd = popupEvenOdd_->isEnabled() ? std::max(0, popupEvenOdd_->currentIndex()) : 0;
  std::vector<int32_t> pages;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t page = list ? list[i] : start + i;
    // Page indexes start at 0, so even-numbered pages have odd indexes: from five pages,
    // kEvenPages keeps indexes 1 and 3, which are pages 2 and 4.
    if ((evenOdd == kEvenPages && page % 2 == 0) || (evenOdd == kOddPages && page % 2 != 0))
      continue;
    pages.push_back(page);
  }
  // The filter can empty a valid choice, such as even pages out of page 1 alone.
  if (pages.empty()) {
    AVAlertNoteString(localized("error_invalid_page_range"));
    return;
  }
  const bool contentBox = checkRemoveWhiteMargins_->isChecked();
  const _t_DUFixedRect margins = getMarginRect();
  const DUFixed values[] = {margins.left, margins.top, margins.right, margins.bottom};
  // With white margins removed, no values go along: those on display come from the sample page's
  // content, and other pages have their own.
  CropPages(doc(), pages.data(), static_cast<int32_t>(pages.size()), contentBox,
            contentBox ? nullptr : values);
}
