// What the document API asks of the windows that show a document: its page
// views and navigation panels. The document presenter
// implements it and installs it at start-up.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class DVDocViewHost {
public:
  virtual ~DVDocViewHost() = default;
  // The page view of the document's active view, or null.
  virtual DVPageView pageView(DVDoc doc) const = 0;
  // Counted over all the document's view controllers.
  virtual int64_t numPageViews(DVDoc doc) const = 0;
  virtual DVPageView nthPageView(DVDoc doc, int64_t index) const = 0;
  virtual void hideAllNavigationPanels(DVDoc doc) = 0;
  virtual void showNavigationPanel(DVDoc doc, const char* name) = 0;

  // Panels of the active document view; neutral while no view is loaded.
  virtual void setNavigationPanelShown(DVDoc, const char*, bool) {}
  virtual bool isNavigationPanelVisible(DVDoc, const char*) const { return false; }
  virtual void clearNavigationPanels(DVDoc) {}
  virtual void clearNavigationPanel(DVDoc, const char*) {}
  // The panel view, when the active view's panel host is loaded.
  virtual void* navigationPanelView(DVDoc, const char*) const { return nullptr; }
  // Calls proc (panel view, visible in that view, clientData) for each
  // loaded document view that has the panel, until it answers false.
  using PanelVisit = bool (*)(void* view, bool visible, void* clientData);
  virtual void visitNavigationPanels(DVDoc, const char*, PanelVisit, void*) {}
  // The attachment panel button of the active view's panel host.
  virtual void updateAttachmentPanelIcon(DVDoc, bool) {}
};

// Not owned; null uninstalls. Answers the previous one.
DVDocViewHost* DVInstallDocViewHost(DVDocViewHost* host);
// Null before the document windows have started.
DVDocViewHost* DVCurrentDocViewHost();
