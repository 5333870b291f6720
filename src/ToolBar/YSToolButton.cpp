#include "ToolBar/YSToolButton.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Menu/YSMenu.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

namespace {

bool guarded(const YSToolButton& button, bool (YSToolButton::*query)() const)
{
  bool answer = false;
  if (!CallInEngineFrame([&] { answer = (button.*query)(); }))
    return false;
  return answer;
}

} // namespace

YSToolButton::YSToolButton() = default;

YSToolButton::YSToolButton(DUAtom name, const QImage* icon) : name_(name)
{
  setAVIcon(icon);
}

YSToolButton::~YSToolButton()
{
  if (menu_)
    menu_->release();
}

QString YSToolButton::getName() const
{
  if (name_ == DU_ATOM_NULL)
    return {};
  const char* name = nASAtomGetString(name_);
  return name ? QString::fromUtf8(name) : QString();
}

void YSToolButton::setAVMenu(YSMenu* menu)
{
  if (menu)
    menu->acquire();
  if (menu_)
    menu_->release();
  menu_ = menu;
}

void YSToolButton::setAVIcon(const QImage* icon)
{
  icon_ = icon ? std::make_unique<QImage>(*icon) : nullptr;
}

void YSToolButton::setLabelText(DUText text)
{
  if (text)
    label_ = NSStringFromASText(text);
}

bool YSToolButton::getLabelText(DUText text) const
{
  return ASTextSetString(text, label_) != 0;
}

void YSToolButton::setHelpText(DUText text)
{
  if (text)
    help_ = NSStringFromASText(text);
}

bool YSToolButton::getHelpText(DUText text) const
{
  return ASTextSetString(text, help_) != 0;
}

QString YSToolButton::getHelpText() const
{
  if (!procComputeTooltip_)
    return help_;
  QString tooltip;
  CallInEngineFrame([&] {
    const DUBool enabled = isEnabled() ? 1 : 0;
    DUText text = procComputeTooltip_(dataComputeTooltip_, enabled);
    if (text) {
      tooltip = NSStringFromASText(text);
      DUTextDestroy(text);
    }
  });
  return tooltip;
}

void YSToolButton::setExecuteProc(DVExecuteProc proc, void* clientData)
{
  procExecute_ = proc;
  dataExecute_ = clientData;
}

void YSToolButton::setComputeEnabledProc(DVComputeStateProc proc, void* clientData)
{
  procComputeEnabled_ = proc;
  dataComputeEnabled_ = clientData;
}

void YSToolButton::setComputeMarkedProc(DVComputeStateProc proc, void* clientData)
{
  procComputeMarked_ = proc;
  dataComputeMarked_ = clientData;
}

void YSToolButton::setComputeVisibleProc(DVComputeStateProc proc, void* clientData)
{
  procComputeVisible_ = proc;
  dataComputeVisible_ = clientData;
}

void YSToolButton::setComputeTooltipProc(DVComputeTooltipProc proc, void* clientData)
{
  procComputeTooltip_ = proc;
  dataComputeTooltip_ = clientData;
}

void YSToolButton::setHideFloatingProc(DVExecuteProc proc, void* clientData)
{
  procHideFloating_ = proc;
  dataHideFloating_ = clientData;
}

void YSToolButton::execute()
{
  if (!isEnabled() || !procExecute_)
    return;
  if (procHideFloating_)
    procHideFloating_(dataHideFloating_);
  procExecute_(dataExecute_);
}

bool YSToolButton::isEnabled() const
{
  return !procComputeEnabled_ || procComputeEnabled_(dataComputeEnabled_) != 0;
}

bool YSToolButton::isMarked() const
{
  return procComputeMarked_ && procComputeMarked_(dataComputeMarked_) != 0;
}

bool YSToolButton::isVisible() const
{
  return !procComputeVisible_ || procComputeVisible_(dataComputeVisible_) != 0;
}

void YSToolButton::executeGuarded()
{
  // The procedure may drop the last keep-alive reference to this button.
  const std::shared_ptr<YSToolButton> self = shared_from_this();
  CallInEngineFrame([this] { execute(); });
}

bool YSToolButton::isEnabledGuarded() const
{
  return guarded(*this, &YSToolButton::isEnabled);
}

bool YSToolButton::isMarkedGuarded() const
{
  return guarded(*this, &YSToolButton::isMarked);
}

bool YSToolButton::isVisibleGuarded() const
{
  return guarded(*this, &YSToolButton::isVisible);
}
