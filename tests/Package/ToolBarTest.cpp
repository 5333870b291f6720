// The portfolio navigator views' tool bar and file bar over a recording
// delegate: the buttons, their images and states, and what they command.
#include "Menu/DVMenu.h"
#include "Package/Bars/PackageToolBar.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "ToolBar/YSToolBar.h"
#include "UIToolbar/YSToolButtonView.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

// A delegate whose flags answer the bar's questions and whose commands only add a line to calls.
// Tests set the flags, act on a button and compare the lines, which also fixes the order of the
// commands.
struct Recorder : PortfolioCmdDelegate {
  bool navigatorShown = true;
  bool tilesShown = false;
  bool listShown = false;
  bool dedicated = false;
  bool mayAdd = true;
  bool canPrev = false;
  bool canNext = true;
  std::vector<std::string> calls;

  bool IsNavigatorShown() override { return navigatorShown; }
  bool IsNavigatorViewShown() override { return tilesShown; }
  bool IsListViewShown() override { return listShown; }
  bool IsDedicatedNavigation() override { return dedicated; }
  bool HasPermToCreateAnnot() override { return mayAdd; }
  bool CanOpenPrev() override { return canPrev; }
  bool CanOpenNext() override { return canNext; }
  void OpenPrev() override { calls.push_back("prev"); }
  void OpenNext() override { calls.push_back("next"); }
  void ShowNavigator() override { calls.push_back("tiles"); }
  void ShowDetailsNav() override { calls.push_back("details"); }
  void OpenSelectedAttachFile(bool show, bool collapse) override
  {
    // Both arguments end up in the text: show without collapse gives "open show".
    calls.push_back(std::string("open") + (show ? " show" : "") + (collapse ? " collapse" : ""));
  }
  // The text tells whether a sender came along; the tool bar tests expect plain "files", meaning a
  // null sender.
  void AddFiles(QObject* sender) override { calls.push_back(sender ? "files from" : "files"); }
  void AddExistFolder(QObject* sender) override
  {
    calls.push_back(sender ? "folder from" : "folder");
  }
  void CreateFolder() override { calls.push_back("create"); }
  _t_DVMenu GetMenu(int32_t type, int32_t from) override
  {
    // The call is logged before the menu is made, so the count in the title already includes it:
    // the first menu is called "options 1".
    calls.push_back("menu " + std::to_string(type) + " " + std::to_string(from));
    return DVMenuNew("", ("options " + std::to_string(calls.size())).c_str(), gExtensionID);
  }
};

_t_DVToolButton byName(const YSToolBar& bar, const char* name)
{
  return bar.getButtonByASName(DUAtomFromString(name));
}

class PackageToolBarTest : public testing::Test {
protected:
  void SetUp() override
  {
    host_.resize(400, 40);
    InitPackageToolBar(&bar_, stack_, nullptr, &delegate_, kContextMenuFromDetail);
  }
  // Declared before the bar, and so destroyed after it, because the bar is given a pointer to it.
  Recorder delegate_;
  YSToolBar bar_;
  QWidget host_;
  // Built on host_, which therefore has to be declared first; as its parent, the widget also
  // deletes the layout.
  QHBoxLayout* stack_ = new QHBoxLayout(&host_);
};

} // namespace

TEST_F(PackageToolBarTest, SixButtonsWithImagesAndHelpTheOptionsButtonLast)
{
  const char* const names[] = {"Portfolio:Home",         "Portfolio:List",
                               "Portfolio:AddFile",      "Portfolio:AddFolder",
                               "Portfolio:CreateFolder", "Portfolio:Options"};
  // A fatal check, since the loop below asks for six buttons by index.
  ASSERT_EQ(bar_.getNumButtons(), 6);
  for (int i = 0; i < 6; ++i) {
    _t_DVToolButton button = bar_.getButtonByIndex(i);
    EXPECT_STREQ(DUAtomGetString(DVToolButtonGetName(button)), names[i]);
    // Looking a button up by name through the toolkit call has to give the same handle as its
    // index does.
    EXPECT_EQ(DVToolBarGetButtonByName(&bar_, DUAtomFromString(names[i])), button);
    ASSERT_NE(DVToolButtonGetIcon(button), nullptr) << names[i];
    EXPECT_FALSE(DVToolButtonGetIcon(button)->isNull()) << names[i];
    // A view for each, in order.
    auto* view = qobject_cast<YSToolButtonView*>(stack_->itemAt(i)->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->button(), button);
    // The view is validated before its tool tip is read.
    view->validate();
    EXPECT_FALSE(view->toolTip().isEmpty()) << names[i];
    // The tip has to be readable text and not a bare resource identifier.
    EXPECT_FALSE(view->toolTip().startsWith("IDS_")) << names[i];
  }
  EXPECT_EQ(stack_->spacing(), 2);
  // Only the options button has a menu: the details view's options menu.
  EXPECT_EQ(delegate_.calls, (std::vector<std::string>{"menu 1 1"}));
  EXPECT_NE(DVToolButtonGetMenu(byName(bar_, "Portfolio:Options")), nullptr);
  EXPECT_EQ(DVToolButtonGetMenu(byName(bar_, "Portfolio:Home")), nullptr);

  // An update reaches the last button with a fresh menu.
  _t_DVMenu before = DVToolButtonGetMenu(byName(bar_, "Portfolio:Options"));
  // The second number in the log is the origin: the details view gave 1 in SetUp and the tile view
  // gives 0 here.
  UpdatePackageOptionMenu(&bar_, &delegate_, kContextMenuFromTile);
  EXPECT_EQ(delegate_.calls.back(), "menu 1 0");
  // The earlier handle is only compared and not used as a menu.
  EXPECT_NE(DVToolButtonGetMenu(byName(bar_, "Portfolio:Options")), before);
}

TEST_F(PackageToolBarTest, AddingFollowsTheNavigatorAndThePermission)
{
  // The three adding buttons need both the navigator and the permission; one of them is not
  // enough.
  const struct {
    bool shown;
    bool may;
    bool enabled;
  } cases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    // No call tells the bar about the change: the enabled state is worked out from the delegate
    // each time it is asked for.
    delegate_.navigatorShown = c.shown;
    delegate_.mayAdd = c.may;
    for (const char* name : {"Portfolio:AddFile", "Portfolio:AddFolder", "Portfolio:CreateFolder"})
      EXPECT_EQ(DVToolButtonIsEnabled(byName(bar_, name)) != 0, c.enabled)
          << name << c.shown << c.may;
    for (const char* name : {"Portfolio:Home", "Portfolio:List", "Portfolio:Options"})
      EXPECT_TRUE(DVToolButtonIsEnabled(byName(bar_, name))) << name;
  }
  // The navigator flag is still false from the last case, so the mark depends on the tile view
  // alone. Adding buttons are not marked.
  delegate_.tilesShown = true;
  EXPECT_TRUE(DVToolButtonIsMarked(byName(bar_, "Portfolio:Home")));
  EXPECT_FALSE(DVToolButtonIsMarked(byName(bar_, "Portfolio:List")));
  EXPECT_FALSE(DVToolButtonIsMarked(byName(bar_, "Portfolio:AddFile")));
}

TEST_F(PackageToolBarTest, HomeAndListShowTheirViewAndOpenTheSelectionUnlessDedicated)
{
  // Home and List do nothing while their view is already shown. Otherwise they show it first and
  // then open the selected file, unless navigation is dedicated, when the second step is left out.
  const struct {
    const char* button;
    bool shown;
    bool dedicated;
    std::vector<std::string> calls;
  } cases[] = {
      {"Portfolio:Home", true, false, {}},
      {"Portfolio:Home", false, false, {"tiles", "open show"}},
      {"Portfolio:Home", false, true, {"tiles"}},
      {"Portfolio:List", true, false, {}},
      {"Portfolio:List", false, false, {"details", "open show"}},
      {"Portfolio:List", false, true, {"details"}},
      {"Portfolio:AddFile", false, false, {"files"}},
      {"Portfolio:AddFolder", false, false, {"folder"}},
      {"Portfolio:CreateFolder", false, false, {"create"}},
  };
  for (const auto& c : cases) {
    delegate_.calls.clear();
    // Both view flags are set together so that one column of the table serves Home as well as
    // List.
    delegate_.tilesShown = delegate_.listShown = c.shown;
    delegate_.dedicated = c.dedicated;
    DVToolButtonExecute(byName(bar_, c.button));
    EXPECT_EQ(delegate_.calls, c.calls) << c.button << c.shown << c.dedicated;
  }
}

TEST_F(PackageToolBarTest, AClickOnTheAddFilesViewAddsFiles)
{
  host_.show();
  // The click needs a window that is really on screen, so the test stops here if it never appears.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
  // Item 2 is the view of Portfolio:AddFile, the third button.
  auto* view = qobject_cast<YSToolButtonView*>(stack_->itemAt(2)->widget());
  view->validate();
  // Drops the options menu request that SetUp has already logged.
  delegate_.calls.clear();
  QTest::mouseClick(view, Qt::LeftButton);
  EXPECT_EQ(delegate_.calls, (std::vector<std::string>{"files"}));
  delegate_.navigatorShown = false;
  // The flag alone does not touch the widget, so the view is validated again before its state is
  // checked.
  view->validate();
  EXPECT_FALSE(view->isEnabled());
}

TEST(PackageFileBar, PreviousGoesIntoTheSecondViewNextIntoTheFirst)
{
  // The delegate is declared first so that it outlives the bar that refers to it.
  Recorder delegate;
  YSToolBar bar;
  YSToolButtonView first;
  YSToolButtonView second;
  InitPackageFileBar(&bar, &first, &second, &delegate);
  ASSERT_EQ(bar.getNumButtons(), 2);
  EXPECT_EQ(second.button(), byName(bar, "Portfolio:OpenPrev"));
  EXPECT_EQ(first.button(), byName(bar, "Portfolio:OpenNext"));
  EXPECT_EQ(first.getSizeMode(), YSToolButtonView::Small);
  first.validate();
  second.validate();
  // The recorder starts with a next file but no previous one, so only the first view is enabled.
  EXPECT_TRUE(first.isEnabled());
  EXPECT_FALSE(second.isEnabled());
  // Now both directions are allowed before the buttons are run.
  delegate.canPrev = true;
  // The second view holds the previous button, so running it first gives "prev" and then "next".
  for (YSToolButton* button : {second.button(), first.button()}) {
    ASSERT_NE(DVToolButtonGetIcon(button), nullptr);
    DVToolButtonExecute(button);
  }
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"prev", "next"}));
}
