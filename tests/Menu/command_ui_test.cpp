// The command set-up: its steps in order, the basic tool buttons in the
// application tool bar, and their marks following the active tool.
#include "CommandUI/InitCommandUI.h"
#include "CommandUI/YSBasicCommands.h"
#include "Common/AlertShortcuts.h"
#include "DVAPI/YSGlobalData.h"
#include "DocApiFakes.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenu.h"
#include "Menu/YSMenuItem.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolBar.h"
#include "ToolBar/YSToolButton.h"
#include "ToolTestSupport.h"

#include <folvane/du.h>

#include <QStringList>

#include <gtest/gtest.h>

using namespace viewer_test;

namespace {

// Runs the command set-up against the one shared application tool bar and reads the outcome back
// from it, by index for order and by name for text and state. The fixture brackets each test: it
// drops the shared global data and saves the bar's button list, then puts the list back and drops
// the data again, because the set-up only appends. The label hook has to be in place before any
// set-up call. One test runs the whole sequence. The other builds just the basic buttons over
// registered tools and then changes the active tool in three ways, comparing the marks after each.
class CommandSetUp : public testing::Test {
protected:
  void SetUp() override
  {
    YSGlobalData::destroySharedForTesting();
    savedButtons_ = YSToolBar::shared().buttons();
    // The hook passes the button as an untyped pointer, so the lambda casts it back before handing
    // over text and priority. It captures nothing, and TearDown clears it with nullptr so that it
    // does not stay installed for later tests.
    SetToolButtonSetLabelTextProc([](void* button, DUText text, int32_t priority) {
      DVToolButtonSetLabelText(static_cast<_t_DVToolButton>(button), text, priority);
    });
  }
  void TearDown() override
  {
    SetToolButtonSetLabelTextProc(nullptr);
    YSToolBar::shared().setButtons(savedButtons_);
    YSGlobalData::destroySharedForTesting();
  }

  static YSToolButton* button(const char* name)
  {
    return YSToolBar::shared().getButtonByName(QString::fromLatin1(name));
  }

private:
  std::vector<YSToolBar::ButtonPtr> savedButtons_;
};

TEST_F(CommandSetUp, RunsItsStepsInOrderAndAppendsTheBasicButtons)
{
  QStringList steps;
  // The bar is shared and may already hold buttons, so every index below is relative to this count
  // rather than to zero.
  const int before = YSToolBar::shared().getNumButtons();
  InitCommandUI([&](const char* step) { steps.append(QString::fromLatin1(step)); });
  EXPECT_EQ(steps,
            (QStringList{"InitBasicMenu", "InitBasicToolBar", "InitFileMenu", "InitDocumentToolBar",
                         "InitViewMenu", "InitViewToolBar", "InitFullScreenNavigationButtons",
                         "InitEditMenu", "InitEditToolBar", "InitPrefsPage", "InitCreateToolbar",
                         "InitScreenShotButton", "InitAuthSelectArrangeToolBar",
                         "InitReadOutLoudToolButtons"}));
  // The basic buttons and the e-signature button first, then the ten
  // Pages buttons, the 19 view and five full-screen buttons, the eight edit
  // buttons, the three create buttons, the 14 arrange buttons and the six
  // read-aloud buttons.
  ASSERT_EQ(YSToolBar::shared().getNumButtons(), before + 4 + 10 + 19 + 5 + 8 + 3 + 14 + 6);
  const char* names[] = {"Basic_HandTool", "Basic_SelectTool", "Basic_SnapshotTool", "Docusign",
                         "Pages_Insert"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(YSToolBar::shared().getButtonByIndex(before + i)->getName(), names[i]);
  // Offsets are running sums of the group sizes: 4 + 10 = 14 starts the view group, 14 + 19 = 33
  // the full-screen group, and 33 + 5 + 8 - 1 = 45 is the last edit button. The create group
  // follows at 46, the arrange group at 49 and the read-aloud group at 49 + 14 = 63. A button
  // added to one group shifts all the later offsets.
  EXPECT_EQ(YSToolBar::shared().getButtonByIndex(before + 14)->getName(), "View_RotateClockwise");
  EXPECT_EQ(YSToolBar::shared().getButtonByIndex(before + 33)->getName(), "FullScreen_PrevPage");
  EXPECT_EQ(YSToolBar::shared().getButtonByIndex(before + 45)->getName(), "DeselectAll");
  const char* create[] = {"NewDocFromCombineAll", "NewFromFile", "Scan"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(YSToolBar::shared().getButtonByIndex(before + 46 + i)->getName(), create[i]);
  EXPECT_EQ(YSToolBar::shared().getButtonByIndex(before + 49)->getName(), "AuthSelect::AlignLeft");
  EXPECT_EQ(YSToolBar::shared().getButtonByIndex(before + 63)->getName(), "ReadCurrPage");
  EXPECT_EQ(button("Docusign")->getLabelText(), QStringLiteral("Docusign"));
  EXPECT_EQ(button("Basic_HandTool")->getLabelText(), QStringLiteral("Hand"));
  EXPECT_EQ(button("Basic_SelectTool")->getHelpText(), QStringLiteral("Select Tool"));
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "Basic_HandTool");
  EXPECT_EQ(item, nullptr) << "basic commands add no menu item";
  DVMenuItemRelease(item);
}

TEST_F(CommandSetUp, MarksFollowTheActiveToolAndNothingRunsWithoutADocument)
{
  FakeToolDocHost host;
  // The three tools are registered before the tool bar is built, and the active tool is later
  // looked up among them by name.
  for (ToolName name : {kHand, kSelectTool, kSnapshot}) {
    const _t_DVTool tool = makeTool(name);
    DVAppRegisterTool(&tool);
  }
  InitBasicToolBar();
  YSToolButton* hand = button("Basic_HandTool");
  YSToolButton* select = button("Basic_SelectTool");
  YSToolButton* snapshot = button("Basic_SnapshotTool");
  {
    // This model's registry stays empty, so the buttons must be disabled. The scope ends it before
    // the second model, which registers one document, takes its place.
    FakeDocModel model;
    for (YSToolButton* b : {hand, select, snapshot})
      EXPECT_FALSE(b->isEnabled()) << b->getName().toStdString();
  }

  FakeDocModel model;
  model.registry.push_back(model.make());
  EXPECT_TRUE(hand->isEnabled());
  EXPECT_TRUE(snapshot->isEnabled());
  DVToolButtonExecute(snapshot);
  EXPECT_EQ(DVToolGetType(DVAppGetActiveTool()), DUAtomFromString("Snapshot"));
  EXPECT_TRUE(snapshot->isMarked());
  EXPECT_FALSE(hand->isMarked());

  // The hand item of a context menu moves the mark to the hand button.
  _t_DVMenu context = DVMenuNew("Page", "Page", nullptr);
  // The order of these two calls fixes the indexes used below: hand is item 0 and select is item
  // 1.
  AddHandToolMenuItem(context);
  AddSelectToolMenuItem(context);
  ASSERT_EQ(DVMenuGetNumMenuItems(context), 2);
  _t_DVMenuItem handItem = context->itemAt(0);
  EXPECT_EQ(DVMenuItemGetName(handItem), DUAtomFromString("Basic_HandTool"));
  EXPECT_EQ(handItem->title(), QStringLiteral("Hand Tool"));
  DVMenuItemExecute(handItem);
  EXPECT_TRUE(hand->isMarked());
  EXPECT_TRUE(DVMenuItemIsMarked(handItem));
  EXPECT_FALSE(snapshot->isMarked());
  // Here the tool is set directly, with no button or item executed. The marks still move, so they
  // must come from the active tool and not from the last click.
  DVAppSetActiveTool(DVAppGetToolByName(DUAtomFromString("SelectTool")), 1);
  EXPECT_TRUE(DVMenuItemIsMarked(context->itemAt(1)));
  EXPECT_FALSE(hand->isMarked());
  DVMenuRelease(context);
}

} // namespace
