// The tool bar of a navigation panel, made from a table of buttons.
#pragma once

#include "Menu/DVMenu.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <span>

struct YSPanelButton {
  const char* name;
  const char* image;   // one of the interface's images
  const char* helpKey; // text key of the tooltip
  DVComputeStateProc enabled;
  // Null: the button opens the panel's options menu.
  DVExecuteProc execute;
};

// Answers a reference of its own to the options menu of the button named;
// the button keeps the menu and the reference is dropped.
using YSPanelOptionsMenuProc = _t_DVMenu (*)(const char* buttonName);

_t_DVToolBar YSMakePanelToolBar(const char* toolBarName, std::span<const YSPanelButton> buttons,
                                YSPanelOptionsMenuProc optionsMenu);
