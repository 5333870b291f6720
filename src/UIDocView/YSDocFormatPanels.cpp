/*
 * Decides which format panel a document shows, and in which of its view controllers' columns.
 * Panels are made on demand by the handler registered for a format type, then kept as one record
 * per type and controller and reused. A selection reaches them through its selection server, whose
 * callbacks do the showing and updating, while type-based calls fill the columns directly.
 * formatType_ is the type now current, and manualHideFormatBar_ together with the application's
 * auto-show preference records that the user closed the panel.
 */
#include "UIDocView/YSDocFormatPanels.h"

#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Format/OVFormatHandler.h"
#include "Format/YSFormatPanel.h"

#include <folvane/du.h>

#include <QWidget>

namespace {

constexpr uint32_t kNoType = YSFormatPanel::kNoType;

// An empty selection has the null atom as its type, so it gets no server and is not looked up.
_t_DVDocSelectionServer* serverOf(DUAtom type)
{
  return type == DU_ATOM_NULL ? nullptr : DVDocGetSelectionServerByType(type);
}

_t_OVFormatHandler* handlerOf(uint32_t type)
{
  return OVAppGetFormatHandlerByType(static_cast<int32_t>(type));
}

// The preference is shared by the whole application, so a change made through one document affects
// the others too.
void setAutoShow(bool on)
{
  YSDVPrefs::shared().bAutoShowFormatPanel = on ? 1 : 0;
}

// The handler's panel: the controller when there is one, else the view.
void* panelObject(const YSFormatPanel& panel)
{
  return panel.controller ? static_cast<void*>(panel.controller.data())
                          : static_cast<void*>(panel.view.data());
}

} // namespace

YSDocFormatPanels::YSDocFormatPanels(YSDoc* doc, YSFormatColumns* columns)
    : doc_(doc), columns_(columns)
{}

YSDocFormatPanels::~YSDocFormatPanels() = default;

// Asks about the active controller's column; hasFormatPanelShown asks about every column of the
// document.
bool YSDocFormatPanels::isFormatPanelShown() const
{
  return columns_->isFormatPanelShown(columns_->activeViewController());
}

bool YSDocFormatPanels::hasFormatPanelShown() const
{
  for (YSViewController* controller : columns_->docViewControllers()) {
    if (columns_->isFormatPanelShown(controller))
      return true;
  }
  return false;
}

// Leaves early if the server cannot show a panel or refuses this selection data. A server without
// CanFormatPanel is taken to accept the data.
void YSDocFormatPanels::autoshowFormatPanel(const _t_DVDocSelectionServer* server, void* data)
{
  if (!server || !server->ShowFormatPanel)
    return;
  if (server->CanFormatPanel && !server->CanFormatPanel(doc_->dvDoc(), data))
    return;
  const bool fullScreen =
      DVWindowDoingFullScreen(DVWindowFromQWidget(columns_->formatFrameWindow())) != 0;
  // With the preference on and no full screen, the server is called with 1. Otherwise it is called
  // with 0, and only if some column already shows a panel, so that open panels follow the
  // selection. With nothing open, the update below is skipped as well.
  if (YSDVPrefs::shared().bAutoShowFormatPanel && !fullScreen)
    server->ShowFormatPanel(doc_->dvDoc(), 1, data);
  else if (hasFormatPanelShown())
    server->ShowFormatPanel(doc_->dvDoc(), 0, data);
  else
    return;
  if (server->UpdateFormatPanel)
    server->UpdateFormatPanel(doc_->dvDoc(), data);
}

// Unlike autoshowFormatPanel, this ignores the preference, full screen and CanFormatPanel. It
// needs a current selection whose server can show a panel.
void YSDocFormatPanels::showFormatPanel(bool byUser)
{
  _t_DVDocSelectionServer* server = serverOf(doc_->selType());
  if (doc_->selType() == DU_ATOM_NULL || !server || !server->ShowFormatPanel)
    return;
  server->ShowFormatPanel(doc_->dvDoc(), 1, doc_->selData());
  if (server->UpdateFormatPanel)
    server->UpdateFormatPanel(doc_->dvDoc(), doc_->selData());
  if (byUser)
    manualHideFormatBar_ = false;
}

void YSDocFormatPanels::hideFormatPanel(bool byUser)
{
  if (!byUser) {
    // The selection went: the panel stays, disabled.
    disableFormatPanel();
    return;
  }
  columns_->hideFormatPanel(columns_->activeViewController());
  // Only the active column was hidden. If a second one still shows the panel, the type stays
  // current and can still be disabled or enumerated.
  if (!hasFormatPanelShown())
    formatType_ = kNoType;
  // Both marks are needed: the preference stops selections from opening the panel, and the flag
  // stops showArrangeTool from doing so.
  setAutoShow(false);
  manualHideFormatBar_ = true;
}

// Switches the columns to the given type. Columns already showing a panel follow along; a closed
// one is opened only if it is the active one and bForceShow is set.
void YSDocFormatPanels::showFormatPanel(uint32_t type, bool bForceShow)
{
  const QList<YSViewController*> controllers = columns_->docViewControllers();
  if (controllers.isEmpty())
    return;
  if (type == kNoType) {
    // Asked for no type, the panel goes, not just disabled, so no type is
    // current afterwards.
    for (YSViewController* controller : controllers) {
      if (columns_->isFormatPanelShown(controller))
        columns_->hideFormatPanel(controller);
    }
    formatType_ = kNoType;
    return;
  }
  YSViewController* active = columns_->activeViewController();
  for (YSViewController* controller : controllers) {
    // With A active but closed and B open, an unforced call touches B alone, while a forced call
    // fills both.
    if (!((controller == active && bForceShow) || columns_->isFormatPanelShown(controller)))
      continue;
    // A column that cannot show the new type is closed, or it would keep the previous type's
    // panel.
    if (!showFormatPanel(controller, type))
      columns_->hideFormatPanel(controller);
  }
  // Read back from the columns after the loop, because each attempt may have failed or hidden its
  // column.
  formatType_ = hasFormatPanelShown() ? type : kNoType;
  // Forcing undoes a hide by the user, so later selections may bring the panel up again.
  if (bForceShow) {
    setAutoShow(true);
    manualHideFormatBar_ = false;
  }
}

// False tells the caller to hide the column. True means the column may stay, which includes the
// case where it was left untouched.
bool YSDocFormatPanels::showFormatPanel(YSViewController* controller, uint32_t type)
{
  QWidget* view = getFormatPanelView(controller, type);
  const uint32_t widget = DUAtomFromString("Widget");
  if (!view && type != widget)
    return false;
  // Field formats belong to the select tool; other tools leave the
  // panel as it is.
  if (type == widget && DVAppGetActiveTool() != DVAppGetToolByName(DUAtomFromString("SelectTool")))
    return true;
  columns_->showFormatPanel(controller, view);
  return true;
}

// Looks only at what the handler offers; no panel is created to find out.
bool YSDocFormatPanels::canShowFormatPanel(uint32_t type) const
{
  const _t_OVFormatHandler* handler = handlerOf(type);
  return handler && (handler->CreateView || handler->CreateViewController);
}

// Records are held by unique_ptr, so a returned pointer survives growth of the vector, but not
// removeFormatPanel.
YSFormatPanel* YSDocFormatPanels::findFormatPanel(YSViewController* controller, uint32_t type) const
{
  for (const auto& panel : formatPanels_) {
    if (panel->type == type && panel->docViewController == controller)
      return panel.get();
  }
  return nullptr;
}

QWidget* YSDocFormatPanels::getFormatPanelView(uint32_t type)
{
  YSViewController* active = columns_->activeViewController();
  return active ? getFormatPanelView(active, type) : nullptr;
}

// Returns the recorded view, or has the handler make one. CreateView takes precedence, and a panel
// made that way has no controller in its record. A failed creation is not recorded, so the next
// call tries again.
QWidget* YSDocFormatPanels::getFormatPanelView(YSViewController* controller, uint32_t type)
{
  if (YSFormatPanel* panel = findFormatPanel(controller, type))
    return panel->view;
  _t_OVFormatHandler* handler = handlerOf(type);
  if (!handler)
    return nullptr;
  QWidget* view = nullptr;
  QObject* viewController = nullptr;
  if (handler->CreateView) {
    view = static_cast<QWidget*>(handler->CreateView(doc_->dvDoc()));
  } else if (handler->CreateViewController) {
    viewController = static_cast<QObject*>(handler->CreateViewController(doc_->dvDoc()));
    view = viewController ? columns_->viewOfController(viewController) : nullptr;
  }
  if (!view)
    return nullptr;
  formatPanels_.push_back(std::make_unique<YSFormatPanel>(type, view, viewController, controller));
  return view;
}

QObject* YSDocFormatPanels::getFormatPanelViewController(uint32_t type)
{
  YSViewController* active = columns_->activeViewController();
  return active ? getFormatPanelViewController(active, type) : nullptr;
}

// Shares its records with getFormatPanelView, so whichever is called first creates the panel and
// the other finds it. Types whose handler has no CreateViewController yield null.
QObject* YSDocFormatPanels::getFormatPanelViewController(YSViewController* controller,
                                                         uint32_t type)
{
  if (YSFormatPanel* panel = findFormatPanel(controller, type))
    return panel->controller;
  _t_OVFormatHandler* handler = handlerOf(type);
  if (!handler || !handler->CreateViewController)
    return nullptr;
  auto* viewController = static_cast<QObject*>(handler->CreateViewController(doc_->dvDoc()));
  if (!viewController)
    return nullptr;
  formatPanels_.push_back(std::make_unique<YSFormatPanel>(
      type, columns_->viewOfController(viewController), viewController, controller));
  return viewController;
}

void YSDocFormatPanels::removeFormatPanel(YSViewController* controller)
{
  if (!controller) {
    formatPanels_.clear();
    return;
  }
  // Walks from the back so that an erase shifts only entries already visited. With three records i
  // takes 2, 1, 0, and with none the loop body does not run.
  for (auto i = formatPanels_.size(); i-- > 0;) {
    if (formatPanels_[i]->docViewController == controller)
      formatPanels_.erase(formatPanels_.begin() + std::ptrdiff_t(i));
  }
}

// Disables the current type's panel in each column showing one. The columns stay open and
// formatType_ is kept, so the panel is still current for the next selection.
void YSDocFormatPanels::disableFormatPanel()
{
  if (formatType_ == kNoType)
    return;
  _t_OVFormatHandler* handler = handlerOf(formatType_);
  if (!handler || !handler->Disable)
    return;
  for (YSViewController* controller : columns_->docViewControllers()) {
    if (!columns_->isFormatPanelShown(controller))
      continue;
    if (YSFormatPanel* panel = findFormatPanel(controller, formatType_))
      handler->Disable(doc_->dvDoc(), panelObject(*panel));
  }
}

// Visits panels of the current type only; asking for another type calls nothing. onlyActive limits
// the visit to columns that show a panel, not to the active controller, and proc ends the walk by
// returning false.
void YSDocFormatPanels::enumFormatPanel(uint32_t type, bool onlyActive, OVFormatPanelEnumProc proc,
                                        void* clientData)
{
  if (!proc || !handlerOf(type) || type != formatType_)
    return;
  for (YSViewController* controller : columns_->docViewControllers()) {
    if (onlyActive && !columns_->isFormatPanelShown(controller))
      continue;
    YSFormatPanel* panel = findFormatPanel(controller, type);
    if (panel && !proc(doc_->dvDoc(), panelObject(*panel), clientData))
      return;
  }
}

// Opens the selection's panel along with the arrange tool unless the user hid it. The false
// argument selects the byUser overload and leaves the manual-hide flag as it is. The active column
// is told in either case and receives that flag.
void YSDocFormatPanels::showArrangeTool(bool show, bool selected)
{
  if (show && !manualHideFormatBar_)
    showFormatPanel(false);
  if (YSViewController* active = columns_->activeViewController())
    columns_->showArrangeToolView(active, show, selected, manualHideFormatBar_);
}
