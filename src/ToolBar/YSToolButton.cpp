/*
 * Holds a button's data and runs the procedures plugged into it. State is not cached: each
 * question calls its procedure again, and execute asks for the enabled state before acting. The
 * plain calls let an engine error pass to the caller, while the guarded ones wrap the same calls
 * in an engine frame. The menu is counted by hand through acquire and release, whereas the icon is
 * an owned copy.
 */
#include "ToolBar/YSToolButton.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Menu/YSMenu.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

namespace {

// Runs one of the three state questions inside a frame. The answer is used only when the frame
// ended normally, so a raise reads as false even for enabled and visible, whose default without a
// procedure is true.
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
  // Gives back the reference taken in setAVMenu.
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
  // The new menu is acquired before the old one is released. When both are the same menu with this
  // as its last reference, the other order would let it go before it is stored again.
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
  if (!tooltip_)
    return help_;
  QString tooltip;
  CallInEngineFrame([&] {
    // The enabled procedure may raise too, so it is asked inside the same frame as the tooltip
    // procedure.
    const DUBool enabled = isEnabled() ? 1 : 0;
    DUText text = tooltip_.proc(tooltip_.data, enabled);
    if (text) {
      tooltip = NSStringFromASText(text);
      DUTextDestroy(text);
    }
  });
  return tooltip;
}

void YSToolButton::setExecuteProc(DVExecuteProc proc, void* clientData)
{
  procs_.execute.set(proc, clientData);
}

void YSToolButton::setComputeEnabledProc(DVComputeStateProc proc, void* clientData)
{
  procs_.enabled.set(proc, clientData);
}

void YSToolButton::setComputeMarkedProc(DVComputeStateProc proc, void* clientData)
{
  procs_.marked.set(proc, clientData);
}

void YSToolButton::setComputeVisibleProc(DVComputeStateProc proc, void* clientData)
{
  procs_.visible.set(proc, clientData);
}

void YSToolButton::setComputeTooltipProc(DVComputeTooltipProc proc, void* clientData)
{
  tooltip_.set(proc, clientData);
}

void YSToolButton::setHideFloatingProc(DVExecuteProc proc, void* clientData)
{
  hideFloating_.set(proc, clientData);
}

void YSToolButton::execute()
{
  if (!isEnabled() || !procs_.execute)
    return;
  // Runs before the command itself, and only once it is certain that the command will run.
  if (hideFloating_)
    hideFloating_.proc(hideFloating_.data);
  procs_.execute.proc(procs_.execute.data);
}

namespace {

// Tool buttons read all 16 bits, without a frame.
bool askAllBits(const YSProcWithData<DVComputeStateProc>& proc)
{
  // An answer of 0x0100 counts as true, though its low byte is zero.
  return proc.proc(proc.data) != 0;
}

} // namespace

bool YSToolButton::isEnabled() const
{
  return !procs_.enabled || askAllBits(procs_.enabled);
}

bool YSToolButton::isMarked() const
{
  return procs_.marked && askAllBits(procs_.marked);
}

bool YSToolButton::isVisible() const
{
  return !procs_.visible || askAllBits(procs_.visible);
}

// The button must be owned by a shared_ptr; otherwise shared_from_this throws std::bad_weak_ptr
// before the frame is entered.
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
