// The viewer tool button functions. Procedures run without a frame here:
// an engine error reaches the caller's own frame.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <cstdint>

// Kept alive until DVToolButtonDestroy (and while a tool bar holds it).
_t_DVToolButton DVToolButtonNew(DUAtom name, QImage* icon, DUBool longMenusOnly,
                                DUBool isSeparator);
// Null is ignored. Do not use the handle afterwards unless a tool bar or another owner still holds
// the button.
void DVToolButtonDestroy(_t_DVToolButton button);
// Buttons are never taken out of a tool bar.
void DVToolButtonRemove(_t_DVToolButton button);
// Answers 0 for any button, since DVToolButtonNew does not keep its isSeparator argument.
DUBool DVToolButtonIsSeparator(_t_DVToolButton button);
DUAtom DVToolButtonGetName(_t_DVToolButton button);
// Asks the enabled procedure first and does nothing when that answers 0 or no execute procedure is
// set.
void DVToolButtonExecute(_t_DVToolButton button);
// The button keeps the bare clientData pointer and hands it back at each run, so what it points to
// must outlive that use.
void DVToolButtonSetExecuteProc(_t_DVToolButton button, DVExecuteProc proc, void* clientData);
// Without a procedure the button counts as enabled.
void DVToolButtonSetComputeEnabledProc(_t_DVToolButton button, DVComputeStateProc proc,
                                       void* clientData);
// Without a procedure the button counts as not marked, the opposite default to enabled and
// visible.
void DVToolButtonSetComputeMarkedProc(_t_DVToolButton button, DVComputeStateProc proc,
                                      void* clientData);
// Without a procedure the button counts as visible.
void DVToolButtonSetComputeVisibleProc(_t_DVToolButton button, DVComputeStateProc proc,
                                       void* clientData);
// The procedure receives the enabled state as 1 or 0. The text it returns is destroyed after
// reading, so it must hand out a new one each time.
void DVToolButtonSetComputeTooltipProc(_t_DVToolButton button, DVComputeTooltipProc proc,
                                       void* clientData);
// Null buttons answer false.
DUBool DVToolButtonIsEnabled(_t_DVToolButton button);
DUBool DVToolButtonIsMarked(_t_DVToolButton button);
DUBool DVToolButtonIsVisible(_t_DVToolButton button);
// The button takes its own reference to the menu and releases the one it had; null detaches the
// menu.
void DVToolButtonSetMenu(_t_DVToolButton button, _t_DVMenu menu);
// Borrowed.
_t_DVMenu DVToolButtonGetMenu(_t_DVToolButton button);
// The image is copied, so the caller still owns the one it passed.
void DVToolButtonSetIcon(_t_DVToolButton button, QImage* icon);
QImage* DVToolButtonGetIcon(_t_DVToolButton button);
// The priority is not used, and a null text keeps the old label.
void DVToolButtonSetLabelText(_t_DVToolButton button, DUText text, int32_t priority);
// Writes the label into the caller's text; a null button answers 0 and leaves the text alone.
DUBool DVToolButtonGetLabelText(_t_DVToolButton button, DUText text);
void DVToolButtonSetHelpText(_t_DVToolButton button, const char* text);
void DVToolButtonSetHelpTextWithUnicode(_t_DVToolButton button, const char16_t* text);
void DVToolButtonSetNotifyTooltipProc(_t_DVToolButton button, void* proc, void* clientData);

// Not provided: each shows a note naming itself and answers 0.
void DVToolButtonSetExternal(_t_DVToolButton button, int16_t external);
void DVToolButtonSetFlyout(_t_DVToolButton button, _t_DVToolBar flyout);
_t_DVToolBar DVToolButtonGetFlyout(_t_DVToolButton button);
void DVToolButtonSetFlyoutIcon(_t_DVToolButton button, QImage* icon);
QImage* DVToolButtonGetFlyoutIcon(_t_DVToolButton button);
void DVToolButtonAddAnimationIcon(_t_DVToolButton button, QImage* icon);
int32_t DVToolButtonGetAnimationIconCount(_t_DVToolButton button);
void DVToolButtonStartAnimation(_t_DVToolButton button);
void DVToolButtonStopAnimation(_t_DVToolButton button);
DUBool DVToolButtonIsAnimationRunning(_t_DVToolButton button);
void DVToolButtonSetAnimationPeriod(_t_DVToolButton button, int32_t period);
int32_t DVToolButtonGetAnimationPeriod(_t_DVToolButton button);
void DVToolButtonRemoveAnimationIcons(_t_DVToolButton button);
