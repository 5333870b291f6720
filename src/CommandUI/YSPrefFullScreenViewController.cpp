/*
 * Edits full screen behaviour, keeping most values in numbered preferences and the navigation
 * bar's two values as named entries of the "FullScreen" section. The constructor builds the
 * widgets, loads them and sets which dependent controls are enabled; clicks on the two controlling
 * boxes then keep that in step. checkData is where a bad delay is refused, and updateData writes
 * the widgets back. The four corner buttons are indexed by the stored position, so their array
 * order is part of the saved format.
 */
#include "CommandUI/YSPrefFullScreenViewController.h"

#include "CommandUI/YSPrefControls.h"
#include "Common/ColorConv.h"
#include "Common/YSColorButton.h"
#include "Common/YSFormatter.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/RangeCheck.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr char kSection[] = "FullScreen";
constexpr char kShowNavBar[] = "ShowNavBar";
constexpr char kNavBarPos[] = "NavBarPos";
// Right down, the second entry of the radio table.
constexpr int kDefaultPosition = 1;

bool pref(int32_t number)
{
  return DVAppGetPreference(number) != 0;
}

} // namespace

YSPrefFullScreenViewController::YSPrefFullScreenViewController()
{
  viewDidLoad();
}

QWidget* YSPrefFullScreenViewController::view()
{
  return view_;
}

void YSPrefFullScreenViewController::viewDidLoad()
{
  view_ = new QWidget;
  view_->setObjectName(QStringLiteral("YSPrefFullScreenViewController"));
  checkAdvance_ = YSPrefCheckBox("prefs_fullscreen_advance", "checkAdvance");
  checkLoop_ = YSPrefCheckBox("prefs_fullscreen_loop", "checkLoop");
  checkEscape_ = YSPrefCheckBox("prefs_fullscreen_escape", "checkEscape");
  checkClick_ = YSPrefCheckBox("prefs_fullscreen_click", "checkClick");
  checkShowNavigationBar_ = YSPrefCheckBox("prefs_fullscreen_navbar", "checkShowNavigationBar");
  editSeconds_ = new QLineEdit;
  editSeconds_->setObjectName(QStringLiteral("editSeconds"));
  editSeconds_->setFixedWidth(60);
  // The row number is the value saved under NavBarPos; reordering the rows would change the
  // meaning of stored settings.
  static const char* const kRadios[4][2] = {
      {"prefs_fullscreen_left_down", "radioLeftDown"},
      {"prefs_fullscreen_right_down", "radioRightDown"},
      {"prefs_fullscreen_left_top", "radioLeftTop"},
      {"prefs_fullscreen_right_top", "radioRightTop"},
  };
  // The group makes the four buttons exclusive, and initialize reaches it again through the first
  // button.
  auto* group = new QButtonGroup(view_);
  for (int i = 0; i < 4; ++i) {
    radios_[i] = new QRadioButton(YSPrefText(kRadios[i][0]));
    radios_[i]->setObjectName(QLatin1String(kRadios[i][1]));
    group->addButton(radios_[i]);
  }
  popupCursor_ = new QComboBox;
  popupCursor_->setObjectName(QStringLiteral("popupCursor"));
  popupCursor_->addItem(YSPrefText("prefs_fullscreen_cursor_hidden"));
  popupCursor_->addItem(YSPrefText("prefs_fullscreen_cursor_visible"));
  btnBackgroundColor_ = new YSColorButton;
  btnBackgroundColor_->setObjectName(QStringLiteral("btnBackgroundColor"));
  btnBackgroundColor_->setFixedSize(44, 22);

  auto* layout = new QVBoxLayout(view_);
  layout->setContentsMargins(10, 10, 10, 10);
  auto* advance = new QHBoxLayout;
  advance->addWidget(checkAdvance_);
  advance->addWidget(editSeconds_);
  advance->addWidget(new QLabel(YSPrefText("prefs_fullscreen_seconds")));
  advance->addStretch(1);
  layout->addLayout(advance);
  layout->addWidget(checkLoop_);
  layout->addWidget(checkEscape_);
  layout->addWidget(checkClick_);
  auto* form = new QFormLayout;
  form->addRow(YSPrefText("prefs_fullscreen_cursor"), popupCursor_);
  form->addRow(YSPrefText("prefs_fullscreen_background"), btnBackgroundColor_);
  layout->addLayout(form);
  layout->addWidget(checkShowNavigationBar_);
  auto* corners = new QGridLayout;
  corners->setContentsMargins(20, 0, 0, 0);
  // Laid out as the corners lie on the screen: positions 2 and 3 in the top row, 0 and 1 below.
  corners->addWidget(radios_[2], 0, 0);
  corners->addWidget(radios_[3], 0, 1);
  corners->addWidget(radios_[0], 1, 0);
  corners->addWidget(radios_[1], 1, 1);
  layout->addLayout(corners);
  layout->addStretch(1);

  // Only these two boxes have controls that depend on them.
  for (QCheckBox* box : {checkAdvance_, checkShowNavigationBar_})
    connect(box, &QCheckBox::clicked, this, [this, box] { checkClicked(box); });
  initialize();
}

void YSPrefFullScreenViewController::initialize()
{
  editSeconds_->setValidator(new YSUIntegerFormatter(editSeconds_));
  const intptr_t delay = DVAppGetPreference(kDVPrefFullScreenDelay);
  // A stored delay outside 1 to 60 is replaced for display, so 0 and 90 both come up as 5.
  editSeconds_->setText(
      QString::number(delay >= kDelayMin && delay <= kDelayMax ? int(delay) : kDelayDefault));
  checkAdvance_->setChecked(pref(kDVPrefFullScreenUseTimer));
  // Set by hand here, because setChecked does not emit clicked and so checkClicked is not run.
  editSeconds_->setEnabled(checkAdvance_->isChecked());
  checkLoop_->setChecked(pref(kDVPrefFullScreenLoop));
  checkEscape_->setChecked(pref(kDVPrefFullScreenEscape));
  checkClick_->setChecked(pref(kDVPrefFullScreenClick));

  // Exclusive buttons cannot all be turned off one by one.
  QButtonGroup* group = radios_[0]->group();
  group->setExclusive(false);
  for (QRadioButton* radio : radios_)
    radio->setChecked(false);
  group->setExclusive(true);
  const int32_t position = DVAppGetPrefInt(kSection, kNavBarPos, kDefaultPosition);
  // Values 0, 2 and 3 pass through; 1 and anything else, such as 7, select button 1, which also
  // keeps the index inside the array.
  radios_[position == 0 || position == 2 || position == 3 ? position : 1]->setChecked(true);
  checkShowNavigationBar_->setChecked(DVAppGetPrefBool(kSection, kShowNavBar, true) != 0);
  enablePositions(checkShowNavigationBar_->isChecked());

  popupCursor_->setCurrentIndex(pref(kDVPrefFullScreenCursor) ? 1 : 0);
  // The value of this preference is the address of a colour record cast to an integer, not a
  // packed colour; updateData passes one in the same form.
  btnBackgroundColor_->setColor(0, NSColorFromPDColor(reinterpret_cast<const _t_DDColorValue*>(
                                       DVAppGetPreference(kDVPrefFullScreenColor))));
  btnBackgroundColor_->setContinuousColorPanel(true);
}

void YSPrefFullScreenViewController::enablePositions(bool enable)
{
  for (QRadioButton* radio : radios_)
    radio->setEnabled(enable);
}

void YSPrefFullScreenViewController::checkClicked(QCheckBox* sender)
{
  if (sender == checkAdvance_)
    editSeconds_->setEnabled(checkAdvance_->isChecked());
  else if (sender == checkShowNavigationBar_)
    enablePositions(checkShowNavigationBar_->isChecked());
}

// A refusal also replaces the text with 5 and selects it, so confirming again without typing
// succeeds.
bool YSPrefFullScreenViewController::checkData()
{
  if (!checkAdvance_->isChecked())
    return true;
  if (CheckIntegerRange(editSeconds_->text(), kDelayMin, kDelayMax))
    return true;
  editSeconds_->setText(QString::number(kDelayDefault));
  editSeconds_->selectAll();
  editSeconds_->setFocus();
  return false;
}

bool YSPrefFullScreenViewController::updateData()
{
  // The delay is written only with the timer on; turning advance off leaves the stored delay for
  // the next time.
  if (checkAdvance_->isChecked()) {
    DVAppSetPreference(kDVPrefFullScreenUseTimer, 1);
    const int delay = editSeconds_->text().toInt();
    // Text that is not a number converts to 0 and so falls back to 5.
    DVAppSetPreference(kDVPrefFullScreenDelay,
                       delay >= kDelayMin && delay <= kDelayMax ? delay : kDelayDefault);
  } else {
    DVAppSetPreference(kDVPrefFullScreenUseTimer, 0);
  }
  DVAppSetPreference(kDVPrefFullScreenLoop, checkLoop_->isChecked());
  DVAppSetPreference(kDVPrefFullScreenEscape, checkEscape_->isChecked());
  DVAppSetPreference(kDVPrefFullScreenClick, checkClick_->isChecked());

  // Hiding the bar saves only that; the stored corner stays and is shown again when the page is
  // next built.
  if (checkShowNavigationBar_->isChecked()) {
    DVAppSetPrefBool(kSection, kShowNavBar, true);
    int position = kDefaultPosition;
    for (int i = 0; i < 4; ++i) {
      if (radios_[i]->isChecked()) {
        position = i;
        break;
      }
    }
    DVAppSetPrefInt(kSection, kNavBarPos, position);
  } else {
    DVAppSetPrefBool(kSection, kShowNavBar, false);
  }

  // Item 0 is the hidden cursor; any other index counts as visible.
  DVAppSetPreference(kDVPrefFullScreenCursor, popupCursor_->currentIndex() == 0 ? 0 : 1);
  _t_DDColorValue color{};
  NSColorToPDColor(btnBackgroundColor_->color(), &color);
  DVAppSetPreference(kDVPrefFullScreenColor, reinterpret_cast<intptr_t>(&color));
  return true;
}
