/*
 * Stacks a page's view above a stretch and takes over its controller; a null controller or null
 * view adds nothing.
 */
#include "CommandUI/YSPrefView.h"

#include <QVBoxLayout>

YSPrefView::YSPrefView()
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch(1);
}

YSPrefView::YSPrefView(std::unique_ptr<YSPrefViewController> controller) : YSPrefView()
{
  setController(std::move(controller));
}

YSPrefView::~YSPrefView() = default;

void YSPrefView::setController(std::unique_ptr<YSPrefViewController> controller)
{
  controller_ = std::move(controller);
  // Index 0 keeps the view above the constructor's stretch, which takes the spare height.
  if (QWidget* view = controller_ ? controller_->view() : nullptr)
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, view);
}
