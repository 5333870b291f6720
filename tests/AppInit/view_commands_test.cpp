// The View commands in the started program: commands run by name, page
// steps in two-page layouts, the zoom tools' toggle, the full-screen bar's
// buttons, the window menu, the panel commands, and the visible View menu
// over the sample document.
#include "AppDelegate.h"
#include "CommandUI/YSMainMenu.h"
#include "CommandUI/YSViewCommands.h"
#include "CommandUI/YSViewMenu.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewZoom.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVTool.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenu.h"
#include "PageView/YSContentViewController.h"
#include "StartedApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIPanel/YSPanelButton.h"
#include "UIPanel/YSPanelViewController.h"
#include "UITabbar/YSTabButton.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#include <gtest/gtest.h>

namespace {

using started_app::settle;

// Drives menu items, tool-bar buttons and tools by name and reads the effect back through the page
// view, the preferences and the frames. Each test runs its body inside started_app::run, so it
// begins with a started program. Item holds its own reference to a menu item for as long as it
// lives, while itemIn hands out a borrowed one that is good only while its menu is. The commands
// take no document argument, so the order in which a test opens documents decides what its later
// checks apply to.
YSDoc* open(const std::string& file)
{
  return started_app::openDocument(file);
}

// The file is deleted together with dir, so a test keeps dir for the whole of its body.
YSDoc* openPages(const QTemporaryDir& dir, const char* name, int pages)
{
  return open(tessarin::test::makePdf(dir.filePath(name).toStdString(), pages));
}

// A failed open gives a null view, so one assertion on the view covers the document too.
DVPageView viewOf(YSDoc* doc)
{
  return doc ? DVDocGetPageView(doc->dvDoc()) : nullptr;
}

// A named item of the viewer menu bar: enabled and marked states, execute.
struct Item {
  explicit Item(const char* name) : item(DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), name))
  {
    // An ASSERT cannot be used in a constructor, so the test runs on after a missing name. The
    // failure is already recorded by then, which matters for checks such as
    // EXPECT_FALSE(Item(name).enabled()): a missing item answers false and would otherwise pass.
    EXPECT_NE(item, nullptr) << name;
  }
  // A temporary such as Item("FitWidth").run() keeps its reference through the call and gives it
  // back at the end of the statement.
  ~Item() { DVMenuItemRelease(item); }
  bool enabled() const { return item && DVMenuItemIsEnabled(item); }
  bool marked() const { return item && DVMenuItemIsMarked(item); }
  void run() const
  {
    if (item)
      DVMenuItemExecute(item);
  }
  _t_DVMenuItem item;
};

_t_DVToolButton button(const char* name)
{
  return DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name));
}

// The item of menu with that name; borrowed.
_t_DVMenuItem itemIn(_t_DVMenu menu, const char* name)
{
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    // The acquired reference goes back before the name is read, so the code relies on the menu to
    // keep the item alive. Callers must neither release the result nor use it after releasing the
    // menu.
    DVMenuItemRelease(item);
    if (DVMenuItemGetName(item) == DUAtomFromString(name))
      return item;
  }
  return nullptr;
}

QString titleOf(_t_DVMenuItem item)
{
  // Zero-filled, so the result is an empty string if no title is written.
  char buffer[256] = {};
  DVMenuItemGetTitle(item, buffer, sizeof buffer);
  return QString::fromUtf8(buffer);
}

_t_DVTool* tool(const char* name)
{
  return DVAppGetToolByName(DUAtomFromString(name));
}

YSClientViewController* clientOf(YSFrameController* frame)
{
  return frame->frameViewController()->clientViewController();
}

TEST(ViewCommands, CommandsByNameSetZoomAndLayoutOfTheActivePageView)
{
  started_app::run([] {
    QTemporaryDir dir;
    YSDoc* doc = openPages(dir, "four.pdf", 4);
    DVPageView view = viewOf(doc);
    ASSERT_NE(view, nullptr);

    struct ZoomCase {
      const char* name;
      int32_t type;
      float zoom; // 0: any
    };
    // The ratio items are the zoom tools' short-cut menu's.
    _t_DVMenu shortCut = GetZoomMenu();
    // A name found in the short-cut menu is run from there. Any other name goes to the menu bar,
    // where Item fails the test if it is missing there as well.
    const auto run = [shortCut](const char* name) {
      if (_t_DVMenuItem ratio = itemIn(shortCut, name))
        DVMenuItemExecute(ratio);
      else
        Item(name).run();
    };
    // The fit commands must set types 2 and 1, and their factor is not compared. The other three
    // must set type 0 with an exact factor: 0.125 is 12.5 % and 64.0 is 6400 %. ActualSize has to
    // stay last, because the mark checked after the loop needs the view at 1.0.
    for (const ZoomCase& c :
         {ZoomCase{"FitWidth", 2, 0}, ZoomCase{"FitPage", 1, 0}, ZoomCase{"Zoom-12", 0, 0.125f},
          ZoomCase{"ZoomTo", 0, 64.0f}, ZoomCase{"ActualSize", 0, 1.0f}}) {
      run(c.name);
      EXPECT_EQ(DVPageViewGetZoomType(view), c.type) << c.name;
      if (c.zoom > 0)
        EXPECT_NEAR(DUFixedToFloat(DVPageViewGetZoom(view)), c.zoom, 1e-3) << c.name;
    }
    EXPECT_TRUE(Item("ActualSize").marked());
    run("Zoom-12");
    // Released only after the last call of run, which uses items borrowed from this menu.
    DVMenuRelease(shortCut);
    EXPECT_FALSE(Item("ActualSize").marked()) << "12.5 % is not actual size";
    for (const char* type : {"FitPage", "FitWidth", "FitHeight", "FitVisible"})
      EXPECT_FALSE(Item(type).marked()) << type;

    Item("SinglePage").run();
    EXPECT_EQ(DVPageViewGetLayoutMode(view), 1);
    Item("Continuous").run();
    EXPECT_EQ(DVPageViewGetLayoutMode(view), 2);
    // Layout 1 is set again first, so that the 2 read below can come only from the scroll options
    // item.
    Item("SinglePage").run();
    _t_DVMenu scrollOptions = DVToolButtonGetMenu(button("View_ScrollOptions"));
    ASSERT_NE(scrollOptions, nullptr);
    DVMenuItemExecute(itemIn(scrollOptions, "Continuous"));
    EXPECT_EQ(DVPageViewGetLayoutMode(view), 2) << "the scroll options item";

    // FitVisible is available in layouts 1 and 2 only, FitPage in all but 7. In layout 3, for
    // example, FitVisible is disabled while FitPage stays enabled.
    for (int16_t mode = 1; mode <= 7; ++mode) {
      DVPageViewSetLayoutMode(view, mode);
      EXPECT_EQ(Item("FitVisible").enabled(), mode < 3) << "layout " << mode;
      EXPECT_EQ(Item("FitPage").enabled(), mode != 7) << "layout " << mode;
    }
    DVPageViewSetLayoutMode(view, 1);
  });
}

TEST(ViewCommands, WithoutADocumentOnlyScrollOptionsAndExitAreEnabledAndSnapFollowsItsPreference)
{
  started_app::run([] {
    ASSERT_EQ(DVAppGetActiveDoc(), nullptr);
    for (const char* name :
         {"View_RotateClockwise", "View_PrevView", "View_Grid", "View_SnapToGrid", "View_Ruler",
          "Alignment", "View_ZoomIn", "View_LoupeView", "NewWindow", "HoriSplit",
          "FullScreen_PrevPage", "FullScreen_SinglePage"})
      EXPECT_FALSE(DVToolButtonIsEnabled(button(name))) << name;
    EXPECT_TRUE(DVToolButtonIsEnabled(button("View_ScrollOptions")));
    EXPECT_TRUE(DVToolButtonIsEnabled(button("FullScreen_Exit")));

    // The order matters: ending on 0 leaves the preference off, so the toggle after the loop must
    // bring it to 1.
    for (intptr_t value : {1, 0}) {
      DVAppSetPreference(kDVPrefSnapToGrid, value);
      EXPECT_EQ(DVToolButtonIsMarked(button("View_SnapToGrid")) != 0, value != 0);
    }
    SnapToGridExecute(nullptr);
    EXPECT_EQ(DVAppGetPreference(kDVPrefSnapToGrid), 1) << "toggled without a document";
  });
}

TEST(ViewCommands, PageStepsLeaveTheShownPairAndAOnePageDocumentCannotStep)
{
  started_app::run([] {
    QTemporaryDir dir;
    YSDoc* doc = openPages(dir, "six.pdf", 6);
    DVPageView view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    struct Step {
      int16_t layout; // 5 pairs 0-1, 2-3, 4-5; 6 shows page 0 alone, then 1-2, 3-4, 5
      int32_t from;
      const char* command;
      int32_t lowest, highest; // where the current page may land
    };
    // Either page of the target pair is accepted. In layout 5, PrevPage from 3 must leave the pair
    // 2-3 and land on 0 or 1, not on 2. NextPage from 4 must stay at 4, since 4-5 is the last
    // pair. In layout 6, PrevPage from 4 leaves 3-4 for 1-2.
    for (const Step& s : {Step{5, 3, "PrevPage", 0, 1}, Step{5, 0, "NextPage", 2, 3},
                          Step{5, 4, "NextPage", 4, 4}, Step{6, 4, "PrevPage", 1, 2},
                          Step{6, 1, "NextPage", 3, 4}, Step{1, 3, "PrevPage", 2, 2}}) {
      DVPageViewSetLayoutMode(view, s.layout);
      DVPageViewGoTo(view, s.from);
      Item(s.command).run();
      const int32_t page = DVPageViewGetCurPageNo(view);
      EXPECT_TRUE(page >= s.lowest && page <= s.highest)
          << s.command << " from " << s.from << " in layout " << s.layout << " gave " << page;
    }

    // The one-page document is now the one opened last, so the items below are judged against it
    // and not against six.pdf.
    ASSERT_NE(openPages(dir, "one.pdf", 1), nullptr);
    for (const char* name : {"PrevPage", "NextPage", "FirstPage", "LastPage", "GoToPage"})
      EXPECT_FALSE(Item(name).enabled()) << name;
  });
}

TEST(ViewCommands, TheZoomToolChosenAgainReturnsToTheToolBeforeTheZoomTools)
{
  started_app::run([] {
    QTemporaryDir dir;
    ASSERT_NE(openPages(dir, "two.pdf", 2), nullptr);
    ASSERT_NE(tool("Hand"), nullptr);
    // Hand is made active first so that there is a known tool to return to.
    DVAppSetActiveTool(tool("Hand"), 1);
    Item("ZoomIn").run();
    EXPECT_EQ(DVAppGetActiveTool(), tool("ZoomIn"));
    Item("ZoomIn").run();
    EXPECT_EQ(DVAppGetActiveTool(), tool("Hand"));

    // Going from one zoom tool to the other must not replace the remembered tool. If ZoomOut
    // stored the tool it took over from, the second ZoomOut would end in ZoomIn instead of Hand.
    Item("ZoomIn").run();
    Item("ZoomOut").run();
    EXPECT_EQ(DVAppGetActiveTool(), tool("ZoomOut"));
    Item("ZoomOut").run();
    EXPECT_EQ(DVAppGetActiveTool(), tool("Hand")) << "the tool before the first zoom tool";
  });
}

TEST(ViewCommands, FullScreenButtonsFollowTheLoopPreferenceAndTheSplit)
{
  started_app::run([] {
    QTemporaryDir dir;
    YSDoc* doc = openPages(dir, "three.pdf", 3);
    DVPageView view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    struct Case {
      intptr_t loop;
      int32_t page;
      bool prev, next;
    };
    // Pages 0 and 2 are the two ends of the document. With the loop on, both buttons work at
    // either end; with it off, page 0 has no previous page and page 2 no next one.
    for (const Case& c : {Case{1, 0, true, true}, Case{1, 2, true, true}, Case{0, 0, false, true},
                          Case{0, 2, true, false}}) {
      DVAppSetPreference(kDVPrefFullScreenLoop, c.loop);
      DVPageViewGoTo(view, c.page);
      EXPECT_EQ(DVToolButtonIsEnabled(button("FullScreen_PrevPage")) != 0, c.prev)
          << "loop " << c.loop << " page " << c.page;
      EXPECT_EQ(DVToolButtonIsEnabled(button("FullScreen_NextPage")) != 0, c.next)
          << "loop " << c.loop << " page " << c.page;
    }

    YSContentViewController* pane = DVDocGetContentViewController(doc->dvDoc());
    ASSERT_NE(pane, nullptr);
    // Splits 0 and 1 leave the two layout buttons enabled, 2 and 3 disable them.
    for (uint64_t split : {0, 1, 2, 3}) {
      pane->setSplit(split);
      settle();
      const bool allowed = split < 2;
      EXPECT_EQ(DVToolButtonIsEnabled(button("FullScreen_SinglePage")) != 0, allowed) << split;
      EXPECT_EQ(DVToolButtonIsEnabled(button("FullScreen_Continuous")) != 0, allowed) << split;
    }
    pane->setSplit(0);

    ASSERT_NE(openPages(dir, "one.pdf", 1), nullptr);
    // The cases above left the loop off, which would disable PrevPage on a first page anyway. With
    // it on, only the single page can explain why both buttons are disabled.
    DVAppSetPreference(kDVPrefFullScreenLoop, 1);
    EXPECT_FALSE(DVToolButtonIsEnabled(button("FullScreen_PrevPage")));
    EXPECT_FALSE(DVToolButtonIsEnabled(button("FullScreen_NextPage")));
  });
}

TEST(ViewCommands, TheWindowMenuNumbersTenTabsActiveFrameFirstAndSkipsAClosedTab)
{
  started_app::run([] {
    QTemporaryDir dir;
    std::vector<YSDoc*> docs;
    for (int i = 0; i < 10; ++i)
      docs.push_back(openPages(dir, qPrintable(QStringLiteral("d%1.pdf").arg(i)), 1));
    YSFrameController* first = YSFrameMgr::shared().activeFrame();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(clientOf(first)->numTabs(), 11) << "the start tab and ten documents";

    _t_DVMenu menu = DVToolButtonGetMenu(button("SwitchWindows"));
    ASSERT_NE(menu, nullptr);
    // The menu is never popped up in this test, so its entries are refreshed by hand before they
    // are counted. The same is done again once the second frame exists.
    menu->update();
    ASSERT_EQ(DVMenuGetNumMenuItems(menu), 11);
    for (int i = 0; i < 11; ++i) {
      const QString tab = clientOf(first)->tabButtonAt(i)->title();
      // Only the first ten entries get a number: index 0 reads "1. " and the title, index 9 "10. "
      // and the title, and index 10 the bare title. Index 10 is also the document opened last,
      // hence the selected tab.
      const QString expected = i < 10 ? QStringLiteral("%1. %2").arg(i + 1).arg(tab) : tab;
      _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
      EXPECT_EQ(titleOf(item), expected) << i;
      EXPECT_EQ(DVMenuItemIsMarked(item) != 0, i == 10) << "the selected tab, " << i;
      DVMenuItemRelease(item);
    }

    // A second frame made active lists its tabs first.
    YSFrameController* second = YSFrameController::create();
    second->showWindow();
    QApplication::setActiveWindow(second->window());
    // The frame manager is told directly, so the new order does not hang on an activation event
    // from the window system.
    YSFrameMgr::shared().frameActivated(second);
    settle();
    ASSERT_EQ(YSFrameMgr::shared().activeFrame(), second);
    menu->update();
    // The second frame's one tab comes on top of the eleven of the first.
    ASSERT_EQ(DVMenuGetNumMenuItems(menu), 12);
    _t_DVMenuItem head = DVMenuAcquireMenuItemByIndex(menu, 0);
    EXPECT_EQ(titleOf(head),
              QStringLiteral("1. %1").arg(clientOf(second)->tabButtonAt(0)->title()));
    DVMenuItemRelease(head);

    // The item of a tab closed after the menu opened does nothing; another
    // brings its tab forward.
    _t_DVMenuItem gone = DVMenuAcquireMenuItemByIndex(menu, 2); // first frame, tab 1
    _t_DVMenuItem kept = DVMenuAcquireMenuItemByIndex(menu, 3); // first frame, tab 2
    // Index 0 is now the second frame's tab and index 1 the first frame's start tab, so index 2
    // stands for docs[0] and index 3 for docs[1]. The menu is not updated after this close, so the
    // item of the closed tab can still be executed.
    ASSERT_TRUE(docs[0]->close(true));
    settle();
    // Tab 5 belongs to neither item, so a reaction to the closed tab's item would show as a
    // changed selection.
    clientOf(first)->tabSelectAt(5);
    DVMenuItemExecute(gone);
    EXPECT_EQ(clientOf(first)->selectedTabIndex(), 5);
    DVMenuItemExecute(kept);
    settle();
    // The document is compared, not the tab index. Closing docs[0] moved docs[1] from tab 2 to tab
    // 1, so an item that had kept its old index would bring docs[2] forward.
    EXPECT_EQ(clientOf(first)->getDocument(), docs[1]);
    DVMenuItemRelease(gone);
    DVMenuItemRelease(kept);
  });
}

TEST(ViewCommands, PageThumbnailsHidesAShownPanelWithItsButtonThenShowsBoth)
{
  started_app::run([] {
    QTemporaryDir dir;
    YSDoc* doc = openPages(dir, "two.pdf", 2);
    ASSERT_NE(doc, nullptr);
    const DUAtom thumbnail = DUAtomFromString("Thumbnail");
    // The panel is shown first, so the first PageThumbnails command has something to hide.
    DVDocShowNavigationPanel(doc->dvDoc(), thumbnail, 1);
    settle();
    DocViewControllerProtocol* controller =
        YSFrameMgr::shared().activeFrame()->getCurrentDocViewController();
    auto* host = dynamic_cast<YSPanelViewController*>(controller->getPanelViewController());
    ASSERT_NE(host, nullptr);
    // The same pointer is read after both commands, so the test counts on the button being hidden
    // and shown again, not deleted and rebuilt.
    YSPanelButton* thumbButton = host->findPanelButtonWithName(QStringLiteral("Thumbnail"));
    ASSERT_NE(thumbButton, nullptr);
    ASSERT_TRUE(DVDocIsPanelVisible(doc->dvDoc(), thumbnail));

    Item("PageThumbnails").run();
    settle();
    EXPECT_TRUE(thumbButton->isHidden());
    EXPECT_FALSE(DVDocIsPanelVisible(doc->dvDoc(), thumbnail));
    Item("PageThumbnails").run();
    settle();
    EXPECT_FALSE(thumbButton->isHidden());
    EXPECT_TRUE(DVDocIsPanelVisible(doc->dvDoc(), thumbnail));

    Item("Comment").run(); // no comments panel here: nothing happens
    EXPECT_TRUE(DVDocIsPanelVisible(doc->dvDoc(), thumbnail));
  });
}

TEST(ViewCommands, TheVisibleViewMenuFitsWidthOnCtrl2AndGoesToTheNextPage)
{
  started_app::run([] {
    AppDelegate delegate;
    YSFrameController* frame = YSFrameController::create();
    frame->showWindow();
    QApplication::setActiveWindow(frame->window());
    delegate.applicationDidFinishLaunching();
    // The sample is looked up relative to the test's executable, so a share folder must sit beside
    // the folder that holds it.
    const QString sample =
        QCoreApplication::applicationDirPath() + "/../share/tessarin/samples/Welcome.pdf";
    YSDoc* doc = open(sample.toStdString());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(DDDocGetNumPages(doc->getPDDoc()), 2);
    DVPageView view = viewOf(doc);
    // Starting from type 0 at 100 % means the type 2 read after the key press can come only from
    // Ctrl+2.
    DVPageViewZoomTo(view, 0, FloatToDUFixed(1.0));

    QTest::keyClick(frame->window(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(DVPageViewGetZoomType(view), 2);

    YSMainMenu* bar = YSMainMenu::ofWindow(frame->window());
    ASSERT_NE(bar, nullptr);
    QAction* next = bar->actionNamed(QStringLiteral("toNextPage:"));
    ASSERT_NE(next, nullptr);
    next->trigger();
    EXPECT_EQ(DVPageViewGetCurPageNo(view), 1) << "page 2 is shown";
    // Pages count from 0, so page 1 is the last of the two. The menu is asked to validate the
    // action again here, since its state may date from before the step.
    EXPECT_FALSE(bar->validateMenuItem(next)) << "no page after the last";
  });
}

} // namespace
