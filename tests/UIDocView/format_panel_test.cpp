// The document's format panels: when a selection brings one up by itself,
// made once per type and view controller from the registered handler,
// the user's hide and a forced show, and the "Widget" type left to the
// select tool.
#include "FakeFormatColumns.h"

#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Format/OVFormatHandler.h"
#include "Format/OVFormatPanel.h"
#include "Format/YSFormatPanel.h"
#include "Viewer/FakeFullScreenFrame.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

#include <vector>

using namespace document_test;

namespace {

// One entry for each call of the server's ShowFormatPanel, in order; an empty list means that the
// server was not asked.
std::vector<int> gShows; // force flags
int gUpdates = 0;
int gViewsMade = 0;

DUAtom selectionType()
{
  return DUAtomFromString("FormatTestSelection");
}
uint32_t panelType()
{
  return DUAtomFromString("FormatTestPanel");
}
uint32_t nullPanelType()
{
  return DUAtomFromString("FormatTestNullPanel");
}

// The selection server only records, so tests on automatic showing see the decision and no panel.
// The format handlers do make views: one returns a plain widget, the other null, for the failure
// path. Two tools are registered because the "Widget" type depends on which tool is active.
void registerServerAndHandlers()
{
  _t_DVDocSelectionServer s{};
  s.size = sizeof s;
  s.GetType = [] { return selectionType(); };
  s.ShowFormatPanel = [](DVDoc, DUBool force, void*) { gShows.push_back(force); };
  s.UpdateFormatPanel = [](DVDoc, void*) { ++gUpdates; };
  DVDocRegisterSelectionServer(&s);

  _t_OVFormatHandler h{};
  h.GetType = [](_t_OVFormatHandler*) { return int32_t(panelType()); };
  h.CreateView = [](DVDoc) -> void* {
    ++gViewsMade;
    return new QWidget;
  };
  OVAppRegisterFormatHandler(&h);
  // Only the type and the view maker change before the second registration.
  h.GetType = [](_t_OVFormatHandler*) { return int32_t(nullPanelType()); };
  h.CreateView = [](DVDoc) -> void* { return nullptr; };
  OVAppRegisterFormatHandler(&h);

  _t_DVTool tool{};
  tool.size = sizeof tool;
  tool.GetType = [](_t_DVTool*) { return DUAtomFromString("Hand"); };
  DVAppRegisterTool(&tool);
  tool.GetType = [](_t_DVTool*) { return DUAtomFromString("SelectTool"); };
  DVAppRegisterTool(&tool);
}

class FormatPanels : public ::testing::Test {
protected:
  // The preference is shared by the whole process and the tests change it, so its value is kept
  // here and restored in the destructor.
  FormatPanels() : savedAutoShow_(YSDVPrefs::shared().bAutoShowFormatPanel)
  {
    registerServerAndHandlers();
    gShows.clear();
    gUpdates = 0;
    gViewsMade = 0;
  }
  ~FormatPanels() override
  {
    // The selection may point at data_, which is destroyed before doc_, so it is cleared while
    // both still exist.
    doc_.setSelType(DU_ATOM_NULL);
    doc_.setSelData(nullptr);
    YSDVPrefs::shared().bAutoShowFormatPanel = savedAutoShow_;
  }
  FakeFormatColumns& windows() { return FakeWindowSide::of(doc_); }
  YSDocFormatPanels& panels() { return windows().panels; }
  YSViewController* controller(int i) { return windows().handle(i); }

  uint16_t savedAutoShow_;
  // Must be declared before doc_: the hook has to be in place when the document makes its windows,
  // and it is put back only after the document is gone.
  FakeWindowSide side_;
  YSDoc doc_;
  int32_t data_ = 5;
};

TEST_F(FormatPanels, ASelectionBringsThePanelUpOnlyWhenAllowedOrAlreadyShown)
{
  viewer_test::FakeFullScreenFrame frames(windows().window.get());
  // shows holds the expected force flags. Automatic showing gives 1, a panel already up gives 0
  // and only follows the selection, and an empty list means no call. Full screen rules out the
  // automatic show even with the preference on.
  struct Case {
    const char* name;
    bool autoShow;
    bool fullScreen;
    bool panelShown;
    std::vector<int> shows;
  } cases[] = {
      {"preference on", true, false, false, {1}},
      {"preference off, no panel", false, false, false, {}},
      {"preference off, panel shown", false, false, true, {0}},
      {"full screen, panel shown", true, true, true, {0}},
      {"full screen, no panel", true, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YSDVPrefs::shared().bAutoShowFormatPanel = c.autoShow ? 1 : 0;
    frames.fullScreen = c.fullScreen;
    // Set directly and not through a show, so the case starts without a panel made or a counter
    // raised.
    windows().controllers[0].formatShown = c.panelShown;
    gShows.clear();
    gUpdates = 0;
    // The selection goes through the document to selectionGained() or selectionChanged(), both of
    // which lead to autoshowFormatPanel().
    ASSERT_TRUE(doc_.setSelection(selectionType(), &data_, true, false));
    EXPECT_EQ(gShows, c.shows);
    EXPECT_EQ(gUpdates, int(c.shows.size())) << "the update follows only a show";
  }
}

TEST_F(FormatPanels, AForcedShowMakesThePanelOnceAndTheUsersHideTurnsAutoShowOff)
{
  windows().count = 2;
  windows().controllers[1].formatShown = true; // the other window shows a panel
  YSDVPrefs::shared().bAutoShowFormatPanel = 0;
  panels().showFormatPanel(panelType(), true);
  EXPECT_EQ(panels().getCurrentFormatPanel(), panelType());
  // Controller 0 is the active one and controller 1 already shows a panel, so the one call serves
  // both.
  EXPECT_EQ(gViewsMade, 2) << "one panel per view controller";
  EXPECT_NE(windows().controllers[0].formatView, windows().controllers[1].formatView);
  // A forced show turns the preference from 0 to 1, so later selections bring the panel up again;
  // the user's hide below reverses it.
  EXPECT_EQ(YSDVPrefs::shared().bAutoShowFormatPanel, 1);
  panels().showFormatPanel(panelType(), true);
  EXPECT_EQ(gViewsMade, 2) << "kept panels are reused";
  EXPECT_EQ(panels().getFormatPanelViewController(panelType()), nullptr)
      << "a bare view has no controller, though its record exists";

  panels().hideFormatPanel(true);
  // The user's hide reaches only the active controller. The type stays current as long as another
  // one shows it.
  EXPECT_FALSE(windows().controllers[0].formatShown);
  EXPECT_EQ(panels().getCurrentFormatPanel(), panelType()) << "the other window still shows it";
  EXPECT_EQ(YSDVPrefs::shared().bAutoShowFormatPanel, 0);
  EXPECT_TRUE(panels().isManualHideFormatBar());

  // A controller removes its own panel, taking two to one; null removes those of all controllers,
  // taking the rest to zero.
  panels().removeFormatPanel(controller(1));
  EXPECT_EQ(panels().numFormatPanels(), 1u);
  panels().removeFormatPanel(nullptr);
  EXPECT_EQ(panels().numFormatPanels(), 0u);
}

TEST_F(FormatPanels, NoTypeHidesThePanelEverywhereAndLeavesNoTypeCurrent)
{
  windows().count = 2;
  windows().controllers[1].formatShown = true;
  panels().showFormatPanel(panelType(), true);
  ASSERT_TRUE(windows().controllers[0].formatShown);
  ASSERT_EQ(panels().getCurrentFormatPanel(), panelType());

  // Hiding by type reaches both controllers, unlike the user's hide, which affects the active one.
  panels().showFormatPanel(YSFormatPanel::kNoType, false);
  EXPECT_FALSE(windows().controllers[0].formatShown);
  EXPECT_FALSE(windows().controllers[1].formatShown);
  EXPECT_EQ(panels().getCurrentFormatPanel(), YSFormatPanel::kNoType);
  EXPECT_EQ(panels().numFormatPanels(), 2u) << "the panels are kept for the next show";
}

TEST_F(FormatPanels, ANullPanelLeavesNoRecordAndAWidgetWaitsForTheSelectTool)
{
  EXPECT_EQ(panels().getFormatPanelView(nullPanelType()), nullptr);
  EXPECT_EQ(panels().numFormatPanels(), 0u);
  // A view that can't be made is a failed show, reported as false.
  EXPECT_FALSE(panels().showFormatPanel(controller(0), nullPanelType()));

  // Without an active document the active tool is the hand tool.
  ASSERT_EQ(DVToolGetType(DVAppGetActiveTool()), DUAtomFromString("Hand"));
  // Returns true although nothing is shown: the request counts as handled while the hand tool is
  // active. The zero below tells this from a real show.
  EXPECT_TRUE(panels().showFormatPanel(controller(0), DUAtomFromString("Widget")));
  EXPECT_EQ(windows().controllers[0].formatShows, 0);

  panels().showFormatPanel(DUAtomFromString("Widget"), true);
  // The postponed type must not become current, even with force.
  EXPECT_EQ(panels().getCurrentFormatPanel(), YSFormatPanel::kNoType);
}

TEST_F(FormatPanels, ViewerFunctionsAnswerNeutrallyWithoutADocument)
{
  EXPECT_EQ(OVDocGetCurrentFormatPanel(nullptr), YSFormatPanel::kNoType);
  EXPECT_EQ(OVDocGetFormatPanelView(nullptr, panelType()), nullptr);
}

} // namespace
