// The document's format panels: made once per format type and view
// controller from the registered format handler, shown by the view
// controllers, brought up by a selection that supports one unless the
// user hid them.
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocWindows.h"
#include "Format/OVFormatHandler.h"
#include "Format/YSFormatPanel.h"

#include <folvane/du.h>

#include <QWidget>

namespace {

constexpr uint32_t kNoType = YSFormatPanel::kNoType;

_t_DVDocSelectionServer* serverOf(DUAtom type)
{
  return type == DU_ATOM_NULL ? nullptr : DVDocGetSelectionServerByType(type);
}

_t_OVFormatHandler* handlerOf(uint32_t type)
{
  return OVAppGetFormatHandlerByType(static_cast<int32_t>(type));
}

// The preference is shared by all documents, so hiding the panel in one also stops it from coming
// up by itself in the others.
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

bool YSDoc::isFormatPanelShown() const
{
  return windows_->isFormatPanelShown(windows_->activeViewController());
}

// Looks at every view of the document, while isFormatPanelShown() looks only at the active one.
bool YSDoc::hasFormatPanelShown() const
{
  for (YSViewController* controller : docViewControllers()) {
    if (windows_->isFormatPanelShown(controller))
      return true;
  }
  return false;
}

// Needs selected data and a server with ShowFormatPanel; a missing CanFormatPanel counts as yes.
bool YSDoc::canFormatPanel() const
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (!selData_ || !server || !server->ShowFormatPanel)
    return false;
  return !server->CanFormatPanel || server->CanFormatPanel(dvDoc(), selData_);
}

void YSDoc::autoshowFormatPanel(const _t_DVDocSelectionServer* server, void* data)
{
  if (!server || !server->ShowFormatPanel)
    return;
  if (server->CanFormatPanel && !server->CanFormatPanel(dvDoc(), data))
    return;
  const bool fullScreen = DVWindowDoingFullScreen(DVWindowFromQWidget(frameWindow())) != 0;
  // The server gets 1 when the preference allows the panel outside full screen, and 0 when some
  // view already shows one. With the preference off and no panel shown, nothing happens, not even
  // the update.
  if (YSDVPrefs::shared().bAutoShowFormatPanel && !fullScreen)
    server->ShowFormatPanel(dvDoc(), 1, data);
  else if (hasFormatPanelShown())
    server->ShowFormatPanel(dvDoc(), 0, data);
  else
    return;
  if (server->UpdateFormatPanel)
    server->UpdateFormatPanel(dvDoc(), data);
}

void YSDoc::showFormatPanel(bool byUser)
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (selType_ == DU_ATOM_NULL || !server || !server->ShowFormatPanel)
    return;
  server->ShowFormatPanel(dvDoc(), 1, selData_);
  if (server->UpdateFormatPanel)
    server->UpdateFormatPanel(dvDoc(), selData_);
  // Only the user's own request lifts an earlier manual hide; a call from showArrangeTool() leaves
  // the flag alone.
  if (byUser)
    manualHideFormatBar_ = false;
}

void YSDoc::hideFormatPanel(bool byUser)
{
  if (!byUser) {
    // The selection went: the panel stays, disabled.
    disableFormatPanel();
    return;
  }
  windows_->hideFormatPanel(windows_->activeViewController());
  // Another view may still show the panel, and disableFormatPanel() and enumFormatPanel() need its
  // type, so the type is forgotten only when the last one is gone.
  if (!hasFormatPanelShown())
    formatType_ = kNoType;
  setAutoShow(false);
  // showArrangeTool() reads this flag and does not bring the panel back while it is set.
  manualHideFormatBar_ = true;
}

void YSDoc::showFormatPanel(uint32_t type, bool bForceShow)
{
  const QList<YSViewController*> controllers = docViewControllers();
  if (controllers.isEmpty())
    return;
  if (type == kNoType) {
    // No type means there is nothing to format: shown panels are disabled but stay, and
    // formatType_ keeps its value.
    hideFormatPanel(false);
    return;
  }
  YSViewController* active = windows_->activeViewController();
  for (YSViewController* controller : controllers) {
    // The active view is included when forced, other views only if they already show a panel. With
    // two views, the first active and only the second showing one, a forced call handles both and
    // an unforced call just the second.
    if (!((controller == active && bForceShow) || windows_->isFormatPanelShown(controller)))
      continue;
    // A view with no panel for this type hides the old one, which would otherwise go on showing
    // another type's settings.
    if (!showFormatPanel(controller, type))
      windows_->hideFormatPanel(controller);
  }
  // Read after the loop, since the hides in it may have left no view with a panel.
  formatType_ = hasFormatPanelShown() ? type : kNoType;
  if (bForceShow) {
    setAutoShow(true);
    manualHideFormatBar_ = false;
  }
}

// False makes the caller hide the view's panel; true means it was shown or is to be left as it is.
bool YSDoc::showFormatPanel(YSViewController* controller, uint32_t type)
{
  QWidget* view = getFormatPanelView(controller, type);
  const uint32_t widget = DUAtomFromString("Widget");
  // A missing view is a failure except for "Widget", which goes on to the tool test below.
  if (!view && type != widget)
    return false;
  // Field formats belong to the select tool; other tools leave the
  // panel as it is.
  if (type == widget && DVAppGetActiveTool() != DVAppGetToolByName(DUAtomFromString("SelectTool")))
    return true;
  windows_->showFormatPanel(controller, view);
  return true;
}

// Looks only at the handler's procedures, so asking does not create a panel.
bool YSDoc::canShowFormatPanel(uint32_t type) const
{
  const _t_OVFormatHandler* handler = handlerOf(type);
  return handler && (handler->CreateView || handler->CreateViewController);
}

// A panel is identified by type and view controller together, so two views have separate panels of
// one type. formatPanels_ owns the result, which is valid until removeFormatPanel() drops it.
YSFormatPanel* YSDoc::findFormatPanel(YSViewController* controller, uint32_t type) const
{
  for (const auto& panel : formatPanels_) {
    if (panel->type == type && panel->docViewController == controller)
      return panel.get();
  }
  return nullptr;
}

QWidget* YSDoc::getFormatPanelView(uint32_t type)
{
  YSViewController* active = windows_->activeViewController();
  return active ? getFormatPanelView(active, type) : nullptr;
}

QWidget* YSDoc::getFormatPanelView(YSViewController* controller, uint32_t type)
{
  if (YSFormatPanel* panel = findFormatPanel(controller, type))
    return panel->view;
  _t_OVFormatHandler* handler = handlerOf(type);
  if (!handler)
    return nullptr;
  QWidget* view = nullptr;
  QObject* viewController = nullptr;
  // CreateView wins when a handler has both procedures; the panel then has no controller.
  if (handler->CreateView) {
    view = static_cast<QWidget*>(handler->CreateView(dvDoc()));
  } else if (handler->CreateViewController) {
    viewController = static_cast<QObject*>(handler->CreateViewController(dvDoc()));
    view = viewController ? windows_->viewOfController(viewController) : nullptr;
  }
  // Nothing is stored on failure, so the next request tries the handler again.
  if (!view)
    return nullptr;
  formatPanels_.push_back(std::make_unique<YSFormatPanel>(type, view, viewController, controller));
  return view;
}

QObject* YSDoc::getFormatPanelViewController(uint32_t type)
{
  YSViewController* active = windows_->activeViewController();
  return active ? getFormatPanelViewController(active, type) : nullptr;
}

QObject* YSDoc::getFormatPanelViewController(YSViewController* controller, uint32_t type)
{
  // This is null for a panel that was made through CreateView.
  if (YSFormatPanel* panel = findFormatPanel(controller, type))
    return panel->controller;
  _t_OVFormatHandler* handler = handlerOf(type);
  if (!handler || !handler->CreateViewController)
    return nullptr;
  auto* viewController = static_cast<QObject*>(handler->CreateViewController(dvDoc()));
  if (!viewController)
    return nullptr;
  // Stored in the same list that getFormatPanelView() searches, so a later request for the view
  // finds this panel instead of creating a second one.
  formatPanels_.push_back(std::make_unique<YSFormatPanel>(
      type, windows_->viewOfController(viewController), viewController, controller));
  return viewController;
}

void YSDoc::removeFormatPanel(YSViewController* controller)
{
  // Null stands for all views and drops every panel.
  if (!controller) {
    formatPanels_.clear();
    return;
  }
  // Runs backwards because erasing shifts the later elements down. With three panels i is 2, 1, 0;
  // an empty list skips the loop.
  for (auto i = formatPanels_.size(); i-- > 0;) {
    if (formatPanels_[i]->docViewController == controller)
      formatPanels_.erase(formatPanels_.begin() + std::ptrdiff_t(i));
  }
}

void YSDoc::disableFormatPanel()
{
  if (formatType_ == kNoType)
    return;
  _t_OVFormatHandler* handler = handlerOf(formatType_);
  if (!handler || !handler->Disable)
    return;
  for (YSViewController* controller : docViewControllers()) {
    if (!windows_->isFormatPanelShown(controller))
      continue;
    // Only finds panels and never creates one just to disable it.
    if (YSFormatPanel* panel = findFormatPanel(controller, formatType_))
      handler->Disable(dvDoc(), panelObject(*panel));
  }
}

void YSDoc::enumFormatPanel(uint32_t type, bool onlyActive, OVFormatPanelEnumProc proc,
                            void* clientData)
{
  // Only the type now in use is enumerated; any other ends here without a call.
  if (!proc || !handlerOf(type) || type != formatType_)
    return;
  for (YSViewController* controller : docViewControllers()) {
    // Despite its name, onlyActive selects the views that show a panel, not the active view
    // controller.
    if (onlyActive && !windows_->isFormatPanelShown(controller))
      continue;
    YSFormatPanel* panel = findFormatPanel(controller, type);
    // The callback stops the enumeration by returning false.
    if (panel && !proc(dvDoc(), panelObject(*panel), clientData))
      return;
  }
}

void YSDoc::showArrangeTool(bool show, bool selected)
{
  // A panel the user hid stays hidden. Passing false keeps this call from counting as the user's
  // own request.
  if (show && !manualHideFormatBar_)
    showFormatPanel(false);
  if (YSViewController* active = windows_->activeViewController())
    windows_->showArrangeToolView(active, show, selected, manualHideFormatBar_);
}
