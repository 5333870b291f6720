/*
 * Carries the plug-in style button calls over to YSToolButton. DVToolButtonNew hands the new
 * button to the keep-alive list, which owns it, and returns a plain pointer to the same object.
 * Setters skip a null button, and getters answer 0, null or DU_ATOM_NULL for one. Setting a
 * procedure only stores it; it runs later, when the state is asked for or the button is executed.
 * The flyout, animation and external calls keep no state and only report themselves.
 */
#include "ToolBar/DVToolButton.h"

#include "DVAPI/DVApp.h"
#include "ToolBar/YSObjectBuf.h"
#include "ToolBar/YSToolButton.h"

#include <QString>

_t_DVToolButton DVToolButtonNew(DUAtom name, QImage* icon, DUBool, DUBool)
{
  // The button must be created under a shared_ptr: DVToolBarAddButton and executeGuarded both get
  // an owning reference from the object itself.
  auto button = std::make_shared<YSToolButton>(name, icon);
  YSToolButtonBuf::shared().addObject(button);
  return button.get();
}

void DVToolButtonDestroy(_t_DVToolButton button)
{
  // Only the list's reference goes. A button that a tool bar also lists lives on there and can
  // still be found by name; with no other holder it is deleted here and the handle is dead.
  if (button)
    YSToolButtonBuf::shared().removeObject(button);
}

void DVToolButtonRemove(_t_DVToolButton) {}

DUBool DVToolButtonIsSeparator(_t_DVToolButton)
{
  return 0;
}

DUAtom DVToolButtonGetName(_t_DVToolButton button)
{
  // The null atom also comes back for a button that was made with it, so this answer alone does
  // not prove a null handle.
  return button ? button->getASName() : DU_ATOM_NULL;
}

void DVToolButtonExecute(_t_DVToolButton button)
{
  if (button)
    button->execute();
}

void DVToolButtonSetExecuteProc(_t_DVToolButton button, DVExecuteProc proc, void* clientData)
{
  if (button)
    button->setExecuteProc(proc, clientData);
}

void DVToolButtonSetComputeEnabledProc(_t_DVToolButton button, DVComputeStateProc proc,
                                       void* clientData)
{
  if (button)
    button->setComputeEnabledProc(proc, clientData);
}

void DVToolButtonSetComputeMarkedProc(_t_DVToolButton button, DVComputeStateProc proc,
                                      void* clientData)
{
  if (button)
    button->setComputeMarkedProc(proc, clientData);
}

void DVToolButtonSetComputeVisibleProc(_t_DVToolButton button, DVComputeStateProc proc,
                                       void* clientData)
{
  if (button)
    button->setComputeVisibleProc(proc, clientData);
}

void DVToolButtonSetComputeTooltipProc(_t_DVToolButton button, DVComputeTooltipProc proc,
                                       void* clientData)
{
  if (button)
    button->setComputeTooltipProc(proc, clientData);
}

DUBool DVToolButtonIsEnabled(_t_DVToolButton button)
{
  // The null test comes first, so no procedure is asked for a null button. The bool is turned into
  // exactly 1 or 0, whatever nonzero value the procedure gave.
  return button && button->isEnabled() ? 1 : 0;
}

DUBool DVToolButtonIsMarked(_t_DVToolButton button)
{
  return button && button->isMarked() ? 1 : 0;
}

DUBool DVToolButtonIsVisible(_t_DVToolButton button)
{
  return button && button->isVisible() ? 1 : 0;
}

void DVToolButtonSetMenu(_t_DVToolButton button, _t_DVMenu menu)
{
  if (button)
    button->setAVMenu(menu);
}

_t_DVMenu DVToolButtonGetMenu(_t_DVToolButton button)
{
  return button ? button->getAVMenu() : nullptr;
}

void DVToolButtonSetIcon(_t_DVToolButton button, QImage* icon)
{
  if (button)
    button->setAVIcon(icon);
}

QImage* DVToolButtonGetIcon(_t_DVToolButton button)
{
  // Points into the button, so a later DVToolButtonSetIcon deletes the image behind a pointer the
  // caller kept.
  return button ? button->getAVIcon() : nullptr;
}

void DVToolButtonSetLabelText(_t_DVToolButton button, DUText text, int32_t)
{
  if (button)
    button->setLabelText(text);
}

DUBool DVToolButtonGetLabelText(_t_DVToolButton button, DUText text)
{
  return button && button->getLabelText(text) ? 1 : 0;
}

void DVToolButtonSetHelpText(_t_DVToolButton button, const char* text)
{
  // A null text is skipped and keeps the old help text; an empty string is what clears it.
  if (button && text)
    button->setHelpString(QString::fromUtf8(text));
}

void DVToolButtonSetHelpTextWithUnicode(_t_DVToolButton button, const char16_t* text)
{
  // No length is passed, so Qt reads up to the terminating zero unit, which the text must have.
  if (button && text)
    button->setHelpString(QString::fromUtf16(text));
}

// Accepted silently, unlike the calls below: no note is shown, and the procedure is neither stored
// nor called.
void DVToolButtonSetNotifyTooltipProc(_t_DVToolButton, void*, void*) {}

void DVToolButtonSetExternal(_t_DVToolButton, int16_t)
{
  DVNotImplemented("DVToolButtonSetExternal");
}

void DVToolButtonSetFlyout(_t_DVToolButton, _t_DVToolBar)
{
  DVNotImplemented("DVToolButtonSetFlyout");
}

_t_DVToolBar DVToolButtonGetFlyout(_t_DVToolButton)
{
  DVNotImplemented("DVToolButtonGetFlyout");
  return nullptr;
}

void DVToolButtonSetFlyoutIcon(_t_DVToolButton, QImage*)
{
  DVNotImplemented("DVToolButtonSetFlyoutIcon");
}

QImage* DVToolButtonGetFlyoutIcon(_t_DVToolButton)
{
  DVNotImplemented("DVToolButtonGetFlyoutIcon");
  return nullptr;
}

void DVToolButtonAddAnimationIcon(_t_DVToolButton, QImage*)
{
  DVNotImplemented("DVToolButtonAddAnimationIcon");
}

int32_t DVToolButtonGetAnimationIconCount(_t_DVToolButton)
{
  DVNotImplemented("DVToolButtonGetAnimationIconCount");
  // Agrees with DVToolButtonAddAnimationIcon, which stores nothing.
  return 0;
}

void DVToolButtonStartAnimation(_t_DVToolButton)
{
  DVNotImplemented("DVToolButtonStartAnimation");
}

void DVToolButtonStopAnimation(_t_DVToolButton)
{
  DVNotImplemented("DVToolButtonStopAnimation");
}

DUBool DVToolButtonIsAnimationRunning(_t_DVToolButton)
{
  DVNotImplemented("DVToolButtonIsAnimationRunning");
  return 0;
}

void DVToolButtonSetAnimationPeriod(_t_DVToolButton, int32_t)
{
  DVNotImplemented("DVToolButtonSetAnimationPeriod");
}

int32_t DVToolButtonGetAnimationPeriod(_t_DVToolButton)
{
  DVNotImplemented("DVToolButtonGetAnimationPeriod");
  return 0;
}

void DVToolButtonRemoveAnimationIcons(_t_DVToolButton)
{
  DVNotImplemented("DVToolButtonRemoveAnimationIcons");
}
