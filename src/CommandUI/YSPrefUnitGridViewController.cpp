/*
 * Edits the grid's four dimensions, its subdivisions and three colours, with the dimensions shown
 * in a unit the user picks. Each number lives in three places: the text field, the stepper beside
 * it and a working value in the controller. Leaving a field checks its text and copies it to the
 * other two, a stepper click copies the other way, and a change of unit converts the working
 * values and limits and refills the controls. Nothing reaches the preferences before updateData,
 * which reads the fields themselves and expects checkData to have accepted them.
 */
#include "CommandUI/YSPrefUnitGridViewController.h"

#include "CommandUI/YSPrefControls.h"
#include "Common/ColorConv.h"
#include "Common/NSStringUtil.h"
#include "Common/UnitConv.h"
#include "Common/UnitString.h"
#include "Common/YSColorButton.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/RangeCheck.h"
#include "DVAPI/YSDVPrefs.h"
#include "UIDocView/PageViewRefresh.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <folvane/types.h>

#include <cmath>

namespace {

// The dimension preferences are fixed-point integers with 16 fractional bits, so 65536 stands for
// 1.0.
constexpr double kFixedOne = 65536.0;
constexpr double kSizeMinPoints = 1;
constexpr double kSizeMaxPoints = 1000;
constexpr double kOffsetMinPoints = 0;
constexpr double kOffsetMaxPoints = 1000;
constexpr int kDecimals = 3;
// Indexed by Dimension, so the order must stay width, height, left offset, top offset.
constexpr int32_t kNumbers[] = {kDVPrefGridWidth, kDVPrefGridHeight, kDVPrefGridHOffset,
                                kDVPrefGridVOffset};

QString format(double value)
{
  return NSStringFormatFloatEx(kDecimals, value);
}

double fixedToDouble(intptr_t value)
{
  // The cast keeps the low 32 bits with their sign: 98304 gives 1.5.
  return static_cast<int32_t>(value) / kFixedOne;
}

intptr_t doubleToFixed(double value)
{
  // Rounds to the nearest step instead of cutting off: 0.1 is 6553.6 steps and is stored as 6554.
  return static_cast<intptr_t>(std::lround(value * kFixedOne));
}

QColor colorPref(int32_t number)
{
  // A colour preference travels as the address of a colour structure cast to an integer, not as
  // the colour itself.
  return NSColorFromPDColor(reinterpret_cast<const _t_DDColorValue*>(DVAppGetPreference(number)));
}

void setColorPref(int32_t number, const QColor& color)
{
  _t_DDColorValue value{};
  NSColorToPDColor(color, &value);
  DVAppSetPreference(number, reinterpret_cast<intptr_t>(&value));
}

// Searches kItemUnits backwards, from unit to pop-up item: unit 3 is found at item 2. A unit
// outside the table gives -1.
int itemOfUnit(int32_t unit)
{
  for (int item = 0; item < 4; ++item) {
    if (YSPrefUnitGridViewController::kItemUnits[item] == unit)
      return item;
  }
  return -1;
}

// A spin box standing in for a stepper: its arrows alone; the field beside
// it shows the value.
void stepperLook(QAbstractSpinBox* spin)
{
  spin->setFixedWidth(20);
  // Clicking the arrows leaves the focus in the text field, so it does not set off the check made
  // when a field is left.
  spin->setFocusPolicy(Qt::NoFocus);
  spin->setFrame(false);
  QPalette palette = spin->palette();
  // The spin box still draws its number and background, so both are made invisible.
  palette.setColor(QPalette::Text, Qt::transparent);
  palette.setColor(QPalette::Base, Qt::transparent);
  spin->setPalette(palette);
}

YSColorButton* colorButton(const char* name)
{
  auto* button = new YSColorButton;
  button->setObjectName(QLatin1String(name));
  button->setFixedSize(44, 22);
  return button;
}

} // namespace

YSPrefUnitGridViewController::YSPrefUnitGridViewController()
{
  viewDidLoad();
}

QWidget* YSPrefUnitGridViewController::view()
{
  return view_;
}

void YSPrefUnitGridViewController::viewDidLoad()
{
  view_ = new QWidget;
  view_->setObjectName(QStringLiteral("YSPrefUnitGridViewController"));
  popupUnit_ = new QComboBox;
  popupUnit_->setObjectName(QStringLiteral("popupUnit"));
  for (const char* key : {"generic_unit_points", "generic_unit_inchs", "generic_unit_centimeters",
                          "generic_unit_millimeters"})
    popupUnit_->addItem(YSPrefText(key));
  // The layout's own choice.
  popupUnit_->setCurrentIndex(0);

  // Rows follow Dimension: field name, stepper name, label key.
  static const char* const kNames[kDimensionCount][3] = {
      {"editGridWidth", "spinGridWidth", "prefs_grid_width"},
      {"editGridHeight", "spinGridHeight", "prefs_grid_height"},
      {"editGridOffsetLeft", "spinGridOffsetLeft", "prefs_grid_offset_left"},
      {"editGridOffsetTop", "spinGridOffsetTop", "prefs_grid_offset_top"},
  };
  auto* grid = new QGridLayout;
  for (int i = 0; i < kDimensionCount; ++i) {
    edits_[i] = new QLineEdit;
    edits_[i]->setObjectName(QLatin1String(kNames[i][0]));
    edits_[i]->setFixedWidth(80);
    spins_[i] = new QDoubleSpinBox;
    spins_[i]->setObjectName(QLatin1String(kNames[i][1]));
    // Finer than the three decimals of the fields, because converted limits can be small: 1 point
    // is about 0.013889 inches.
    spins_[i]->setDecimals(6);
    stepperLook(spins_[i]);
    labelUnits_[i] = new QLabel;
    grid->addWidget(new QLabel(YSPrefText(kNames[i][2])), i, 0);
    grid->addWidget(edits_[i], i, 1);
    grid->addWidget(spins_[i], i, 2);
    grid->addWidget(labelUnits_[i], i, 3);
    // valueChanged also fires when code sets the value or range, so code that fills a stepper
    // blocks its signals first.
    connect(spins_[i], &QDoubleSpinBox::valueChanged, this, [this, i] { stepperClicked(i); });
  }
  editSubdivisions_ = new QLineEdit;
  editSubdivisions_->setObjectName(QStringLiteral("editSubdivisions"));
  editSubdivisions_->setFixedWidth(80);
  spinSubdivisions_ = new QSpinBox;
  spinSubdivisions_->setObjectName(QStringLiteral("spinSubdivisions"));
  stepperLook(spinSubdivisions_);
  grid->addWidget(new QLabel(YSPrefText("prefs_grid_subdivisions")), kDimensionCount, 0);
  grid->addWidget(editSubdivisions_, kDimensionCount, 1);
  grid->addWidget(spinSubdivisions_, kDimensionCount, 2);
  connect(spinSubdivisions_, &QSpinBox::valueChanged, this,
          [this] { subdivisionsStepperClicked(); });

  btnGridLineColor_ = colorButton("btnGridLineColor");
  btnGridLineMinorColor_ = colorButton("btnGridLineMinorColor");
  btnGuideColor_ = colorButton("btnGuideColor");
  // The colour rows start below the four dimensions and the subdivisions.
  int row = kDimensionCount + 1;
  for (auto [key, button] : {std::pair{"prefs_grid_line_color", btnGridLineColor_},
                             std::pair{"prefs_grid_minor_color", btnGridLineMinorColor_},
                             std::pair{"prefs_grid_guide_color", btnGuideColor_}}) {
    grid->addWidget(new QLabel(YSPrefText(key)), row, 0);
    grid->addWidget(button, row++, 1);
    connect(button, &YSColorButton::colorAction, button, qOverload<>(&QWidget::update));
  }

  auto* layout = new QVBoxLayout(view_);
  layout->setContentsMargins(10, 10, 10, 10);
  auto* unitRow = new QHBoxLayout;
  unitRow->addWidget(new QLabel(YSPrefText("prefs_grid_unit")));
  unitRow->addWidget(popupUnit_);
  unitRow->addStretch(1);
  layout->addLayout(unitRow);
  layout->addLayout(grid);
  layout->addStretch(1);
  // activated reports only the user's choice, so the setCurrentIndex calls made here convert
  // nothing.
  connect(popupUnit_, &QComboBox::activated, this, [this] { popupButtonClicked(); });

  // The controller judges every field as it is left.
  for (QLineEdit* edit : edits_)
    edit->installEventFilter(this);
  editSubdivisions_->installEventFilter(this);

  // The preferences hold points, so the page is first filled as points, and setUnit then converts
  // it to the stored unit. The controls must be filled before that call, because setUnit returns
  // at once when the stored unit is also 0.
  unit_ = 0;
  unitStr_ = GetUnitString(0);
  for (int i = 0; i < kDimensionCount; ++i)
    values_[i] = fixedToDouble(DVAppGetPreference(kNumbers[i]));
  gridMinSize_ = kSizeMinPoints;
  gridMaxSize_ = kSizeMaxPoints;
  gridMinOffset_ = kOffsetMinPoints;
  gridMaxOffset_ = kOffsetMaxPoints;
  updateGridControls();
  updateStepperIncrement();
  const auto storedUnit = static_cast<int32_t>(DVAppGetPreference(kDVPrefPageUnits));
  setUnit(storedUnit);
  const int item = itemOfUnit(storedUnit);
  if (item >= 0)
    popupUnit_->setCurrentIndex(item);

  subdivisions_ = static_cast<int32_t>(DVAppGetPreference(kDVPrefGridSubdivisions));
  {
    // A new spin box holds 0, so setRange lifts it to 1. Unblocked, that change would run
    // subdivisionsStepperClicked and replace the loaded count with 1 before setValue uses it.
    const QSignalBlocker blocker(spinSubdivisions_);
    spinSubdivisions_->setRange(kSubdivisionsMin, kSubdivisionsMax);
    spinSubdivisions_->setSingleStep(1);
    spinSubdivisions_->setValue(subdivisions_);
  }
  editSubdivisions_->setText(QString::number(subdivisions_));

  btnGridLineColor_->setColor(0, colorPref(kDVPrefGridColor));
  btnGridLineMinorColor_->setColor(0, colorPref(kDVPrefGridMinorColor));
  btnGuideColor_->setColor(0, YSDVPrefs::shared().clrGuides);
}

double YSPrefUnitGridViewController::minimum(int dimension) const
{
  // Relies on width and height coming before the offsets in Dimension.
  return dimension <= kHeight ? gridMinSize_ : gridMinOffset_;
}

double YSPrefUnitGridViewController::maximum(int dimension) const
{
  return dimension <= kHeight ? gridMaxSize_ : gridMaxOffset_;
}

int YSPrefUnitGridViewController::dimensionOf(const QLineEdit* field) const
{
  for (int i = 0; i < kDimensionCount; ++i) {
    if (edits_[i] == field)
      return i;
  }
  return -1;
}

void YSPrefUnitGridViewController::setUnit(int32_t unit)
{
  if (unit == unit_)
    return;
  // A value being typed counts before it is converted.
  for (int i = 0; i < kDimensionCount; ++i) {
    // setText clears the modified mark, so a marked field holds typing that has not been taken
    // over yet.
    if (!edits_[i]->hasFocus() && !edits_[i]->isModified())
      continue;
    bool ok = false;
    const double typed = edits_[i]->text().toDouble(&ok);
    // The limits are still in the old unit here, as the typed text is, so this must run before
    // they are converted. Text that is no number or lies outside them leaves the last accepted
    // value. With 2 typed in inches, a change to points gives 144.
    if (ok && typed >= minimum(i) && typed <= maximum(i))
      values_[i] = typed;
    break;
  }
  // Taken before unit_ is overwritten below.
  const int32_t from = UnitTypeFromPageUnitsType(unit_);
  const int32_t to = UnitTypeFromPageUnitsType(unit);
  unit_ = unit;
  unitStr_ = GetUnitString(unit);
  for (double& value : values_)
    value = ConvertDimensions(from, to, value);
  // Limits are converted from the constants in points each time, so rounding does not build up
  // over repeated changes of unit.
  gridMinSize_ = ConvertDimensions(0, to, kSizeMinPoints);
  gridMaxSize_ = ConvertDimensions(0, to, kSizeMaxPoints);
  gridMinOffset_ = ConvertDimensions(0, to, kOffsetMinPoints);
  gridMaxOffset_ = ConvertDimensions(0, to, kOffsetMaxPoints);
  updateGridControls();
  updateStepperIncrement();
}

void YSPrefUnitGridViewController::popupButtonClicked()
{
  const int item = popupUnit_->currentIndex();
  // Item 0, and the -1 of a pop-up without a choice, both mean points.
  setUnit(item >= 1 && item <= 3 ? kItemUnits[item] : 0);
}

void YSPrefUnitGridViewController::updateGridControls()
{
  for (int i = 0; i < kDimensionCount; ++i) {
    // Only the text is rounded; the working value keeps its full precision for the next
    // conversion.
    edits_[i]->setText(format(values_[i]));
    // Without the blocker, setRange would damage the working value. Going from 72 points to
    // inches, the value is 1 but the stepper still holds 72; the new maximum of about 13.889 would
    // cut it to that, and stepperClicked would store the result before setValue runs.
    const QSignalBlocker blocker(spins_[i]);
    spins_[i]->setRange(minimum(i), maximum(i));
    spins_[i]->setValue(values_[i]);
  }
  for (QLabel* label : labelUnits_) {
    if (label)
      label->setText(unitStr_);
  }
}

void YSPrefUnitGridViewController::updateStepperIncrement()
{
  // Inches and centimetres step by a tenth, points and millimetres by one.
  const double step = unit_ == 1 || unit_ == 3 ? 0.1 : 1;
  for (QDoubleSpinBox* spin : spins_)
    spin->setSingleStep(step);
}

void YSPrefUnitGridViewController::refuse(QLineEdit* field, const QString& lastAccepted)
{
  // This also clears the modified mark, so the field can be left without another check unless the
  // user types again.
  field->setText(lastAccepted);
  field->selectAll();
}

bool YSPrefUnitGridViewController::checkDimension(int dimension)
{
  // Judges the text against the limits in the current unit. Accepting changes nothing here;
  // textDidEndEditing takes the value over.
  if (CheckDoubleRange(edits_[dimension]->text(), kDecimals, minimum(dimension),
                       maximum(dimension)))
    return true;
  refuse(edits_[dimension], format(values_[dimension]));
  return false;
}

bool YSPrefUnitGridViewController::checkSubdivisions()
{
  if (CheckIntegerRange(editSubdivisions_->text(), kSubdivisionsMin, kSubdivisionsMax))
    return true;
  refuse(editSubdivisions_, QString::number(subdivisions_));
  return false;
}

bool YSPrefUnitGridViewController::textShouldEndEditing(QLineEdit* field)
{
  const int dimension = dimensionOf(field);
  if (dimension >= 0)
    return checkDimension(dimension);
  if (field == editSubdivisions_)
    return checkSubdivisions();
  return true;
}

void YSPrefUnitGridViewController::textDidEndEditing(QLineEdit* field)
{
  const int dimension = dimensionOf(field);
  if (dimension >= 0) {
    values_[dimension] = field->text().toDouble();
    field->setText(format(values_[dimension]));
    // The stepper follows the field without reporting back, since stepperClicked would write its
    // six-decimal value over the working one.
    const QSignalBlocker blocker(spins_[dimension]);
    spins_[dimension]->setValue(values_[dimension]);
  } else if (field == editSubdivisions_) {
    subdivisions_ = field->text().toInt();
    field->setText(QString::number(subdivisions_));
    const QSignalBlocker blocker(spinSubdivisions_);
    spinSubdivisions_->setValue(subdivisions_);
  }
}

bool YSPrefUnitGridViewController::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() == QEvent::FocusOut) {
    // The filter is installed on line edits only, which makes this cast valid.
    auto* field = static_cast<QLineEdit*>(watched);
    // Another window or a pop-up taking the focus leaves nothing.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Typing keeps its modified mark when the window or a pop-up takes the focus, so it is still
    // judged when the field is really left.
    if (!field->isModified() || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason)
      return false;
    if (textShouldEndEditing(field)) {
      textDidEndEditing(field);
    } else {
      // The focus is already moving: take it back once it has.
      QPointer<QLineEdit> guard(field);
      // The zero delay runs this after the current focus change is done. Having the field as
      // context cancels the call if the field is destroyed first.
      QTimer::singleShot(0, field, [guard] {
        if (guard) {
          guard->setFocus();
          guard->selectAll();
        }
      });
    }
  }
  // The event is passed on in each case, so the line edit still does its own focus handling.
  return false;
}

void YSPrefUnitGridViewController::stepperClicked(int dimension)
{
  // Setting the text also clears the modified mark, so a stepped value is not checked again on
  // leaving; the stepper's range has already bounded it.
  values_[dimension] = spins_[dimension]->value();
  edits_[dimension]->setText(format(values_[dimension]));
}

void YSPrefUnitGridViewController::subdivisionsStepperClicked()
{
  subdivisions_ = spinSubdivisions_->value();
  editSubdivisions_->setText(QString::number(subdivisions_));
}

// Checks the texts again, because a field that still has the focus has not passed through
// eventFilter.
bool YSPrefUnitGridViewController::checkData()
{
  for (int i = 0; i < kDimensionCount; ++i) {
    if (!checkDimension(i)) {
      edits_[i]->setFocus();
      return false;
    }
  }
  if (!checkSubdivisions()) {
    editSubdivisions_->setFocus();
    return false;
  }
  return true;
}

bool YSPrefUnitGridViewController::updateData()
{
  const int item = popupUnit_->currentIndex();
  const int32_t unit = item >= 1 && item <= 3 ? kItemUnits[item] : 0;
  DVAppSetPreference(kDVPrefPageUnits, unit);
  const int32_t unitType = UnitTypeFromPageUnitsType(unit);
  for (int i = 0; i < kDimensionCount; ++i) {
    // Reads the text, not the working value, so an entry still being typed is stored too. For
    // example, 0.5 inches becomes 36 points, stored as 2359296.
    const double points = ConvertDimensions(unitType, 0, edits_[i]->text().toDouble());
    DVAppSetPreference(kNumbers[i], doubleToFixed(points));
  }
  DVAppSetPreference(kDVPrefGridSubdivisions, editSubdivisions_->text().toInt());
  setColorPref(kDVPrefGridColor, btnGridLineColor_->color());
  setColorPref(kDVPrefGridMinorColor, btnGridLineMinorColor_->color());
  YSDVPrefs& prefs = YSDVPrefs::shared();
  // The page views are refreshed only when the guide colour really differs.
  if (btnGuideColor_->color() != prefs.clrGuides) {
    prefs.clrGuides = btnGuideColor_->color();
    UpdateAllPageViewGrid();
  }
  return true;
}
