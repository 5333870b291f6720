// The program's launch as main makes it: every named hook installed before
// the first window, the Start tab that window shows, and a portfolio
// member that the link-target panel knows as one.
#include "PortfolioTabFixture.h"
#include "StartedApp.h"

#include "BuildinAction/YSActGoToDlg.h"
#include "Common/YSHookRegistry.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVGoToActionPanel.h"
#include "DVAPI/YuUserContext.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "Package/PackageData.h"
#include "Package/PackageFiles.h"
#include "Package/PackageMemberDocs.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIPanel/YSPanelButton.h"
#include "UIPanel/YSPanelViewController.h"
#include "UIStartView/YCustomButtonCell.h"
#include "UIStartView/YMouseTrackingTableView.h"
#include "UIStartView/YRecentItemsViewController.h"
#include "UIStartView/YStartRecentViewController.h"
#include "UIStartView/YStartViewController.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Launches the program and checks which hooks the registry reports as missing, what the Start tab
// shows, and how the link-target panel treats a portfolio member. The tests hand recordReports to
// the launch, which makes recordReport the registry's failure procedure; each report then ends up
// in this vector. A test clears the vector before the step it is interested in and reads it
// afterwards, so a forgotten clear would blame that step for earlier reports. A hook is taken out
// with withdraw, and the function that call returns puts it back.
std::vector<std::string> gReports;

// Joins the two parts into the text the tests compare with: a check of the registry gives
// "start-up: AppCommands.quit" when that hook is out, a frame made too early gives "frame window:
// StartViewFactory".
void recordReport(const char* what, const char* hook)
{
  gReports.push_back(std::string(what) + ": " + hook);
}

// Missing hooks are recorded instead of stopping or logging.
void recordReports()
{
  gReports.clear();
  YSHookRegistry::setFailureProc(&recordReport);
}

// Gives null when the Start tab's controller is of another type, which the tests take as a
// failure. The steps before the cast are not tested for null, so the frame must already have its
// view and client controllers.
YStartViewController* startScreenOf(YSFrameController* frame)
{
  return qobject_cast<YStartViewController*>(
      frame->frameViewController()->clientViewController()->startViewController());
}

} // namespace

TEST(LaunchHooks, TheStartTabShowsTheRecentListAndButtonsAtFirstLaunchAndWithThreeRecentFiles)
{
  started_app::launchWith(&recordReports, [](YSFrameController* frame) {
    // The message operand is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(gReports.empty()) << gReports.front();
    YStartViewController* start = startScreenOf(frame);
    ASSERT_NE(start, nullptr) << "the Start tab holds the start screen, not a placeholder";
    ASSERT_TRUE(start->isViewLoaded());
    EXPECT_TRUE(start->view()->isVisible());
    YStartRecentViewController* recent = start->recentController();
    ASSERT_NE(recent, nullptr);
    for (QWidget* part :
         std::vector<QWidget*>{recent, recent->recentTabHeader(), recent->recentTabView(),
                               recent->openBtn(), recent->createBtn()}) {
      ASSERT_NE(part, nullptr);
      EXPECT_TRUE(part->isVisible()) << part->metaObject()->className();
    }
    // No file has been opened yet, so the recent view is on its prompt page; the same view must
    // have moved to FilesPage after the three files below.
    EXPECT_EQ(recent->recentTabView()->currentIndex(), YStartRecentViewController::EmptyPromptPage);

    // The directory and its files are deleted when this goes out of scope, so it has to outlive
    // the documents opened from it.
    QTemporaryDir files;
    for (const char* name : {"one.pdf", "two.pdf", "three.pdf"}) {
      const std::string path = files.filePath(QString::fromLatin1(name)).toStdString();
      tessarin::test::makePdf(path, 1);
      ASSERT_NE(started_app::openDocument(path), nullptr) << name;
    }
    // With the documents closed the start screen is the one visible again, and the same start and
    // recent pointers are used to look at it.
    ASSERT_TRUE(YSDocumentController::shared().closeAll());
    started_app::settle();
    EXPECT_TRUE(start->view()->isVisible());
    EXPECT_EQ(recent->recentTabView()->currentIndex(), YStartRecentViewController::FilesPage);
    YMouseTrackingTableView* list = recent->recentItemsController(0)->tableView();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // A group row heads the files.
    ASSERT_EQ(list->model()->rowCount(), 4);
    QStringList listed;
    for (int row = 1; row < 4; ++row)
      listed.append(
          list->model()->index(row, YRecentItemsViewController::NameColumn).data().toString());
    // Sorted because the order of the recent files is not what is tested here. The names appear
    // without their extension: one.pdf is listed as "one".
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"one", "three", "two"}));
    EXPECT_TRUE(recent->openBtn()->isVisible());
    EXPECT_TRUE(recent->createBtn()->isVisible());
    started_app::keepGrab(start->view(), "start_tab_three_recent.png");
  });
}

TEST(LaunchHooks, EveryHookIsInstalledAndEachOneLeftOutIsNamed)
{
  started_app::launchWith(&recordReports, [](YSFrameController*) {
    EXPECT_TRUE(gReports.empty()) << gReports.front();
    const std::vector<YSHookSlot*> hooks = YSHookRegistry::hooks();
    std::set<std::string> names;
    for (const YSHookSlot* hook : hooks)
      names.insert(hook->name());
    // The set drops duplicates, so two hooks with the same name would make it smaller than the
    // vector.
    EXPECT_EQ(names.size(), hooks.size()) << "each hook has its own name";
    for (const char* expected : {"StartViewFactory", "DocViewControllerFactory", "PackageQueries",
                                 "AppCommands.quit", "DocPresenter.restoreView"})
      EXPECT_TRUE(names.count(expected)) << expected;
    EXPECT_TRUE(YSHookRegistry::check());

    // One hook is out at a time. Comparing with a vector of exactly one report works only because
    // putBack restores each hook before the next is withdrawn, and because the reports are cleared
    // after the withdrawal.
    for (YSHookSlot* hook : hooks) {
      std::function<void()> putBack = hook->withdraw();
      gReports.clear();
      EXPECT_FALSE(YSHookRegistry::check()) << hook->name();
      EXPECT_EQ(gReports, std::vector<std::string>{std::string("start-up: ") + hook->name()});
      putBack();
    }
    // Checks the last putBack as well, which no later pass of the loop would notice.
    gReports.clear();
    EXPECT_TRUE(YSHookRegistry::check());
    EXPECT_TRUE(gReports.empty());
  });
}

TEST(LaunchHooks, AFrameMadeBeforeTheHooksAreInstalledNamesWhatItLacks)
{
  // Uses inChild and not launchWith, since this frame has to exist before the launch has installed
  // anything.
  started_app::inChild([] {
    recordReports();
    YSHookRegistry::enforce(true);
    YSFrameController* early = YSFrameController::create();
    ASSERT_NE(early, nullptr);
    const std::string startFactory = "frame window: StartViewFactory";
    // Searched for and not compared with the whole vector, as a frame made this early may lack
    // other hooks too.
    EXPECT_NE(std::find(gReports.begin(), gReports.end(), startFactory), gReports.end());
    delete early->window();

    // The launch itself makes its frame once all are in.
    gReports.clear();
    YSFrameController* frame = AppLaunchFirstFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(gReports.empty()) << gReports.front();
    EXPECT_NE(startScreenOf(frame), nullptr);
  });
}

TEST(LaunchHooks, APanelPageOrATabMadeWhileAHookIsMissingNamesIt)
{
  started_app::launchWith(&recordReports, [](YSFrameController*) {
    QTemporaryDir files;
    const std::string first = files.filePath(QStringLiteral("first.pdf")).toStdString();
    const std::string second = files.filePath(QStringLiteral("second.pdf")).toStdString();
    tessarin::test::makePdf(first, 2);
    tessarin::test::makePdf(second, 2);
    ASSERT_NE(started_app::openDocument(first), nullptr);
    started_app::settle();
    EXPECT_TRUE(gReports.empty()) << gReports.front();
    // Counts only reports about the withdrawn hook that come from the given place, such as "panel
    // page: AppCommands.quit". Anything else in the vector leaves the count alone.
    auto reported = [](const char* what) {
      return std::count(gReports.begin(), gReports.end(), std::string(what) + ": AppCommands.quit");
    };

    // One hook taken away after the check: what is made from then on names it.
    YSHookSlot* taken = nullptr;
    for (YSHookSlot* hook : YSHookRegistry::hooks())
      if (std::string(hook->name()) == "AppCommands.quit")
        taken = hook;
    // Without this a renamed hook would end in a call through a null pointer on the next line.
    ASSERT_NE(taken, nullptr);
    std::function<void()> putBack = taken->withdraw();
    EXPECT_FALSE(YSHookRegistry::check());
    // The check just made has added a report of its own; it is dropped so that the counts below
    // come from the panel and the tab.
    gReports.clear();

    DocViewControllerProtocol* controller =
        YSFrameMgr::shared().activeFrame()->getCurrentDocViewController();
    ASSERT_NE(controller, nullptr);
    auto* host = dynamic_cast<YSPanelViewController*>(controller->getPanelViewController());
    ASSERT_NE(host, nullptr);
    YSPanelButton* thumbs = host->findPanelButtonWithName(QStringLiteral("Thumbnail"));
    ASSERT_NE(thumbs, nullptr);
    QTest::mouseClick(thumbs, Qt::LeftButton);
    started_app::settle();
    // Exactly one report: the click makes one panel page, and pages not shown yet add nothing.
    EXPECT_EQ(reported("panel page"), 1) << "the page shown first";
    ASSERT_NE(started_app::openDocument(second), nullptr);
    started_app::settle();
    EXPECT_GE(reported("tab content"), 1) << "the new document's tab";

    // Complete again: nothing more is reported.
    putBack();
    EXPECT_TRUE(YSHookRegistry::check());
    gReports.clear();
    // The tabs made while the hook was out are closed first, so that reopening the first file
    // builds its tab anew with the full set of hooks.
    ASSERT_TRUE(YSDocumentController::shared().closeAll());
    ASSERT_NE(started_app::openDocument(first), nullptr);
    started_app::settle();
    EXPECT_TRUE(gReports.empty()) << gReports.front();
  });
}

TEST(LaunchHooks, TheLinkTargetPanelOnAPortfolioMemberShowsItAgainAndKeepsItsFile)
{
  using namespace portfolio_tab;
  started_app::launchWith(&recordReports, [](YSFrameController*) {
    viewer_test::ScriptedAlerts alerts;
    QTemporaryDir files;
    const std::string otherPath = files.filePath(QStringLiteral("other.pdf")).toStdString();
    tessarin::test::makePdf(otherPath, 3);
    YSDoc* other = started_app::openDocument(otherPath);
    ASSERT_NE(other, nullptr);
    // Two members are needed: a.pdf is the one the link is made in, b.pdf the one that is selected
    // before and opened after.
    const std::string a = pdfBytes(files, "a.pdf", 2);
    const std::string b = pdfBytes(files, "b.pdf", 1);
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      fx.addMemberContent(0, "a.pdf", a);
      fx.addMemberContent(0, "b.pdf", b);
    });
    ASSERT_NE(opened.tab, nullptr);
    YSDocPortfolioViewController* tab = opened.tab;
    const PackageNode::Ptr memberA = member(tab, QStringLiteral("a.pdf"));
    const PackageNode::Ptr memberB = member(tab, QStringLiteral("b.pdf"));
    ASSERT_TRUE(tab->OpenAttachment(memberA, false));
    started_app::settle();
    YSDoc* shown = tab->attachDoc();
    ASSERT_NE(shown, nullptr);
    // The path is kept as a string, since the last check looks for the file after the tab has
    // turned to the other member.
    const QString tempFile = shown->getFilePath();
    ASSERT_TRUE(QFile::exists(tempFile));
    // Selects the member that is not open. The later check for a selection of a.pdf alone can then
    // pass only if Set Link changed it.
    tab->getPackageData()->SetSelectedNodes({memberB});

    // Receives the panel's answer. The static function fits the callback's signature and finds the
    // object again through the data pointer, so the object must live until the request has
    // completed; here that happens before the lambda returns.
    struct Completion {
      int calls = 0;
      DDAction action{};
      static void record(DVDoc, DDAction action, void* data)
      {
        auto* self = static_cast<Completion*>(data);
        ++self->calls;
        self->action = action;
      }
    } done;
    DVDocCreateGoToAction(shown->dvDoc(), 1, &Completion::record, &done);
    started_app::settle();
    YSActGoToDlg* panel = YSActGoToDlg::shared();
    ASSERT_TRUE(panel->isVisible());

    // The target is in another document; Set Link brings the member back
    // into its portfolio's tab, selected there.
    YuActiveDoc(other->dvDoc());
    started_app::settle();
    panel->setLinkButton()->click();
    started_app::settle();
    // One call exactly: none would mean that the click did not complete the request, two that it
    // completed twice.
    ASSERT_EQ(done.calls, 1);
    // GoToR is the PDF action type for a destination in another file. It is expected because the
    // active document at the click is other.pdf and not the member holding the link.
    EXPECT_EQ(DabNameValue(DabDictGet(DDActionGetDabObj(done.action), DUAtomFromString("S"))),
              DUAtomFromString("GoToR"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(DVAppGetActiveDoc(), shown->dvDoc());
    EXPECT_EQ(tab->getPackageData()->GetCurrentOpenedNode(), memberA);
    std::vector<PackageNode::Ptr> selected;
    tab->getPackageData()->GetSelectedNodes(selected);
    EXPECT_EQ(selected, std::vector<PackageNode::Ptr>{memberA});

    // The panel keeps the member's file for its next request, after the
    // tab moved on to another member.
    ASSERT_TRUE(tab->OpenAttachment(memberB, false));
    started_app::settle();
    // Confirms that the tab really has left a.pdf, without which the file's existence would prove
    // nothing.
    EXPECT_EQ(tab->getPackageData()->GetCurrentOpenedNode(), memberB);
    EXPECT_TRUE(QFile::exists(tempFile));
  });
}
