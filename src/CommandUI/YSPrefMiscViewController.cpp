/*
 * Edits assorted viewing options whose values live in three places: the YSDVPrefs record, the
 * numbered application preferences and those reached through DDGetPreference. The constructor
 * builds the page and loads it, and updateData writes the boxes and the hand-click choice back.
 * The scroll hint follows the radio buttons through radioClicked, both on clicks and once after
 * loading. The reset button is apart from this cycle: it acts at once and does not wait for
 * updateData.
 */
#include "CommandUI/YSPrefMiscViewController.h"

#include "CommandUI/YSPrefControls.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSDVPrefs.h"

#include <folvane/prefs.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

YSPrefMiscViewController::YSPrefMiscViewController()
{
  viewDidLoad();
}

QWidget* YSPrefMiscViewController::view()
{
  return view_;
}

void YSPrefMiscViewController::viewDidLoad()
{
  view_ = new QWidget;
  view_->setObjectName(QStringLiteral("YSPrefMiscViewController"));
  checkRestoreLastView_ = YSPrefCheckBox("prefs_misc_restore_view", "checkRestoreLastView");
  checkOpenInPlace_ = YSPrefCheckBox("prefs_misc_open_in_place", "checkOpenInPlace");
  checkCreateLinkFromURL_ = YSPrefCheckBox("prefs_misc_link_from_url", "checkCreateLinkFromURL");
  checkAllowLayer_ = YSPrefCheckBox("prefs_misc_layer_usage", "checkAllowLayer");
  checkDefaultSelectTool_ = YSPrefCheckBox("prefs_misc_select_tool", "checkDefaultSelectTool");
  radioDoNothing_ = YSPrefRadio("prefs_misc_click_nothing", "radioDoNothing");
  radioPageDown_ = YSPrefRadio("prefs_misc_click_page_down", "radioPageDown");
  radioScrollDown_ = YSPrefRadio("prefs_misc_click_scroll_down", "radioScrollDown");
  // Parented to the view; it makes the three buttons exclusive and gives one signal for all of
  // them.
  auto* group = new QButtonGroup(view_);
  for (QRadioButton* button : {radioDoNothing_, radioPageDown_, radioScrollDown_})
    group->addButton(button);
  labelScrollHint_ = new QLabel(YSPrefText("prefs_misc_scroll_hint"));
  labelScrollHint_->setObjectName(QStringLiteral("labelScrollHint"));
  labelScrollHint_->setWordWrap(true);
  resetButton_ = new QPushButton(YSPrefText("prefs_misc_reset_alerts"));
  resetButton_->setObjectName(QStringLiteral("resetButton"));

  auto* layout = new QVBoxLayout(view_);
  layout->setContentsMargins(10, 10, 10, 10);
  for (QCheckBox* box : {checkRestoreLastView_, checkOpenInPlace_, checkCreateLinkFromURL_,
                         checkAllowLayer_, checkDefaultSelectTool_})
    layout->addWidget(box);
  layout->addWidget(new QLabel(YSPrefText("prefs_misc_hand_click")));
  for (QRadioButton* button : {radioDoNothing_, radioPageDown_, radioScrollDown_})
    layout->addWidget(button);
  layout->addWidget(labelScrollHint_);
  layout->addWidget(resetButton_, 0, Qt::AlignLeft);
  layout->addStretch(1);

  connect(group, &QButtonGroup::buttonClicked, this, [this] { radioClicked(); });
  connect(resetButton_, &QPushButton::clicked, this, [this] { resetButtonClicked(); });
  initialize();
}

void YSPrefMiscViewController::initialize()
{
  const YSDVPrefs& prefs = YSDVPrefs::shared();
  checkRestoreLastView_->setChecked(prefs.bRestoreWhenReopen != 0);
  checkOpenInPlace_->setChecked(DVAppGetPreference(kDVPrefOpenInPlace) != 0);
  checkCreateLinkFromURL_->setChecked(DVAppGetPreference(kDVPrefCreateLinkFromURL) != 0);
  // Read from the DD preference, not from bApplyLayerUsageInfo; updateData sets both to the same
  // value.
  checkAllowLayer_->setChecked(DDGetPreference(DD_PREF_APPLY_LAYER_USAGE) != 0);
  checkDefaultSelectTool_->setChecked(prefs.bUseSelectTool != 0);
  // A value other than 0 and 1 shows as scroll down and is saved as 2.
  switch (prefs.nHandClickAction) {
  case 0:
    radioDoNothing_->setChecked(true);
    break;
  case 1:
    radioPageDown_->setChecked(true);
    break;
  default:
    radioScrollDown_->setChecked(true);
    break;
  }
  // buttonClicked comes only from clicks, so checking a button above does not update the hint.
  radioClicked();
}

void YSPrefMiscViewController::radioClicked()
{
  // Hidden rather than shown: the page's window may not be visible yet.
  labelScrollHint_->setHidden(!radioScrollDown_->isChecked());
}

void YSPrefMiscViewController::resetButtonClicked()
{
  DVAlertResetPrefs();
}

// Nothing here can be invalid: the page's inputs are only check boxes and radio buttons.
bool YSPrefMiscViewController::checkData()
{
  return true;
}

bool YSPrefMiscViewController::updateData()
{
  // A reference to the shared record, so the assignments below change the live settings directly.
  YSDVPrefs& prefs = YSDVPrefs::shared();
  prefs.bRestoreWhenReopen = checkRestoreLastView_->isChecked() ? 1 : 0;
  DVAppSetPreference(kDVPrefOpenInPlace, checkOpenInPlace_->isChecked());
  DVAppSetPreference(kDVPrefCreateLinkFromURL, checkCreateLinkFromURL_->isChecked());
  // The record is set first because its value is what the next call passes on.
  prefs.bApplyLayerUsageInfo = checkAllowLayer_->isChecked() ? 1 : 0;
  DDSetPreference(DD_PREF_APPLY_LAYER_USAGE, prefs.bApplyLayerUsageInfo);
  prefs.bUseSelectTool = checkDefaultSelectTool_->isChecked() ? 1 : 0;
  // The inverse of the switch in initialize: page down gives 1, and no button checked would give
  // 2.
  prefs.nHandClickAction = radioDoNothing_->isChecked() ? 0 : radioPageDown_->isChecked() ? 1 : 2;
  return true;
}
