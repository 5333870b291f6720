// The format panels of one open document: made once per format type and
// view controller from the registered format handler, shown by the view
// controllers, brought up by a selection that supports one unless the user
// hid them.
#pragma once

#include "Format/OVFormatPanel.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QObject;
class QWidget;
class YSDoc;
class YSFormatPanel;
class YSViewController;
struct _t_DVDocSelectionServer;

// The view controllers that show a document's format panels, each in its
// format column. A null controller does nothing and answers false.
class YSFormatColumns {
public:
  virtual ~YSFormatColumns() = default;
  virtual QList<YSViewController*> docViewControllers() const = 0;
  virtual YSViewController* activeViewController() const = 0;
  // The window of the active controller, or null.
  virtual QWidget* formatFrameWindow() const = 0;
  virtual bool isFormatPanelShown(YSViewController* controller) const = 0;
  virtual void showFormatPanel(YSViewController* controller, QWidget* view) = 0;
  virtual void hideFormatPanel(YSViewController* controller) = 0;
  virtual void showArrangeToolView(YSViewController* controller, bool show, bool selected,
                                   bool manualHideFormatBar) = 0;
  // The view of a view controller that a format handler made; null when
  // the object is no view controller.
  virtual QWidget* viewOfController(QObject* controller) const = 0;
};

class YSDocFormatPanels {
public:
  YSDocFormatPanels(YSDoc* doc, YSFormatColumns* columns);
  ~YSDocFormatPanels();
  YSDocFormatPanels(const YSDocFormatPanels&) = delete;
  YSDocFormatPanels& operator=(const YSDocFormatPanels&) = delete;

  bool isFormatPanelShown() const;
  bool hasFormatPanelShown() const;
  // A selection was set or changed.
  void autoshowFormatPanel(const _t_DVDocSelectionServer* server, void* data);
  // The selection's panel; byUser clears the user's choice to hide it.
  void showFormatPanel(bool byUser);
  void hideFormatPanel(bool byUser);
  void showFormatPanel(uint32_t type, bool bForceShow);
  bool showFormatPanel(YSViewController* controller, uint32_t type);
  bool canShowFormatPanel(uint32_t type) const;
  YSFormatPanel* findFormatPanel(YSViewController* controller, uint32_t type) const;
  QWidget* getFormatPanelView(uint32_t type);
  QWidget* getFormatPanelView(YSViewController* controller, uint32_t type);
  QObject* getFormatPanelViewController(uint32_t type);
  QObject* getFormatPanelViewController(YSViewController* controller, uint32_t type);
  // Null: every record goes.
  void removeFormatPanel(YSViewController* controller);
  void disableFormatPanel();
  uint32_t getCurrentFormatPanel() const { return formatType_; }
  void enumFormatPanel(uint32_t type, bool onlyActive, OVFormatPanelEnumProc proc,
                       void* clientData);
  void showArrangeTool(bool show, bool selected);
  bool isManualHideFormatBar() const { return manualHideFormatBar_; }
  std::size_t numFormatPanels() const { return formatPanels_.size(); }

private:
  YSDoc* doc_;
  YSFormatColumns* columns_;
  std::vector<std::unique_ptr<YSFormatPanel>> formatPanels_;
  uint32_t formatType_ = 0xFFFFFFFFu;
  bool manualHideFormatBar_ = false;
};
