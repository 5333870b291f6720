#include "CommandUI/YSViewToolBar.h"

#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSImageNamed.h"
#include "CommandUI/YSSwitchWindows.h"
#include "CommandUI/YSViewCommands.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>

#include <QImage>
#include <QString>

namespace {

constexpr int16_t kCommand = 4;
constexpr int16_t kCommandShift = 5;

struct IconItem {
  const char* name;
  const char* titleKey;
  const char* icon;
  DVComputeStateProc marked;
  intptr_t data;
};

const IconItem kScrollOptions[] = {
    {"SinglePage", "menu_title_singlepage", "menu_singlepage_16", &PageLayoutMarked, 1},
    {"Continuous", "menu_title_continuous", "menu_continuous_16", &PageLayoutMarked, 2},
    {"Facing", "menu_title_facing", "menu_facing_16", &PageLayoutFacingMarked, 5},
    {"ContinuousFacing", "menu_title_continuousfacing", "menu_continuousfacing_16",
     &PageLayoutContinuousFacingMarked, 3},
};

const YSMenuRow kCoverPage[] = {
    {"ShowCoverPage", "menu_title_showcoverpage", 0, 0, nullptr, &ShowCoverPageExecute, nullptr,
     &ShowCoverPageMarked},
};

const YSMenuRow kAlignmentMenu[] = {
    {"View_Grid", "menu_title_grid", 'u', kCommand, &GridEnabled, &GridExecute, nullptr,
     &GridMarked},
    {"View_SnapToGrid", "menu_title_snap_to_grid", 'u', kCommandShift, &SnapToGridEnabled,
     &SnapToGridExecute, nullptr, &SnapToGridMarked},
    {"View_Ruler", "menu_title_view_rulers", 'r', kCommand, &RulerEnabled, &RulerExecute, nullptr,
     &RulerMarked},
    {"View_Guide", "menu_title_view_guides", 0, 0, &GuidesEnable, &GuidesExecute, nullptr,
     &GuidesMarked},
    {"View_LineWeights", "menu_title_line_weights", 0, 0, &LineWeightsEnable, &LineWeightsExecute,
     nullptr, &LineWeightsMarked},
};

// Buttons whose menu is their action, by position in kViewButtons.
constexpr int kAlignmentButton = 9;
constexpr int kScrollOptionsButton = 10;
constexpr int kSwitchWindowsButton = 16;

const YSButtonRow kViewButtons[] = {
    {"View_RotateClockwise", "icon_rotate_view_clockwise_32", "label_rotate_view_clockwise",
     "help_rotate_view_clockwise", &RotateViewEnabled, &RotateViewExecute, nullptr, nullptr,
     YSViewData(1)},
    {"View_RotateCounterclockwise", "icon_rotate_view_counterclockwise_32",
     "label_rotate_view_counterclockwise", "help_rotate_view_counterclockwise", &RotateViewEnabled,
     &RotateViewExecute, nullptr, nullptr, YSViewData(0)},
    {"View_PrevView", "icon_previous_view_32", "label_previous_view", "help_previous_view",
     &ViewHistoryEnabled, &ViewHistoryExecute, nullptr, nullptr, YSViewData(1)},
    {"View_NextView", "icon_next_view_32", "label_next_view", "help_next_view", &ViewHistoryEnabled,
     &ViewHistoryExecute, nullptr, nullptr, YSViewData(0)},
    {"View_Grid", "icon_grid_32", "label_grid", "help_grid", &GridEnabled, &GridExecute,
     &GridMarked},
    {"View_SnapToGrid", "icon_snap_to_grid_32", "label_snap_to_grid", "help_snap_to_grid",
     &SnapToGridEnabled, &SnapToGridExecute, &SnapToGridMarked},
    {"View_Ruler", "icon_view_rulers_32", "label_view_rulers", "help_view_rulers", &RulerEnabled,
     &RulerExecute, &RulerMarked},
    {"View_Guide", "icon_view_guides_32", "label_view_guides", "help_view_guides", &GuidesEnable,
     &GuidesExecute, &GuidesMarked},
    {"View_LineWeights", "icon_line_weights_32", "label_line_weights", "help_line_weights",
     &LineWeightsEnable, &LineWeightsExecute, &LineWeightsMarked},
    {"Alignment", "icon_alignment_32", "label_alignment", "help_alignment", &AlignmentEnabled,
     nullptr},
    {"View_ScrollOptions", "icon_scroll_options_32", "label_scroll_options", "help_scroll_options",
     &ScrollOptionsEnabled, nullptr},
    {"View_ZoomIn", "icon_zoom_in_32", "label_zoomintool", "help_zoomintool", &ZoomInToolEnabled,
     &ZoomInToolExecute, &ZoomInToolMarked},
    {"View_ZoomOut", "icon_zoom_out_32", "label_zoomouttool", "help_zoomouttool",
     &ZoomOutToolEnabled, &ZoomOutToolExecute, &ZoomOutToolMarked},
    {"View_ZoomDynamic", "icon_zoom_dynamic_32", "label_zoomdynamictool", "help_zoomdynamictool",
     &ZoomDynamicToolEnabled, &ZoomDynamicToolExecute, &ZoomDynamicToolMarked},
    {"View_LoupeView", "icon_loupe_view_32", "label_loupetool", "help_loupetool", &LoupeToolEnabled,
     &LoupeToolExecute, &LoupeToolMarked},
    {"NewWindow", "window_new_32", "label_window_new", "help_window_new", &NewWindowEnabled,
     &NewWindowExecute},
    {"SwitchWindows", "window_switch_32", "label_window_switch", "help_window_switch",
     &SwitchWindowsEnabled, nullptr},
    {"HoriSplit", "window_horizontal_split_32", "label_window_hori_split", "help_window_hori_split",
     &SplitEnabled, &SplitExecute, &SplitMarked, nullptr, YSViewData(1)},
    {"VertSplit", "window_vertical_split_32", "label_window_vert_split", "help_window_vert_split",
     &SplitEnabled, &SplitExecute, &SplitMarked, nullptr, YSViewData(2)},
};
static_assert(std::size(kViewButtons) == 19);

const YSButtonRow kFullScreenButtons[] = {
    {"FullScreen_PrevPage", "full_screen_previous_page_32", "label_fullscreen_prev",
     "help_fullscreen_prev", &FullScreenPrevPageEnabled, &FullScreenPrevPageExecute},
    {"FullScreen_NextPage", "full_screen_next_page_32", "label_fullscreen_next",
     "help_fullscreen_next", &FullScreenNextPageEnabled, &FullScreenNextPageExecute},
    {"FullScreen_SinglePage", "full_screen_fit_page_32", "label_fullscreen_singlepage",
     "help_fullscreen_singlepage", &SingleFitPageEnabled, &SingleFitPageExecute,
     &SingleFitPageMarked},
    {"FullScreen_Continuous", "full_screen_fit_width_continuous_32", "label_fullscreen_continuous",
     "help_fullscreen_continuous", &ContinuousFitWidthEnabled, &ContinuousFitWidthExecute,
     &ContinuousFitWidthMarked},
    {"FullScreen_Exit", "full_screen_exit_32", "label_fullscreen_exit", "help_fullscreen_exit",
     nullptr, &FullScreenExitExecute},
};

_t_DVMenu newMenu(const char* name)
{
  return DVMenuNew("", name, {});
}

void appendIconItem(_t_DVMenu menu, const IconItem& row)
{
  QImage icon = YSImageNamed(row.icon);
  _t_DVMenuItem item = DVMenuItemNew(YSLocalized(row.titleKey).toUtf8().constData(), row.name,
                                     nullptr, 0, 0, 0, icon.isNull() ? nullptr : &icon, {});
  void* data = YSViewData(row.data);
  DVMenuItemSetComputeEnabledProc(item, &PageLayoutEnabled, data);
  DVMenuItemSetComputeMarkedProc(item, row.marked, data);
  DVMenuItemSetExecuteProc(item, &PageLayoutExecute, data);
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
}

void addButton(_t_DVToolButton button)
{
  DVToolBarAddButton(DVAppGetToolBar(), button, 0, nullptr);
}

// The button takes its own menu; the caller's reference goes at once.
void giveMenu(_t_DVToolButton button, _t_DVMenu menu)
{
  DVToolButtonSetMenu(button, menu);
  DVMenuRelease(menu);
}

} // namespace

_t_DVMenu GetScrollOptionsMenu()
{
  _t_DVMenu menu = newMenu("ScrollOptionsMenu");
  for (const IconItem& row : kScrollOptions)
    appendIconItem(menu, row);
  DVMenuAddSeparator(menu);
  YSAppendMenuRows(menu, kCoverPage);
  return menu;
}

_t_DVMenu GetAlignmentMenu()
{
  _t_DVMenu menu = newMenu("AlignmentMenu");
  YSAppendMenuRows(menu, kAlignmentMenu);
  return menu;
}

void InitViewToolBar()
{
  for (int i = 0; i < static_cast<int>(std::size(kViewButtons)); ++i) {
    _t_DVToolButton button = YSMakeToolButton(kViewButtons[i]);
    switch (i) {
    case kAlignmentButton:
      DVToolButtonSetComputeEnabledProc(button, &AlignmentEnabled, button);
      giveMenu(button, GetAlignmentMenu());
      break;
    case kScrollOptionsButton:
      DVToolButtonSetComputeEnabledProc(button, &ScrollOptionsEnabled, button);
      giveMenu(button, GetScrollOptionsMenu());
      break;
    case kSwitchWindowsButton: {
      _t_DVMenu menu = NewSwitchWindowsMenu();
      DVToolButtonSetComputeEnabledProc(button, &SwitchWindowsEnabled, menu);
      giveMenu(button, menu);
      break;
    }
    default:
      break;
    }
    addButton(button);
  }
}

void InitFullScreenNavigationButtons()
{
  YSAddToolButtons(kFullScreenButtons);
}
