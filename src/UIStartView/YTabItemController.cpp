/*
 * Builds one tab as a button above a two-pixel marker and keeps both in step with the selected
 * flag. The tab does not select itself: a click goes to the header control, which calls
 * setSelected on the old and the new tab.
 */
#include "UIStartView/YTabItemController.h"

#include "UIStartView/YButtonCellWithColor.h"
#include "UIStartView/YSColors.h"
#include "UIStartView/YTabHeaderControl.h"
#include "UIStartView/YViewWithBackgroundColor.h"

#include <QVBoxLayout>

YTabItemController::YTabItemController(YTabHeaderControl* tabHeaderControl, const QString& name,
                                       QWidget* parent)
    : QWidget(parent), tabButton_(new YButtonCellWithColor(this)), tabSelectedHintView_(nullptr),
      name_(name), tabHeaderControl_(tabHeaderControl)
{
  auto* hint = new YViewWithBackgroundColor(this);
  hint->setBackgroundColor(YSColors::startRecentTabHeaderDisabledFontColor());
  hint->setFixedHeight(2);
  tabSelectedHintView_ = hint;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(tabButton_);
  layout->addWidget(tabSelectedHintView_);
  tabButton_->setText(name_);
  tabButton_->setFlat(true);
  tabButton_->setDisabledTitleColor(YSColors::startRecentTabHeaderDisabledFontColor());
  tabButton_->setTitleColor(YSColors::startRecentTabHeaderFontColor());
  connect(tabButton_, &QPushButton::clicked, this, &YTabItemController::tabButtonClicked);
  // Called directly because setSelected(false) would return early on a new tab and leave the
  // marker showing.
  onSelectionChanged();
}

void YTabItemController::setSelected(bool selected)
{
  if (selected == selected_)
    return;
  selected_ = selected;
  onSelectionChanged();
}

void YTabItemController::onSelectionChanged()
{
  // A selected tab's button is disabled, so it cannot be clicked again and takes the disabled
  // title colour, the same as the marker's.
  tabButton_->setEnabled(!selected_);
  tabSelectedHintView_->setVisible(selected_);
  update();
}

void YTabItemController::tabButtonClicked()
{
  // The guarded pointer turns null once the header is destroyed.
  if (tabHeaderControl_)
    tabHeaderControl_->onTabItemClicked(this);
}
