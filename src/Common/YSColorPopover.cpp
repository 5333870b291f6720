/*
 * Wraps the palette content in a parentless pop-up window that is placed under its button.
 */
#include "Common/YSColorPopover.h"

#include "Common/YSColorButton.h"
#include "Common/YSColorPopoverViewController.h"

#include <QVBoxLayout>

YSColorPopover::YSColorPopover(YSColorButton* colorButton)
    : QWidget(nullptr, Qt::Popup), colorButton_(colorButton)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  content_ = new YSColorPopoverViewController(this);
  layout->addWidget(content_);
}

YSColorPopover::~YSColorPopover() = default;

void YSColorPopover::showRelativeToButton()
{
  if (!colorButton_)
    return;
  // The size must be settled before the move, which uses width(): with the button's centre at x =
  // 500, a pop-up 160 wide starts at 420.
  adjustSize();
  // Below the button, centred on it.
  const QPoint below =
      colorButton_->mapToGlobal(QPoint(colorButton_->width() / 2, colorButton_->height()));
  move(below.x() - width() / 2, below.y());
  show();
}
