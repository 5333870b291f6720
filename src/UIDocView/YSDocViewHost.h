// The document API's view of the windows that show a document: page views
// through the document's view controllers, panels through the active one.
#pragma once

#include "DVAPI/DVDocViewHost.h"

class YSDocViewHost final : public DVDocViewHost {
public:
  static YSDocViewHost& shared();

  DVPageView pageView(DVDoc doc) const override;
  int64_t numPageViews(DVDoc doc) const override;
  DVPageView nthPageView(DVDoc doc, int64_t index) const override;
  void hideAllNavigationPanels(DVDoc doc) override;
  void showNavigationPanel(DVDoc doc, const char* name) override;
  void setNavigationPanelShown(DVDoc doc, const char* name, bool show) override;
  bool isNavigationPanelVisible(DVDoc doc, const char* name) const override;
  void clearNavigationPanels(DVDoc doc) override;
  void clearNavigationPanel(DVDoc doc, const char* name) override;
  void* navigationPanelView(DVDoc doc, const char* name) const override;
  void updateAttachmentPanelIcon(DVDoc doc, bool hint) override;
  void visitNavigationPanels(DVDoc doc, const char* name, PanelVisit visit,
                             void* clientData) override;
};
