#include "CommandUI/YSPrefRecentFilesViewController.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSFormatter.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/YSDVPrefs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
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
  editNumber_ = new QLineEdit;
  editNumber_->setObjectName(QStringLiteral("editNumber"));
  editNumber_->setFixedWidth(60);
  spinNumber_ = new QSpinBox;
  spinNumber_->setObjectName(QStringLiteral("spinNumber"));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(LocalizedString::Lookup(QStringLiteral("prefs_recentfiles_count"))));
  row->addWidget(editNumber_);
  row->addWidget(spinNumber_);
  row->addStretch(1);
  auto* layout = new QVBoxLayout(view_);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addLayout(row);
  layout->addStretch(1);
  connect(editNumber_, &QLineEdit::editingFinished, this,
          &YSPrefRecentFilesViewController::controlTextDidEndEditing);
  connect(spinNumber_, &QSpinBox::valueChanged, this,
          &YSPrefRecentFilesViewController::stepperClick);
  initialize();
}

void YSPrefRecentFilesViewController::initialize()
{
  editNumber_->setValidator(new YSIntegerFormatter(editNumber_));
  const QSignalBlocker quiet(spinNumber_);
  spinNumber_->setRange(kMinCount, kMaxCount);
  spinNumber_->setSingleStep(1);
  const int count = YSDVPrefs::shared().nMaxRecentFileCount;
  spinNumber_->setValue(count);
  editNumber_->setText(QString::number(count));
}

int YSPrefRecentFilesViewController::typedCount() const
{
  bool ok = false;
  const int count = editNumber_->text().toInt(&ok);
  return ok ? count : 0;
}

void YSPrefRecentFilesViewController::controlTextDidEndEditing()
{
  // Only the user's steps write back into the field.
  const QSignalBlocker quiet(spinNumber_);
  spinNumber_->setValue(std::clamp(typedCount(), kMinCount, kMaxCount));
}

void YSPrefRecentFilesViewController::stepperClick()
{
  editNumber_->setText(QString::number(spinNumber_->value()));
}

bool YSPrefRecentFilesViewController::checkData()
{
  const int count = typedCount();
  if (count >= kMinCount && count <= kMaxCount)
    return true;
  AVAlertNoteString(YSLocalizedFormat("prefs_error_recentfiles_range",
                                      {QString::number(kMinCount), QString::number(kMaxCount)}));
  editNumber_->setFocus();
  return false;
}

bool YSPrefRecentFilesViewController::updateData()
{
  YSDVPrefs::shared().nMaxRecentFileCount = std::clamp(typedCount(), kMinCount, kMaxCount);
  return true;
}
