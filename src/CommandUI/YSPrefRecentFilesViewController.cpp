/*
 * Shows one labelled spin box for the recent file count. Construction builds the widgets and loads
 * the stored count, and updateData writes the box back to YSDVPrefs; until then the preference
 * keeps its old value.
 */
#include "CommandUI/YSPrefRecentFilesViewController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/YSDVPrefs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

YSPrefRecentFilesViewController::YSPrefRecentFilesViewController()
{
  viewDidLoad();
}

QWidget* YSPrefRecentFilesViewController::view()
{
  return view_;
}

void YSPrefRecentFilesViewController::viewDidLoad()
{
  view_ = new QWidget;
  view_->setObjectName(QStringLiteral("YSPrefRecentFilesViewController"));
  // One box both typed in and stepped: it holds only counts from 1 to 50.
  spinNumber_ = new QSpinBox;
  spinNumber_->setObjectName(QStringLiteral("spinNumber"));
  spinNumber_->setRange(kMinCount, kMaxCount);
  spinNumber_->setSingleStep(1);
  // A stored count outside the limits is pulled to the nearer one: 0 shows as 1, and 200 shows as
  // 50.
  spinNumber_->setValue(std::clamp(YSDVPrefs::shared().nMaxRecentFileCount, kMinCount, kMaxCount));
  auto* label = new QLabel(LocalizedString::Lookup(QStringLiteral("prefs_recentfiles_count")));
  label->setBuddy(spinNumber_);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(spinNumber_);
  row->addStretch(1);
  auto* layout = new QVBoxLayout(view_);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addLayout(row);
  layout->addStretch(1);
}

bool YSPrefRecentFilesViewController::checkData()
{
  // Nothing to refuse: the box's range already bounds the entry.
  return true;
}

bool YSPrefRecentFilesViewController::updateData()
{
  YSDVPrefs::shared().nMaxRecentFileCount = spinNumber_->value();
  return true;
}
