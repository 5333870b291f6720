// The viewer tool bar functions.
#pragma once

#include "Menu/DVMenuTypes.h"

#include <cstdint>

// The application tool bar; never null.
_t_DVToolBar DVAppGetToolBar();
_t_DVToolBar DVAppGetToolBarByName(const char* name);
void DVAppRegisterToolBarPosition(const char* toolBarName, DUBool external, void* position);
// Converts the older position record and calls the current form.
void oldDVAppRegisterToolBarPosition(const char* toolBarName, DUBool external, void* position);
// Kept alive for the life of the application; the caller holds nothing.
_t_DVToolBar DVToolBarNew(const char* name, const char* title);
_t_DVToolBar DVToolBarNewFlyout();
// Writes four zero 16-bit values.
void oldDVToolBarGetFrame(_t_DVToolBar toolBar, int16_t* rect);
// Appends; the position arguments are not used.
void DVToolBarAddButton(_t_DVToolBar toolBar, _t_DVToolButton button, DUBool before,
                        _t_DVToolButton otherButton);
DUBool DVToolBarIsRoomFor(_t_DVToolBar toolBar, int16_t buttons, int16_t separators);
// Borrowed.
_t_DVToolButton DVToolBarGetButtonByName(_t_DVToolBar toolBar, DUAtom name);
int32_t DVToolBarGetNumButtons(_t_DVToolBar toolBar);
void DVToolBarEnumButtons(_t_DVToolBar toolBar, void* proc, void* clientData);
void DVToolBarUpdateButtonStates(_t_DVToolBar toolBar);
