// Navigation and organizer panels, the edit commands a focused panel takes
// over, and property sheets with the inspector's lock.
#include "DocApiFakes.h"
#include "FakeViewHost.h"

#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace viewer_test;

namespace {

// The handlers are lambdas without captures, as plain function pointers require, so they report
// through this global.
std::vector<std::string> gCalls;
// Only the addresses matter: they stand for three distinct panel views, and the integers are never
// read.
int gViewA = 0, gViewB = 0, gViewC = 0;

// Registrations live in the shared global data. It is destroyed before and after each test, so
// that a name registered by one test cannot block the same name in the next, where the first
// registration wins.
class PanelRegistry : public testing::Test {
protected:
  void SetUp() override
  {
    YSGlobalData::destroySharedForTesting();
    gCalls.clear();
  }
  void TearDown() override { YSGlobalData::destroySharedForTesting(); }

  static DUAtom atom(const char* name) { return DUAtomFromString(name); }

  FakeDocModel model;
  FakeViewHost host;
};

// The two registrations differ in their flags, 3 and 0, and in their Cut procedure. Both the
// record found by name and the procedure that runs must therefore come from the first one.
TEST_F(PanelRegistry, TheFirstRegistrationOfANameStays)
{
  _t_DVPanelHandlerRec builtIn{}, plugIn{};
  builtIn.Cut = [](DVPanelView) { gCalls.push_back("built-in"); };
  plugIn.Cut = [](DVPanelView) { gCalls.push_back("plug-in"); };
  DVAppRegisterNavigationPanel("Bookmark", "Bookmarks", 3, &builtIn, nullptr);
  DVAppRegisterNavigationPanel("Bookmark", "Mine", 0, &plugIn, nullptr);
  EXPECT_EQ(YSGlobalData::shared().navigationPanels()->count(), 1u);
  const _t_DVNavigationPanelRec* kept = DVFindNavigationPanelByName(atom("Bookmark"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->flags, 3);
  ASSERT_TRUE(DVPanelDoEdit(atom("Bookmark"), nullptr, DVPanelEdit::Cut));
  EXPECT_EQ(gCalls, std::vector<std::string>{"built-in"});

  // Organizer panels keep the first of a name too, and are found only as
  // organizer panels.
  _t_DVOrganizerPanelHandlerRec organizer{};
  DVAppRegisterOrganizerPanel("Files", "Files", &organizer, nullptr);
  DVAppRegisterOrganizerPanel("Files", "Other", &organizer, nullptr);
  EXPECT_EQ(YSGlobalData::shared().organizerPanels()->count(), 1u);
  // The two kinds of panel have separate registries, so a name known in one is not found in the
  // other.
  EXPECT_EQ(DVFindNavigationPanelByName(atom("Files")), nullptr);
  EXPECT_NE(DVFindOrganizerPanelByName(atom("Files")), nullptr);
}

TEST_F(PanelRegistry, AFocusedPanelTakesTheEditCommandsItHasActionsFor)
{
  _t_DVPanelHandlerRec procs{};
  procs.Cut = [](DVPanelView) { gCalls.push_back("cut"); };
  procs.DeselectAll = [](DVPanelView) { gCalls.push_back("deselect"); };
  procs.Copy = [](DVPanelView) { gCalls.push_back("copy"); };
  // Copy has an action but this answers 0, so the panel takes the command over and shows it as
  // disabled. The command does not fall back to the document.
  procs.CanCopy = [](DVPanelView) -> uint8_t { return 0; };
  DVAppRegisterNavigationPanel("Bookmark", "Bookmarks", 0, &procs, nullptr);

  struct Row {
    DVPanelEdit edit;
    bool takes;
    bool enabled;
  };
  // Without an enabling procedure the command is always enabled; without
  // an action it stays with the document's selection.
  const Row rows[] = {{DVPanelEdit::Cut, true, true},
                      {DVPanelEdit::DeselectAll, true, true},
                      {DVPanelEdit::Copy, true, false},
                      {DVPanelEdit::Paste, false, false},
                      {DVPanelEdit::Delete, false, false}};
  for (const Row& row : rows) {
    // Starts at false for each row, so the rows with a true answer show that the function wrote
    // it.
    bool enabled = false;
    EXPECT_EQ(DVPanelTakesEdit(atom("Bookmark"), &gViewA, row.edit, &enabled), row.takes);
    EXPECT_EQ(enabled, row.enabled);
  }
  // An unregistered panel takes nothing, and the caller may pass null when it does not want the
  // enabled state.
  EXPECT_FALSE(DVPanelTakesEdit(atom("Thumbnail"), &gViewA, DVPanelEdit::Cut, nullptr));
  DVPanelDoEdit(atom("Bookmark"), &gViewA, DVPanelEdit::Cut);
  EXPECT_FALSE(DVPanelDoEdit(atom("Bookmark"), &gViewA, DVPanelEdit::Paste));
  // Only the real Cut ran. Asking whether the panel takes a command, as the loop did, must not
  // carry it out.
  EXPECT_EQ(gCalls, std::vector<std::string>{"cut"});
}

TEST_F(PanelRegistry, DocumentPanelsGoThroughTheViewsOfRegisteredNamesOnly)
{
  _t_DVPanelHandlerRec procs{};
  DVAppRegisterNavigationPanel("Attachment", "Attachments", 0, &procs, nullptr);
  DVDoc doc = model.make();
  // Each entry holds the panel name, the view and whether it is visible. The first view is hidden
  // on purpose, which separates the lookups that care about visibility from those that do not.
  host.panels = {
      {"Attachment", &gViewA, false}, {"Attachment", &gViewB, true}, {"Attachment", &gViewC, true}};

  DVDocShowNavigationPanel(doc, atom("Attachment"), 1);
  DVDocShowNavigationPanel(doc, atom("Nowhere"), 1);
  DVDocShowNavigationPanel(nullptr, atom("Attachment"), 0);
  // Of the three requests only the first reaches the host: the second has an unregistered name and
  // the third has no document.
  EXPECT_EQ(host.calls, std::vector<std::string>{"show Attachment"});
  // The lookup returns the first view of the name although it is hidden.
  EXPECT_EQ(DVDocGetPanel(doc, atom("Attachment")), &gViewA);

  // Only visible ones; a zero answer ends the walk.
  static std::vector<void*> seen;
  seen.clear();
  DVDocEnumNavigationPanel(
      doc, atom("Attachment"), 1,
      [](DVPanelView view, void*) -> DUBool {
        seen.push_back(view);
        return 0;
      },
      nullptr);
  // The hidden first view is passed over, the second is visited, and its answer of 0 ends the walk
  // before the third.
  EXPECT_EQ(seen, std::vector<void*>{&gViewB});
  seen.clear();
  DVDocEnumNavigationPanel(
      doc, atom("Attachment"), 0,
      [](DVPanelView view, void*) -> DUBool {
        seen.push_back(view);
        return 1;
      },
      nullptr);
  // With the visibility argument at 0 hidden views are included, and an answer of 1 keeps the walk
  // going to the end.
  EXPECT_EQ(seen, (std::vector<void*>{&gViewA, &gViewB, &gViewC}));

  // No active document: no panel.
  EXPECT_EQ(DVWindowGetPanel(nullptr, atom("Attachment")), nullptr);
  // An organizer panel of a name not registered as one is not looked up.
  EXPECT_EQ(DVDocGetOrganizerPanel(doc, "Attachment"), nullptr);
}

// An inspector that records what it was asked.
class FakeInspector final : public DVPropertyInspector {
public:
  // Static because the factory creates the inspector and the test holds no pointer to it. The list
  // is shared by all instances, so the test clears it first.
  static inline std::vector<std::string> calls;
  void* getState(DUAtom) override { return &gViewA; }
  void setDoc(DVDoc) override {}
  void updateAppearance() override {}
  void showProperty(DUAtom type, bool show) override
  {
    calls.push_back(std::string(show ? "show " : "hide ") + DUAtomGetString(type));
  }
  void disable() override { calls.push_back("disable"); }
  bool isLocked() const override { return locked; }
  // Changes of the lock are stored but not recorded, so they leave no entry in the expected call
  // list.
  void setIsLocked(bool l) override { locked = l; }
  void disableLock() override { calls.push_back("disable lock"); }
  void setPropertyCurPage(DUAtom, int32_t index) override
  {
    calls.push_back("page " + std::to_string(index));
  }
  bool locked = false;
};

// Unlike panels, property handlers of the same name are both kept, so the count is 2 and the index
// 1 is the last valid one.
TEST_F(PanelRegistry, PropertySheetsAreAllKeptAndALockedInspectorIgnoresRequests)
{
  _t_DVPropertyHandlerRec procs{};
  DVAppRegisterPropertyHandler("PageProperty", &procs);
  DVAppRegisterPropertyHandler("PageProperty", &procs);
  EXPECT_EQ(DVAppGetPropertyTypeCount(), 2);
  ASSERT_NE(DVAppGetPropertyInfo(1), nullptr);
  EXPECT_EQ(DVAppGetPropertyInfo(1)->type, atom("PageProperty"));
  EXPECT_EQ(DVAppGetPropertyInfo(2), nullptr);

  // Without a factory no inspector can be made, which sets up the answer for a missing inspector
  // below.
  DVInstallPropertyInspectorFactory(nullptr);
  DVDoc doc = model.make();
  // No inspector yet: the lock answers 1 and disabling does not make one.
  EXPECT_EQ(DVDocLockProperty(doc, 1), 1);
  const DVPropertyInspectorFactory previous =
      DVInstallPropertyInspectorFactory([]() -> DVPropertyInspector* { return new FakeInspector; });
  FakeInspector::calls.clear();
  DVDocDisableProperty(doc);
  EXPECT_TRUE(FakeInspector::calls.empty());

  DVDocShowProperty(doc, "PageProperty", 1);
  // The lock call answers with the state before the change: 0 here, and 1 when the lock is
  // released further down.
  EXPECT_EQ(DVDocLockProperty(doc, 1), 0);
  DVDocShowProperty(doc, "PageProperty", 0);
  DVDocDisableProperty(doc);
  DVDocSetPropertyCurPage(doc, "PageProperty", 2);
  // The lock holds back requests that change the inspector, but reading a property's state still
  // works.
  EXPECT_EQ(DVDocGetDVProperty(doc, "PageProperty"), &gViewA);
  EXPECT_EQ(DVDocLockProperty(doc, 0), 1);
  DVDocSetPropertyCurPage(doc, "PageProperty", 2);
  // The hide, the disabling and the first page change fell into the locked stretch and left no
  // trace. The same page change is recorded once the lock is off.
  EXPECT_EQ(FakeInspector::calls, (std::vector<std::string>{"show PageProperty", "page 2"}));
  // The factory is global, so the previous one goes back for later tests.
  DVInstallPropertyInspectorFactory(previous);
}

} // namespace
