/*
 * Stacks a palette above a push button and hands over from the pop-up to the colour panel. A click
 * on the button runs moreColor, which reaches the colour button through the pop-up, asks it for
 * the panel and then closes the pop-up.
 */
#include "Common/YSColorPopoverViewController.h"

#include "Common/LocalizedString.h"
#include "Common/YSColorButton.h"
#include "Common/YSColorPaletteView.h"
#include "Common/YSColorPopover.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMargin = 5;
} // namespace

YSColorPopoverViewController::YSColorPopoverViewController(YSColorPopover* popover)
    : QWidget(popover), popover_(popover)
{
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  stack->setSpacing(kMargin);
  palette_ = new YSColorPaletteView(popover);
  auto* row = new QHBoxLayout;
  // Adds to the stack's own margin, so the palette sits 5 + 5 = 10 pixels in from each side and
  // the button only 5.
  row->setContentsMargins(kMargin, 0, kMargin, 0);
  row->addWidget(palette_);
  stack->addLayout(row);
  more_ = new QPushButton(LocalizedString::Lookup(QStringLiteral("title_more_colors")), this);
  more_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(more_, &QPushButton::clicked, this, &YSColorPopoverViewController::moreColor);
  stack->addWidget(more_);
}

YSColorPopoverViewController::~YSColorPopoverViewController() = default;

void YSColorPopoverViewController::moreColor()
{
  if (!popover_)
    return;
  // The pop-up holds its button in a QPointer, so a destroyed button reads as null here and the
  // pop-up just closes.
  if (YSColorButton* button = popover_->colorButton())
    button->showColorPanel();
  popover_->close();
}
