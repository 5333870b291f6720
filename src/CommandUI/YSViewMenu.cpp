#include "CommandUI/YSViewMenu.h"

#include "BuildinTool/ZoomTool.h"
#include "CommandUI/YSBasicCommands.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSEditCommands.h"
#include "CommandUI/YSViewCommands.h"
#include "Common/StringConv.h"
#include "Common/ZoomText.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewZoom.h"
#include "Document/YSDoc.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PDF/NoThrow.h"
#include "PageView/YSLayoutTypes.h"
#include "Panel/YSPanelRegistry.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIDocView/YSDocViewMenu.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIPanel/YSPanelBar.h"
#include "UIPanel/YSPanelButton.h"
#include "UIPanel/YSPanelViewController.h"

#include <folvane/du.h>

#include <QString>

namespace {

constexpr int16_t kControl = 2;
constexpr int16_t kCommand = 4;

// Each hidden panel command and the panel it stands for.
struct PanelCommand {
  const char* command;
  const char* panel;
};

constexpr PanelCommand kPanelCommands[] = {
    {"Bookmarks", "Bookmark"},
    {"PageThumbnails", "Thumbnail"},
    {"Attachments", "Attachment"},
    {"Destinations", "Destinations"},
    {"Comment", "Comments"},
    {"Tag", "Tag"},
    {"Stamps", "Stamps"},
    {"FormControls", "FieldsPanel"},
    {"Watermarks", "Watermark"},
    {"ClipArt", "YClipArt"},
    {"Graphic", "Graphic"},
    {"Layers", "Layer"},
    {"Security", "Security"},
    {"Signatures", "Signature"},
    {"SignAndCertify", "DigSigPanel"},
    {"Envelope", "Envelope"},
};

const YSMenuRow kZoomTypeItems[] = {
    {"ActualSize", "menu_title_actualsize", '1', kCommand, &ActualSizeEnabled, &ActualSizeExecute,
     nullptr, &ActualSizeMarked},
    {"FitPage", "menu_title_fitpage", '0', kCommand, &ZoomTypeEnabled, &ZoomTypeExecute, nullptr,
     &ZoomTypeMarked, YSViewData(kYSZoomFitPage)},
    {"FitWidth", "menu_title_fitwidth", '2', kCommand, &ZoomTypeEnabled, &ZoomTypeExecute, nullptr,
     &ZoomTypeMarked, YSViewData(kYSZoomFitWidth)},
    {"FitVisible", "menu_title_fitvisible", '3', kCommand, &ZoomTypeEnabled, &ZoomTypeExecute,
     nullptr, &ZoomTypeMarked, YSViewData(kYSZoomFitVisibleWidth)},
    {"FitHeight", "menu_title_fitheight", '4', kCommand, &ZoomTypeEnabled, &ZoomTypeExecute,
     nullptr, &ZoomTypeMarked, YSViewData(kYSZoomFitHeight)},
};

const YSMenuRow kZoomToolItems[] = {
    {"View_ZoomIn", "menu_title_zoomintool", 0, 0, &ZoomInToolEnabled, &ZoomInToolExecute, nullptr,
     &ZoomInToolMarked},
    {"View_ZoomOut", "menu_title_zoomouttool", 0, 0, &ZoomOutToolEnabled, &ZoomOutToolExecute,
     nullptr, &ZoomOutToolMarked},
    {"View_ZoomDynamic", "menu_title_zoomdynamictool", 0, 0, &ZoomDynamicToolEnabled,
     &ZoomDynamicToolExecute, nullptr, &ZoomDynamicToolMarked},
    {"View_LoupeView", "menu_title_loupetool", 0, 0, &LoupeToolEnabled, &LoupeToolExecute, nullptr,
     &LoupeToolMarked},
};

const YSMenuRow kZoomActions[] = {
    {"ZoomTo", "IDS_TITLE_ZOOM_TO", 'M', kControl, nullptr, &ZoomExecute, nullptr, nullptr,
     YSViewData(0)},
    {"ZoomIn", "IDS_TITLE_ZOOM_IN", '+', kControl, &ZoomInToolEnabled, &ZoomInToolExecute},
    {"ZoomOut", "IDS_TITLE_ZOOM_OUT", '-', kControl, &ZoomOutToolEnabled, &ZoomOutToolExecute},
};

const YSMenuRow kViewHistoryItems[] = {
    {"PreviousView", "IDS_TITLE_PREVIOUS_VIEW", 0, 0, &PreviousViewEnable, &PreviousViewExecute},
    {"NextView", "IDS_TITLE_NEXT_VIEW", 0, 0, &NextViewEnable, &NextViewExecute},
    {"FullScreen", "IDS_TITLE_VIEW_FULLSCREEN", 'L', kControl, &StartFullScreen_Enable,
     &StartFullScreen_Execute},
};

struct Hidden {
  const char* name;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
  intptr_t data;
};

const Hidden kHiddenView[] = {
    {"ViewGrid", &GridEnabled, &GridExecute, 0},
    {"SnapToGrid", &SnapToGridEnabled, &SnapToGridExecute, 0},
    {"ViewRulers", &RulerEnabled, &RulerExecute, 0},
    {"ViewGuides", &GuidesEnable, &GuidesExecute, 0},
    {"DynamicZoom", &ZoomDynamicToolEnabled, &ZoomDynamicToolExecute, 0},
    {"LoupeView", &LoupeToolEnabled, &LoupeToolExecute, 0},
    {"SinglePage", &PageLayoutEnabled, &PageLayoutExecute, kYSLayoutSinglePage},
    {"Continuous", &PageLayoutEnabled, &PageLayoutExecute, kYSLayoutOneColumn},
    {"Facing", &PageLayoutEnabled, &PageLayoutExecute, kYSLayoutFacing},
    {"ContinuousFacing", &PageLayoutEnabled, &PageLayoutExecute, kYSLayoutTwoColumn},
    {"ClockwiseRotateView", &RotateViewEnabled, &RotateViewExecute, 1},
    {"CounterclockwiseRotateView", &RotateViewEnabled, &RotateViewExecute, 0},
    {"NewWindow", &NewWindowEnabled, &NewWindowExecute, 0},
    {"HorizontalSplit", &SplitEnabled, &SplitExecute, 1},
    {"VerticalSplit", &SplitEnabled, &SplitExecute, 2},
    {"QuadSplit", &SplitEnabled, &SplitExecute, 3},
};

// A separator item with a name of its own.
void appendNamedSeparator(_t_DVMenu menu, const char* name)
{
  YSAppendMenuItem(menu, YSMenuRow{name, "-", 0, 0, nullptr, nullptr}, "-");
}

// An item holding submenu, which it keeps; the caller's reference stays.
void appendSubmenu(_t_DVMenu menu, const char* name, const char* titleKey, _t_DVMenu submenu)
{
  _t_DVMenuItem item = DVMenuItemNew(YSLocalized(titleKey).toUtf8().constData(), name, submenu, 0,
                                     0, 0, nullptr, {});
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
}

// Page items take navigation-key shortcuts.
void appendPageItem(_t_DVMenu menu, const char* name, const char* titleKey, int8_t key,
                    DVComputeStateProc enabled, DVExecuteProc execute)
{
  DUText title = ASTextFromString(YSLocalized(titleKey));
  _t_DVMenuItem item = DVMenuItemNewWithVKey(title, name, nullptr, 0, key, kCommand, nullptr);
  DVMenuItemSetComputeEnabledProc(item, enabled, nullptr);
  DVMenuItemSetExecuteProc(item, execute, nullptr);
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
  if (title)
    nASTextDestroy(title);
}

void popUpZoomMenu(DVPageView view, int32_t x, int32_t y)
{
  _t_DVMenu menu = GetZoomMenu();
  DVPageViewDoPopupMenu(view, menu, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0);
  DVMenuRelease(menu);
}

DocViewControllerProtocol* currentControllerOf(DVDoc doc)
{
  YSDocPresenter* presenter = YSDocPresenter::of(YSDoc::fromDVDoc(doc));
  YSFrameController* frame =
      presenter ? YSFrameController::controllerOfWindow(presenter->activeFrameWindow()) : nullptr;
  return frame ? frame->getCurrentDocViewController() : nullptr;
}

using Cmd = YSViewMenuCommand;

struct Binding {
  Cmd command;
  YSViewMenuProcs procs;
};

const Binding kDocBindings[] = {
    {Cmd::PageLayoutSingle, {nullptr, &PageLayoutMarked, &PageLayoutExecute, YSViewData(1)}},
    {Cmd::PageLayoutContinuous, {nullptr, &PageLayoutMarked, &PageLayoutExecute, YSViewData(2)}},
    {Cmd::PageLayoutFacing, {nullptr, &PageLayoutFacingMarked, &PageLayoutExecute, YSViewData(5)}},
    {Cmd::PageLayoutContinuousFacing,
     {nullptr, &PageLayoutContinuousFacingMarked, &PageLayoutExecute, YSViewData(3)}},
    {Cmd::RotateClockwise, {nullptr, nullptr, &RotateViewExecute, YSViewData(1)}},
    {Cmd::RotateCounterclockwise, {nullptr, nullptr, &RotateViewExecute, YSViewData(0)}},
    {Cmd::ZoomIn, {&ZoomInToolEnabled, &ZoomInToolMarked, &ZoomInToolExecute}},
    {Cmd::ZoomOut, {&ZoomOutToolEnabled, &ZoomOutToolMarked, &ZoomOutToolExecute}},
    {Cmd::ZoomDynamic, {&ZoomDynamicToolEnabled, &ZoomDynamicToolMarked, &ZoomDynamicToolExecute}},
    {Cmd::Loupe, {&LoupeToolEnabled, &LoupeToolMarked, &LoupeToolExecute}},
    {Cmd::FirstPage, {&FirstPageEnabled, nullptr, &FirstPageExecute}},
    {Cmd::PrevPage, {&PrevPageEnabled, nullptr, &PrevPageExecute}},
    {Cmd::NextPage, {&NextPageEnabled, nullptr, &NextPageExecute}},
    {Cmd::LastPage, {&LastPageEnabled, nullptr, &LastPageExecute}},
    {Cmd::PreviousView, {&ViewHistoryEnabled, nullptr, &ViewHistoryExecute, YSViewData(1)}},
    {Cmd::NextView, {&ViewHistoryEnabled, nullptr, &ViewHistoryExecute, YSViewData(0)}},
    {Cmd::Grid, {&GridEnabled, &GridMarked, &GridExecute}},
    {Cmd::SnapToGrid, {&SnapToGridEnabled, &SnapToGridMarked, &SnapToGridExecute}},
    {Cmd::ViewRulers, {&RulerEnabled, &RulerMarked, &RulerExecute}},
    {Cmd::ViewGuides, {&GuidesEnable, &GuidesMarked, &GuidesExecute}},
    {Cmd::LineWeights, {&LineWeightsEnable, &LineWeightsMarked, &LineWeightsExecute}},
    {Cmd::ActualSize, {&ActualSizeEnabled, &ActualSizeMarked, &ActualSizeExecute}},
    {Cmd::FitPage, {&ZoomTypeEnabled, &ZoomTypeMarked, &ZoomTypeExecute, YSViewData(1)}},
    {Cmd::FitWidth, {&ZoomTypeEnabled, &ZoomTypeMarked, &ZoomTypeExecute, YSViewData(2)}},
    {Cmd::FitHeight, {&ZoomTypeEnabled, &ZoomTypeMarked, &ZoomTypeExecute, YSViewData(3)}},
    {Cmd::FitVisible, {&ZoomTypeEnabled, &ZoomTypeMarked, &ZoomTypeExecute, YSViewData(4)}},
};

void bindDocViewMenu()
{
  for (const Binding& binding : kDocBindings)
    YSBindViewMenuCommand(binding.command, binding.procs);
}

} // namespace

void AddToPageMenuItem(_t_DVMenu menu)
{
  // Ctrl+Page Up / Down switch tabs on Linux desktops, so the page items carry no key.
  appendPageItem(menu, "PrevPage", "title_page_prev", 0, &PrevPageEnabled, &PrevPageExecute);
  appendPageItem(menu, "NextPage", "title_page_next", 0, &NextPageEnabled, &NextPageExecute);
}

void AddZoomTypeMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRows(menu, kZoomTypeItems);
}

void AddZoomInToolMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRow(menu, kZoomToolItems[0]);
}

void AddZoomOutToolMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRow(menu, kZoomToolItems[1]);
}

void AddZoomDynamicToolMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRow(menu, kZoomToolItems[2]);
}

void AddLoupeToolMenuItem(_t_DVMenu menu)
{
  YSAppendMenuRow(menu, kZoomToolItems[3]);
}

void AddZoomToolMenuItem(_t_DVMenu menu)
{
  _t_DVMenu tools = DVMenuNew("", "ZoomToolMenu", {});
  YSAppendMenuRows(tools, kZoomToolItems);
  appendSubmenu(menu, "ZoomToolMenu", "menu_title_zoomtool", tools);
  DVMenuRelease(tools);
}

void AddZoomShortCutMenuItem(_t_DVMenu menu, int flag)
{
  for (int i = 0; i < kZoomMenuRatios; ++i) {
    const QByteArray name = QStringLiteral("Zoom-%1").arg(i).toLatin1();
    YSAppendMenuItem(menu,
                     YSMenuRow{name.constData(), "", 0, 0, nullptr, &ZoomExecute, nullptr, nullptr,
                               YSViewData(i)},
                     FormatZoom(g_fZoomRatio[i]).toUtf8().constData());
  }
  if (flag == 0) {
    DVMenuAddSeparator(menu);
    AddZoomTypeMenuItem(menu);
  }
}

void ZoomExecute(void* index)
{
  DVDoc doc = DVAppGetActiveDoc();
  DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
  if (view)
    DVPageViewZoomTo(view, kYSZoomFixed,
                     ZoomRatioFixed(static_cast<int>(reinterpret_cast<intptr_t>(index))));
}

_t_DVMenu GetZoomMenu()
{
  _t_DVMenu menu = DVMenuNew("", "ZoomShortCutMenu", {});
  AddHandToolMenuItem(menu);
  AddZoomToolMenuItem(menu);
  DVMenuAddSeparator(menu);
  AddZoomShortCutMenuItem(menu, 0);
  return menu;
}

void ShowPanelExecute(void* position)
{
  const auto index = reinterpret_cast<intptr_t>(position);
  DVDoc doc = DVAppGetActiveDoc();
  if (!doc || index < 0 || index >= static_cast<intptr_t>(std::size(kPanelCommands)))
    return;
  DocViewControllerProtocol* controller = currentControllerOf(doc);
  auto* host = controller
                   ? dynamic_cast<YSPanelViewController*>(controller->getPanelViewController())
                   : nullptr;
  const QString panel = QString::fromLatin1(kPanelCommands[index].panel);
  const int p = static_cast<int>(getPanelNames().indexOf(panel));
  YSPanelButton* button = host && p >= 0 && host->tabBar() ? host->tabBar()->buttonAt(p) : nullptr;
  if (!button)
    return;
  const bool visible = controller->isPanelVisibleWithName(panel);
  if (button->isHidden())
    button->show();
  else if (visible)
    button->hide();
  host->tabBar()->layoutPass();
  if (button->isHidden() && visible)
    controller->showPanelWithName(panel, false);
  else if (!button->isHidden() && !visible)
    controller->showPanelWithName(panel, true);
}

void InitViewMenu()
{
  DUText title = ASTextFromString(YSLocalized("IDS_TITLE_VIEW_MENU"));
  _t_DVMenu view = DVMenuNewWithDUText(title, s_szViewMenuName, {});
  if (title)
    nASTextDestroy(title);
  DVMenubarAddMenu(DVAppGetMenubar(), view, 9999);

  _t_DVMenu zoom = DVMenuNew("", "Zoom", {});
  appendSubmenu(view, "Zoom", "IDS_TITLE_ZOOM", zoom);
  YSAppendMenuRows(zoom, kZoomActions);
  appendNamedSeparator(zoom, "EndZoomAction");
  AddZoomTypeMenuItem(zoom);
  DVMenuRelease(zoom);
  appendNamedSeparator(view, "ZoomEnd");

  _t_DVMenu goTo = DVMenuNew("", "GoTo", {});
  appendSubmenu(view, "GoTo", "IDS_TITLE_GOTO", goTo);
  YSAppendMenuRow(goTo,
                  {"FirstPage", "IDS_TITLE_FIRST_PAGE", 0, 0, &PrevPageEnabled, &FirstPageExecute});
  AddToPageMenuItem(goTo);
  YSAppendMenuRow(goTo,
                  {"LastPage", "IDS_TITLE_LAST_PAGE", 0, 0, &NextPageEnabled, &LastPageExecute});
  YSAppendMenuRow(goTo,
                  {"GoToPage", "IDS_TITLE_GOTO_PAGE", 0, 0, &GoToPage_Enable, &GoToPage_Execute});
  DVMenuRelease(goTo);

  appendNamedSeparator(view, "GoToPageEnd");
  YSAppendMenuRows(view, kViewHistoryItems);
  for (const Hidden& row : kHiddenView)
    AddActionMenuItem(view, row.name, row.enabled, row.execute, YSViewData(row.data),
                      YSViewData(row.data));
  for (intptr_t i = 0; i < static_cast<intptr_t>(std::size(kPanelCommands)); ++i)
    AddActionMenuItem(view, kPanelCommands[i].command, nullptr, &ShowPanelExecute, nullptr,
                      YSViewData(i));
  DVMenuRelease(view);

  ZoomToolSetMenuProc(&popUpZoomMenu);
  bindDocViewMenu();
}
