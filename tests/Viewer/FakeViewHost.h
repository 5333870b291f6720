// The windows of a document as the viewer layer sees them: one page view,
// and named panels per document view, each shown or hidden.
#pragma once

#include "DVAPI/DVDocViewHost.h"

#include <string>
#include <vector>

namespace viewer_test {

class FakeViewHost final : public DVDocViewHost {
public:
  FakeViewHost() { previous_ = DVInstallDocViewHost(this); }
  ~FakeViewHost() override { DVInstallDocViewHost(previous_); }
  FakeViewHost(const FakeViewHost&) = delete;
  FakeViewHost& operator=(const FakeViewHost&) = delete;

  struct Panel {
    std::string name;
    void* view;
    bool visible;
  };

  DVPageView pageView(DVDoc) const override { return view; }
  int64_t numPageViews(DVDoc) const override { return view ? 1 : 0; }
  DVPageView nthPageView(DVDoc, int64_t index) const override
  {
    return index == 0 ? view : nullptr;
  }
  void hideAllNavigationPanels(DVDoc) override { calls.push_back("hide all"); }
  void showNavigationPanel(DVDoc, const char* name) override
  {
    calls.push_back(std::string("show ") + name);
  }
  void setNavigationPanelShown(DVDoc, const char* name, bool show) override
  {
    calls.push_back(std::string(show ? "show " : "hide ") + name);
  }
  void* navigationPanelView(DVDoc, const char* name) const override
  {
    for (const Panel& p : panels) {
      if (p.name == name)
        return p.view;
    }
    return nullptr;
  }
  void visitNavigationPanels(DVDoc, const char* name, PanelVisit visit, void* data) override
  {
    for (const Panel& p : panels) {
      if (p.name == name && !visit(p.view, p.visible, data))
        return;
    }
  }

  void updateAttachmentPanelIcon(DVDoc, bool hint) override { iconHints.push_back(hint); }

  DVPageView view = nullptr;
  std::vector<bool> iconHints;
  // One entry per document view that has the panel.
  std::vector<Panel> panels;
  std::vector<std::string> calls;

private:
  DVDocViewHost* previous_;
};

} // namespace viewer_test
