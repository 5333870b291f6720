// A page view activates a navigation panel through the panel registry: the
// registered Activate procedure gets the view it is given, and without a
// view only the document's own panel of that name.
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/DVPanelRegistry.h"
#include "PageView/YSPanelActivation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gActivations;
int gView = 0;
int gOwnPanel = 0;
int gDocument = 0;

// The document gDocument has its own probe panel, gOwnPanel.
class OnePanelHost final : public DVDocViewHost {
public:
  OnePanelHost() : previous_(DVInstallDocViewHost(this)) {}
  ~OnePanelHost() override { DVInstallDocViewHost(previous_); }

  DVPageView pageView(DVDoc) const override { return nullptr; }
  int64_t numPageViews(DVDoc) const override { return 0; }
  DVPageView nthPageView(DVDoc, int64_t) const override { return nullptr; }
  void hideAllNavigationPanels(DVDoc) override {}
  void showNavigationPanel(DVDoc, const char*) override {}
  void* navigationPanelView(DVDoc doc, const char* name) const override
  {
    return doc == document() && std::string(name) == "ActivationProbe" ? &gOwnPanel : nullptr;
  }
  static DVDoc document() { return reinterpret_cast<DVDoc>(&gDocument); }

private:
  DVDocViewHost* previous_;
};

void recordActivation(DVPanelView view, int16_t activated)
{
  const char* which = view == &gView ? "view" : view == &gOwnPanel ? "own" : "other";
  gActivations.push_back(std::string(which) + " " + std::to_string(activated));
}

// The first registration of a name stays, so every run may ask.
void registerProbe()
{
  static _t_DVPanelHandlerRec procs{};
  procs.Activate = &recordActivation;
  DVAppRegisterNavigationPanel("ActivationProbe", "Probe", 0, &procs, nullptr);
  static const _t_DVPanelHandlerRec silent{};
  DVAppRegisterNavigationPanel("ActivationSilent", "Silent", 0, &silent, nullptr);
}

} // namespace

TEST(PanelActivation, AGivenViewIsActivatedAndWithoutOneOnlyTheDocumentsOwnPanel)
{
  registerProbe();
  OnePanelHost host;
  const struct {
    DVDoc doc;
    const char* name;
    void* view;
    bool activate;
    std::vector<std::string> expected;
  } cases[] = {
      {OnePanelHost::document(), "ActivationProbe", &gView, true, {"view 1"}},
      {OnePanelHost::document(), "ActivationProbe", &gView, false, {"view 0"}},
      {OnePanelHost::document(), "ActivationProbe", nullptr, true, {"own 1"}},
      {OnePanelHost::document(), "ActivationProbe", nullptr, false, {"own 0"}},
      // Without a document there is no panel of its own: no call.
      {nullptr, "ActivationProbe", nullptr, true, {}},
      {OnePanelHost::document(), "ActivationSilent", &gView, true, {}},
      {OnePanelHost::document(), "NeverRegistered", &gView, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.view ? " with a view" : " without one") +
                 (c.doc ? "" : ", no document"));
    gActivations.clear();
    YSActivatePanel(c.doc, c.name, c.view, c.activate);
    EXPECT_EQ(gActivations, c.expected);
  }
}
