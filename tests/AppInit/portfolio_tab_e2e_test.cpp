// The portfolio tab in the started program: loading the collection, the
// navigator layouts, showing members, folders and the cover, member
// thumbnails, the document view questions of the tab, the navigator's context
// menu and tool bar, and a whole user path from opening to closing with an
// edited member.
#include "AppDelegate.h"
#include "CommandUI/YSMainMenu.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVRoutedCalls.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "Items/AttachCollectionView.h"
#include "Package/PackageData.h"
#include "Package/PackageDataNotify.h"
#include "PopupMenuProbe.h"
#include "PortfolioTabFixture.h"
#include "StartedApp.h"
#include "ToolBar/YSToolButton.h"
#include "UIFrame/YSFrameController.h"
#include "UIPortfolio/FileBarView.h"
#include "UIPortfolio/PortfolioAttachEntry.h"
#include "UIPortfolio/PortfolioTabs.h"
#include "UIPortfolio/PortfolioViews.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "UIPortfolio/YSPortfolioHomeViewController.h"
#include "UIPortfolio/YSPortfolioNavViewController.h"
#include "UIToolbar/YSToolButtonView.h"
#include "ViewerTestSupport.h"
#include "common/PortfolioFixture.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace portfolio_tab;

// Counts thumbnail notifications from the moment it is registered. The count only grows and is
// never reset, so a test must let thumbnails that are already queued finish first, and must
// compare against a running total.
struct ThumbnailCounter : PackageDataNotify {
  int ready = 0;
  void OnThumbnailReady(PackageNode*) override { ++ready; }
};

} // namespace

// Writes one portfolio per table row, opens it in the started program and compares the tab with
// the row's expected numbers. Each row gets its own file, so no case opens what an earlier one
// left behind.
TEST(PortfolioTab, LoadingChoosesTheInitialViewAndSortAndDropsTheMarker)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    const std::string content = pdfBytes(files, "m.pdf", 1);
    // One row holds what goes into the collection, the preference, and the two expected answers.
    // "T" alone gives initial view 1 and layout 2, while "T" with split "N" gives 3 and 3. A
    // missing view and the unknown "Q" both end like "D", with 0 and 1.
    struct Case {
      const char* view;  // null: no /View
      const char* split; // null: no /Split
      bool asPackage;
      int32_t initial;
      int32_t type;
    } cases[] = {
        {"T", "N", false, 3, 3},         {"T", nullptr, false, 1, 2}, {"D", nullptr, false, 0, 1},
        {nullptr, nullptr, false, 0, 1}, {"Q", nullptr, false, 0, 1}, {"H", nullptr, false, 2, 6},
        {"C", nullptr, true, 1, 2},
    };
    // The preference lives in one object shared by the whole program, so its value is kept here
    // and put back after the loop. Otherwise later tests would run with the setting of the last
    // row.
    const uint16_t savedPref = YSDVPrefs::shared().bAsPackage;
    int n = 0;
    for (const Case& c : cases) {
      // Names the row in a failure message: the first row reads "TN", and the row with neither
      // entry reads "--".
      SCOPED_TRACE(std::string(c.view ? c.view : "-") + (c.split ? c.split : "-"));
      const std::string path = files.filePath(QStringLiteral("p%1.pdf").arg(n++)).toStdString();
      writePortfolio(path, [&](PortfolioFixture& fx) {
        if (c.view)
          setName(fx, "View", c.view);
        // Rows with a null split leave the entry out of the collection altogether instead of
        // writing an empty one, so they exercise the default for an absent key.
        if (c.split) {
          const DabObj split = DabNewDict(fx.dab(), false, 1);
          DabDictPut(split, DUAtomFromString("Direction"),
                     DabNewName(fx.dab(), false, DUAtomFromString(c.split)));
          DabDictPut(fx.collection(), DUAtomFromString("Split"), split);
        }
        // The marker is planted in each file. Its absence after opening therefore shows that
        // loading took it out, not that it was missing from the start.
        DabDictPut(fx.collection(), DUAtomFromString("YNOKJustCreated"),
                   DabNewBoolean(fx.dab(), false, true));
        fx.addMemberContent(0, "b.pdf", content);
        fx.addMemberContent(0, "a.pdf", content);
        // No "<n>" in the key: under the root.
        fx.addMemberKey("loose.txt", "loose.txt");
      });
      YSDVPrefs::shared().bAsPackage = c.asPackage ? 1 : 0;
      YSDoc* doc = started_app::openDocument(path);
      ASSERT_NE(doc, nullptr);
      YSDocPortfolioViewController* tab = tabOf(doc);
      ASSERT_NE(tab, nullptr);
      EXPECT_EQ(tab->initialViewType(), c.initial);
      EXPECT_EQ(tab->GetSplitDirectionType(), c.type);
      // Looks in the catalog of the open document, not in the file on disk, so what is shown is
      // the removal in memory during loading.
      EXPECT_FALSE(DabDictKnown(
          DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc->pdDoc())), DUAtomFromString("Collection")),
          DUAtomFromString("YNOKJustCreated")));
      PackageData* data = tab->getPackageData();
      EXPECT_EQ(data->GetSortType(), "Name");
      EXPECT_TRUE(data->GetSortAscend());
      const PackageNode::Ptr loose = member(tab, QStringLiteral("loose.txt"));
      ASSERT_NE(loose, nullptr);
      EXPECT_EQ(loose->GetParent(), data->RootNode());
      if (c.type == 3) {
        // Dedicated navigation: nothing opened ahead, nothing active.
        EXPECT_EQ(tab->defaultNode(), nullptr);
        EXPECT_EQ(tab->attachDoc(), nullptr);
        EXPECT_EQ(tab->getActiveDoc(), nullptr);
      }
      if (c.view && c.view[0] == 'C')
        EXPECT_TRUE(tab->IsCoverPageShown());
      // A second argument of 1 closes without a question; the test of the user path passes 0 and
      // gets an alert. No answer is scripted here, so the close must not ask.
      EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));
      started_app::settle();
    }
    YSDVPrefs::shared().bAsPackage = savedPref;
  });
}

// Sets each layout type by number, runs a command and reads the type back, then checks the sizes
// of the splitter panes that go with those types.
TEST(PortfolioTab, LayoutTypesFollowTheTileAndDetailsCommands)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "T");
      fx.addMemberKey(PortfolioFixture::key(0, "a.txt"), "a.txt");
    });
    YSDoc* doc = opened.doc;
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    //                    current type: 1  2  3  4  5  6
    const int32_t afterTiles[] = {0, 2, 2, 3, 3, 2, 3};
    // Both tables are indexed by the type before the command, and entry 0 is filler because types
    // start at 1. Types 1, 2 and 5 end as 2 for tiles and 1 for details; types 3, 4 and 6 end as 3
    // and 4. From type 5, for instance, tiles give 2 and details give 1.
    const int32_t afterDetails[] = {0, 1, 1, 4, 4, 1, 4};
    for (int32_t type = 1; type <= 6; ++type) {
      SCOPED_TRACE(type);
      tab->SetSplitDirectionType(type);
      tab->ShowTileNav();
      EXPECT_EQ(tab->GetSplitDirectionType(), afterTiles[type]);
      // The type is set again because the tile command has just changed it. Without this, the
      // details command for type 1 would start from type 2.
      tab->SetSplitDirectionType(type);
      tab->ShowDetailsNav();
      EXPECT_EQ(tab->GetSplitDirectionType(), afterDetails[type]);
    }

    QSplitter* split = tab->splitView();
    // The splitter reports sizes along its orientation, so this one number is the navigator's
    // width in a horizontal layout and its height in a vertical one. It is compared with a width
    // constant or a height constant accordingly.
    const auto navSize = [&] { return split->sizes().value(0); };
    tab->SetInitViewType(YSDocPortfolioViewController::kInitialHidden);
    EXPECT_EQ(tab->GetSplitDirectionType(), 6);
    EXPECT_EQ(navSize(), YSDocPortfolioViewController::kStripHeight);
    EXPECT_FALSE(tab->IsNavigatorShown());
    tab->ShowTileNav();
    EXPECT_EQ(tab->GetSplitDirectionType(), 3);
    // Dedicated navigation: the folder view has no height.
    EXPECT_NE(tab->folderView(), nullptr);
    EXPECT_EQ(split->sizes().value(1), 0);
    EXPECT_TRUE(tab->IsDedicatedNavigation());

    tab->SetSplitDirectionType(2);
    EXPECT_EQ(split->orientation(), Qt::Horizontal);
    EXPECT_EQ(navSize(), YSDocPortfolioViewController::kTilesWidth);
    tab->ShowDetailsNav();
    EXPECT_EQ(split->orientation(), Qt::Vertical);
    EXPECT_EQ(navSize(), YSDocPortfolioViewController::kDetailsHeight);
    EXPECT_TRUE(tab->IsDetailsViewShown());
    // A navigator dragged to the strip is reopened by the details command.
    split->setSizes({40, split->height() - 40});
    // The layout is already type 1, so the command has no type to change. The check on the height
    // shows that it still restores the size of a navigator that was made too small.
    tab->ShowDetailsNav();
    EXPECT_EQ(navSize(), YSDocPortfolioViewController::kDetailsHeight);

    // Vertical layouts show the navigator even at zero width.
    tab->SetSplitDirectionType(2);
    split->setSizes({0, split->width()});
    EXPECT_TRUE(tab->IsNavigatorShown());
    EXPECT_TRUE(tab->IsNavigatorViewShown());
    // The lowest divider position depends on the layout. Beside the document, in type 2, the
    // navigator may shrink to nothing; above it, in type 1, the divider stops where the strip
    // still fits.
    EXPECT_EQ(tab->minimumDividerPosition(), 0);
    tab->SetSplitDirectionType(1);
    EXPECT_EQ(tab->minimumDividerPosition(), YSDocPortfolioViewController::kStripHeight);
    // Pane 0 is the navigator, the same index navSize reads, and pane 1 is the one after it. Only
    // the second may be adjusted here.
    EXPECT_FALSE(tab->shouldAdjustSizeOfSubview(0));
    EXPECT_TRUE(tab->shouldAdjustSizeOfSubview(1));
    EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));
  });
}

TEST(PortfolioTab, ShowingMembersSavesAnEditedOneAndPreviewsOthers)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    // Two pages are the least that lets a test delete one and still have a valid document. The
    // page count, 2 or 1, then tells the untouched member from the edited one.
    const std::string two = pdfBytes(files, "two.pdf", 2);
    const std::string nestedPath = files.filePath(QStringLiteral("nested.pdf")).toStdString();
    // The inner portfolio is written as a file of its own first, and its bytes are then embedded
    // as a member. By its name that member looks like any other PDF, so only its content can tell
    // that it is a portfolio.
    writePortfolio(nestedPath, [&](PortfolioFixture& fx) {
      fx.addMemberKey(PortfolioFixture::key(0, "x.txt"), "x.txt");
    });
    const std::string nested = tessarin::test::readFileBytes(nestedPath);
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "T");
      fx.addMemberContent(0, "a.pdf", two);
      fx.addMemberContent(0, "b.pdf", two);
      fx.addMemberContent(0, "inner.pdf", nested);
      fx.addMemberContent(0, "notes.txt", "plain text");
    });
    YSDoc* doc = opened.doc;
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    const PackageNode::Ptr a = member(tab, QStringLiteral("a.pdf"));
    const PackageNode::Ptr b = member(tab, QStringLiteral("b.pdf"));
    ASSERT_TRUE(a && b);

    // Dedicated navigation: a pick shows nothing, a double click shows the
    // member under the strip.
    tab->SetSplitDirectionType(3);
    // The two flags tell the gestures apart: true and false stand for the pick, false and true for
    // the double click. Only the double click moves the layout from 3 to 6 and opens a document
    // for the member.
    tab->OnOpenAttachFile(a, true, false);
    EXPECT_EQ(tab->attachDoc(), nullptr);
    EXPECT_EQ(tab->getActiveDoc(), nullptr);
    tab->OnOpenAttachFile(a, false, true);
    EXPECT_EQ(tab->GetSplitDirectionType(), 6);
    YSDoc* shownA = tab->attachDoc();
    ASSERT_NE(shownA, nullptr);
    EXPECT_EQ(tab->getActiveDoc(), shownA);
    EXPECT_EQ(tab->getPackageData()->GetCurrentOpenedNode(), a);
    EXPECT_NE(tab->getPageView(), nullptr);
    EXPECT_TRUE(shownA->isTemp());
    // The navigator over the member keeps the height its strip needs, and
    // its next button shows the next member at once.
    started_app::settle();
    QWidget* navigator = tab->navigator()->view();
    EXPECT_GE(navigator->height(), navigator->minimumSizeHint().height());
    auto* home = dynamic_cast<YSPortfolioHomeViewController*>(
        static_cast<YSPortfolioNavViewController*>(tab->navigator())->homeView());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->collectionView()->isHidden()) << "no grid squeezed into the strip";
    QWidget* next = home->filesView2()->btnNext();
    ASSERT_TRUE(next && next->isVisible());
    QTest::mouseClick(next, Qt::LeftButton, Qt::NoModifier, next->rect().center());
    started_app::settle();
    EXPECT_EQ(tab->getPackageData()->GetCurrentOpenedNode(), member(tab, QStringLiteral("b.pdf")));
    // The next button has moved on to b.pdf, so a.pdf is opened again for the edit below. The
    // pointer to the shown document is fetched anew afterwards, because the earlier one belongs to
    // a showing that has ended.
    tab->OpenAttachment(member(tab, QStringLiteral("a.pdf")), false);
    started_app::settle();
    shownA = tab->attachDoc();
    ASSERT_NE(shownA, nullptr);

    // An edited member is written back before the next one is shown.
    DDDocDeletePages(shownA->pdDoc(), 1, 1, nullptr, nullptr);
    ASSERT_TRUE(shownA->isModified());
    tab->OpenAttachment(b, false);
    started_app::settle();
    ASSERT_NE(tab->attachDoc(), nullptr);
    // Two pages here prove that b.pdf is shown and not the shortened a.pdf. The member a.pdf is
    // then looked up again by name, so the check does not rely on the old node surviving the
    // write-back. Its bytes come from the open portfolio, which has not itself been saved.
    EXPECT_EQ(DDDocGetNumPages(tab->attachDoc()->pdDoc()), 2);
    const PackageNode::Ptr a2 = member(tab, QStringLiteral("a.pdf"));
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(pagesOf(PortfolioMemberBytes(a2->GetAttach()->GetFilespecCosObject()), files), 1);

    // A portfolio member and a text member get the preview.
    const PackageNode::Ptr inner = member(tab, QStringLiteral("inner.pdf"));
    tab->OpenAttachment(inner, false);
    EXPECT_TRUE(inner->IsPortfolio());
    EXPECT_EQ(tab->attachDoc(), nullptr);
    EXPECT_NE(tab->previewView(), nullptr);
    const PackageNode::Ptr text = member(tab, QStringLiteral("notes.txt"));
    tab->OpenAttachment(text, false);
    EXPECT_FALSE(text->IsPortfolio());
    EXPECT_NE(tab->previewView(), nullptr);
    // The preview takes the place of a document view, so once a text member is shown there is no
    // controller for one. Code that asks the tab for it must be ready for null.
    EXPECT_EQ(tab->docViewController(), nullptr);

    // Double-clicking a folder-less root item list: the cover comes back.
    tab->ShowCoverPage();
    EXPECT_TRUE(tab->IsCoverPageShown());
    // With the cover shown, the active document is the portfolio itself. While a member was shown
    // it was the member's own document.
    EXPECT_EQ(tab->getActiveDoc(), doc);
    EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));
  });
}

// Adds an annotation to each page of the shown member and reads the count straight after, without
// letting the event loop run in between. The notification must therefore arrive while the edit
// itself is being handled.
TEST(PortfolioTab, AnEditOnTheFirstPageOfTheShownMemberRebuildsItsThumbnailOnce)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    const std::string two = pdfBytes(files, "two.pdf", 2);
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "T");
      fx.addMemberContent(0, "a.pdf", two);
    });
    YSDoc* doc = opened.doc;
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    tab->OpenAttachment(member(tab, QStringLiteral("a.pdf")), false);
    YSDoc* shown = tab->attachDoc();
    ASSERT_NE(shown, nullptr);
    // Queued thumbnails of the showing are done before counting.
    ASSERT_TRUE(started_app::waitFor(
        [&] { return tab->getPackageData()->GetPendingThumbnailCount() == 0; }));
    auto counter = std::make_shared<ThumbnailCounter>();
    // The data is given the shared pointer, but the counter is removed by its raw address. The
    // test keeps its own reference until then, and removes the counter before the portfolio is
    // closed.
    tab->getPackageData()->RegisterNotify(counter);
    // Coordinates are fixed-point numbers, hence the factor. The order is left, top, right, bottom
    // with y growing upwards, which makes a square of 50 by 50 units.
    const _t_DUFixedRect rect{10 * DU_FIXED_ONE, 60 * DU_FIXED_ONE, 60 * DU_FIXED_ONE,
                              10 * DU_FIXED_ONE};
    // The second page comes first because the count is a running total: the edit there must leave
    // it at 0, and the edit on page 0 must then bring it to exactly 1. Each page that is acquired
    // is released again within the same round.
    for (int32_t page : {1, 0}) {
      DDPage p = DDDocAcquirePage(shown->pdDoc(), page);
      DDPageAddNewAnnot(p, DD_ANNOT_INDEX_END, DUAtomFromString("Square"), &rect);
      DDPageRelease(p);
      EXPECT_EQ(counter->ready, page == 1 ? 0 : 1) << page;
    }
    tab->getPackageData()->UnRegisterNotify(counter.get());
    EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));
  });
}

// Asks the tab for panels, page view and segment while no member is shown. The calls must neither
// fail nor pretend that a panel is open.
TEST(PortfolioTab, WithNothingShownTheDocumentViewQuestionsGetNeutralAnswers)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "T");
      setName(fx, "D", "none");
      fx.addMemberKey(PortfolioFixture::key(0, "a.txt"), "a.txt");
    });
    YSDoc* doc = opened.doc;
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->getSelectedMainSegment(), -1);
    tab->SetSplitDirectionType(4);
    EXPECT_EQ(tab->docViewController(), nullptr);
    EXPECT_EQ(tab->getPageView(), nullptr);
    EXPECT_FALSE(tab->isPanelShown());
    // There is no document view that could hold the panel, so the request has to pass without
    // effect. The next line checks that the tab does not report the panel as visible afterwards.
    tab->showPanelWithName(QStringLiteral("Bookmarks"), true);
    EXPECT_FALSE(tab->isPanelVisibleWithName(QStringLiteral("Bookmarks")));
    EXPECT_EQ(tab->getWindow(), frame->window());
    // The tab itself remembers the chosen segment. It can be set with nothing shown, replacing the
    // initial -1, and it survives the change to the cover page.
    tab->setSelectedMainSegment(2);
    EXPECT_EQ(tab->getSelectedMainSegment(), 2);
    tab->ShowCoverPage();
    EXPECT_EQ(tab->getSelectedMainSegment(), 2);
    EXPECT_NE(tab->getPageView(), nullptr);
    EXPECT_TRUE(DVDocClose(doc->dvDoc(), 1));
  });
}

TEST(PortfolioTab, AUserOpensPicksSavesAndClosesWithAnEditedMember)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    const std::string two = pdfBytes(files, "two.pdf", 2);
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      // The number 1 ties the two together: the folder is created with it, and b.pdf is added
      // under it. Members added with 0 lie directly under the root, which is why the list shows
      // a.pdf without opening a folder.
      fx.addFolder(fx.root(2), 1, "Reports");
      fx.addMemberContent(0, "a.pdf", two);
      fx.addMemberContent(1, "b.pdf", two);
      fx.addMemberContent(0, "notes.txt", "plain text");
    });
    const std::string& path = opened.path;
    YSDoc* doc = opened.doc;
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    QWidget* navigator = frame->window()->findChild<QWidget*>(QStringLiteral("PortfolioView"));
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->isVisible());
    EXPECT_TRUE(tab->IsCoverPageShown());

    // A pick in the navigator's list shows the member's pages.
    auto* list = navigator->findChild<QListView*>(QStringLiteral("AttachCollectionView"));
    ASSERT_NE(list, nullptr);
    // The limit of -1 asks for every match instead of the first, so the size check below also
    // proves that the name occurs once in the list.
    const QModelIndexList items = list->model()->match(
        list->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("a.pdf"), -1, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // The rectangle of an item is given in viewport coordinates, so the click has to go to the
    // viewport and not to the list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(items.front()).center());
    started_app::settle();
    YSDoc* shown = tab->attachDoc();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(tab->getPageView(), nullptr);
    EXPECT_EQ(YSDoc::fromDVDoc(DVAppGetActiveDoc()), shown);
    started_app::keepGrab(frame->window(), "portfolio_tab.png");

    // The File menu offers the portfolio's print items instead of Print.
    YSMainMenu* menuBar = YSMainMenu::ofWindow(frame->window());
    ASSERT_NE(menuBar, nullptr);
    QAction* print = menuBar->actionNamed(QStringLiteral("doPrintDocument:"));
    QAction* portfolioPrint = menuBar->actionNamed(QStringLiteral("doPrintPortofio:"));
    ASSERT_TRUE(print && portfolioPrint);
    // The menu is not really opened, so the signal Qt sends just before showing one is sent by
    // hand, to let the items be brought up to date. The action's parent has to be its menu for the
    // cast to work.
    Q_EMIT qobject_cast<QMenu*>(print->parent())->aboutToShow();
    EXPECT_FALSE(print->isVisible());
    EXPECT_TRUE(portfolioPrint->isVisible());
    EXPECT_TRUE(portfolioPrint->isEnabled());
    EXPECT_TRUE(menuBar->validateMenuItem(
        menuBar->actionNamed(QStringLiteral("doPrintPortofioCurrentDocument:"))));
    EXPECT_TRUE(menuBar->validateMenuItem(
        menuBar->actionNamed(QStringLiteral("doPrintPortofioEntireDocument:"))));

    // A save of the portfolio keeps folder, selection and opened member.
    const PackageNode::Ptr folder = tab->getPackageData()->GetCurrentFolder();
    doc->save();
    started_app::settle();
    PackageData* data = tab->getPackageData();
    EXPECT_EQ(data->GetCurrentFolder()->GetFolderID(), folder ? folder->GetFolderID() : 0);
    ASSERT_EQ(data->GetSelectedCount(), 1);
    std::vector<PackageNode::Ptr> selected;
    data->GetSelectedNodes(selected);
    EXPECT_EQ(selected.front()->GetName(), QStringLiteral("a.pdf"));
    ASSERT_NE(data->GetCurrentOpenedNode(), nullptr);
    EXPECT_EQ(data->GetCurrentOpenedNode()->GetName(), QStringLiteral("a.pdf"));
    // Compares pointers, not names: the save must leave the member's open document in place
    // instead of opening it a second time.
    EXPECT_EQ(tab->attachDoc(), shown);

    // Closing with the edited member asks once; Save keeps the edit.
    DDDocDeletePages(shown->pdDoc(), 1, 1, nullptr, nullptr);
    alerts.answers = {1};
    // Passing 0 allows the close to ask, and the scripted answer 1 stands for Save. Exactly one
    // alert means that the member and its portfolio do not each raise a question of their own.
    EXPECT_TRUE(DVDocClose(doc->dvDoc(), 0));
    started_app::settle();
    EXPECT_EQ(alerts.shown.size(), 1u);
    // Reads the file back from disk after the close, so the edit must have gone from the member
    // into the portfolio and from there into the file. The member is found by its key in the
    // catalog's name tree of embedded files.
    DDDoc reopened = tessarin::test::openDoc(path);
    ASSERT_NE(reopened, nullptr);
    const std::string key = PortfolioFixture::key(0, "a.pdf");
    const DabObj spec = DDNameTreeGet(
        DDNameTreeFromDabObj(DabDictGet(
            DabDictGet(DabDocGetRoot(DDDocGetDabDoc(reopened)), DUAtomFromString("Names")),
            DUAtomFromString("EmbeddedFiles"))),
        key.data(), int32_t(key.size()));
    EXPECT_EQ(pagesOf(PortfolioMemberBytes(spec), files), 1);
    DDDocClose(reopened);
  });
}

TEST(PortfolioTab, TheNavigatorsContextMenuAndToolBarCommandTheTab)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  YSFrameController* frame) {
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "D");
      fx.addField("Name", "F", "Name", 0);
      // The members are added in reverse, so the order a.txt, b.txt in the list can only come from
      // sorting and not from the order of insertion.
      fx.addMember(0, "b.txt");
      fx.addMember(0, "a.txt");
    });
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    QWidget* navigator = frame->window()->findChild<QWidget*>(QStringLiteral("PortfolioView"));
    ASSERT_NE(navigator, nullptr);
    auto* list = navigator->findChild<QListView*>(QStringLiteral("AttachCollectionView"));
    ASSERT_NE(list, nullptr);
    const auto names = [&] { return listedNames(list); };
    ASSERT_EQ(names(), (QStringList{"a.txt", "b.txt"}));

    // A right click on a member: the menu for one member; its sort field,
    // the current one, chosen again reverses the order.
    QStringList enabled;
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    // The first function opens the menu with a synthetic right click, and the second works on the
    // menu while it is open. The texts are copied out there and judged after the menu is closed.
    withPopupMenu(
        [&] {
          QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
          QApplication::sendEvent(list->viewport(), &click);
        },
        [&](QMenu* popup) {
          for (const QAction* action : popup->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator())
              enabled.append(action->text());
          QAction* field = nullptr;
          for (QAction* action : popup->actions())
            if (action->menu() && action->text() == QStringLiteral("Sort By")) {
              // The submenu is not opened on screen either, so it is told that it is about to show
              // before its items are read.
              Q_EMIT action->menu()->aboutToShow();
              for (QAction* item : action->menu()->actions())
                if (item->text() == QStringLiteral("Name"))
                  field = item;
            }
          // A missing item is recorded with a failure that does not return. A fatal assertion
          // would leave the function here and skip the close of the popup below.
          if (field)
            field->trigger();
          else
            ADD_FAILURE() << "no sort field item";
          popup->close();
        });
    for (const char* item : {"Open File", "Delete", "Select All", "Deselect All",
                             "File Properties...", "Sort By", "Cover Sheet"})
      EXPECT_TRUE(enabled.contains(QString::fromUtf8(item))) << item;
    EXPECT_FALSE(enabled.contains(QStringLiteral("Open Folder")));
    std::vector<PackageNode::Ptr> selected;
    tab->getPackageData()->GetSelectedNodes(selected);
    // Nothing was selected by the test itself, so the one selected member shows that the right
    // click picks the row under the pointer.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front()->GetName(), QStringLiteral("a.txt"));
    EXPECT_FALSE(tab->getPackageData()->GetSortAscend());
    EXPECT_EQ(names(), (QStringList{"b.txt", "a.txt"}));

    // The tool bar's Home button shows the tiles.
    YSToolButtonView* home = nullptr;
    // The button is found by its internal name, which unlike a label does not depend on the
    // language. The click then takes the layout from details, type 1, to tiles, type 2, as the
    // tile command does in the layout test.
    for (YSToolButtonView* view : navigator->findChildren<YSToolButtonView*>())
      if (view->button() && view->button()->getName() == QStringLiteral("Portfolio:Home"))
        home = view;
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(tab->IsDetailsViewShown());
    home->validate();
    QTest::mouseClick(home, Qt::LeftButton);
    EXPECT_EQ(tab->GetSplitDirectionType(), 2);
    EXPECT_TRUE(tab->navigator()->IsTileNavViewShown());
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}

TEST(PortfolioTab, RenamingRefusesUnsafeAndClashingNamesAndAsksBeforeAnExtensionChange)
{
  runWithFrame([](viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    const std::string two = pdfBytes(files, "two.pdf", 2);
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      fx.addFolder(fx.root(2), 1, "Reports");
      fx.addMemberContent(0, "a.pdf", two);
      fx.addMemberContent(0, "b.pdf", two);
    });
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    const PackageNode::Ptr a = member(tab, QStringLiteral("a.pdf"));
    const PackageNode::Ptr folder = member(tab, QStringLiteral("Reports"));
    ASSERT_TRUE(a && folder);
    // The expected text is looked up by its identifier, so the comparison holds for whatever
    // language the program runs in.
    const QString badName = LocalizedString::Lookup(QStringLiteral("IDS_FILEDIALOG_ERR_FILE_NAME"));

    // The three names stand for different dangers: a path separator, the step to the parent folder
    // and a control character. Each must raise exactly one alert, so the list of alerts is emptied
    // before every attempt.
    for (const QString& name :
         {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("a\tb")}) {
      alerts.shown.clear();
      EXPECT_FALSE(tab->EditNodeName(folder, name, true)) << name.toStdString();
      ASSERT_EQ(alerts.shown.size(), 1u);
      EXPECT_EQ(alerts.shown.back().message, badName);
    }
    EXPECT_EQ(folder->GetName(), QStringLiteral("Reports"));

    alerts.shown.clear();
    // Both members lie under the root, so the new name is already taken there. The message has to
    // name the clashing file, unlike the general one for bad names.
    EXPECT_FALSE(tab->EditNodeName(a, QStringLiteral("b.pdf"), true));
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_TRUE(alerts.shown.back().message.contains(QStringLiteral("b.pdf")));

    // No keeps the old name; Yes renames and shows the member as text.
    alerts.answers = {2};
    EXPECT_FALSE(tab->EditNodeName(a, QStringLiteral("a.txt"), true));
    EXPECT_EQ(a->GetName(), QStringLiteral("a.pdf"));
    alerts.answers = {1};
    EXPECT_TRUE(tab->EditNodeName(a, QStringLiteral("a.txt"), true));
    EXPECT_EQ(a->GetName(), QStringLiteral("a.txt"));
    EXPECT_EQ(alerts.shown.back().iconType, 4);
    EXPECT_NE(tab->previewView(), nullptr);
    EXPECT_EQ(tab->attachDoc(), nullptr);
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}

namespace {

// What a plug-in's replacements of the save-as and print entries saw.
std::vector<DVDoc> gSavedAs;
std::vector<DVDoc> gPrinted;
// The replacements are plain functions that cannot capture anything, so they share these globals
// with the test. Null means that no member is watched.
DVDoc gWatchedMember = nullptr;
// Starts as true so that the later check for false can only pass if the replacement has run and
// found the member unmodified.
bool gMemberModifiedAtSaveAs = true;

// Records the document and, at that very moment, whether the watched member still has unsaved
// changes. Asking after the command had finished could not tell whether the write-back came before
// or after this call. With no member watched the handle is not touched.
DUBool recordSaveAs(DVDoc doc)
{
  gSavedAs.push_back(doc);
  gMemberModifiedAtSaveAs = gWatchedMember && DVDocIsModified(gWatchedMember);
  return 1;
}

void recordPrint(DVDoc doc)
{
  gPrinted.push_back(doc);
}

} // namespace

TEST(PortfolioTab, SaveAsAndPrintKeysReachAPluginsReplacementsAndAMemberGoesIntoItsPortfolio)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  YSFrameController* frame) {
    // The replacements answer; no dialog of the program's own may open.
    tessarin::test::ScriptedModalRunner noDialogs;
    gSavedAs.clear();
    gPrinted.clear();
    HFT viewer = DUGetHFTByNameAndVersion(DUAtomFromString("ZodeDiva"), 0x90000);
    ASSERT_NE(viewer, nullptr);
    // The cast to an untyped pointer removes the compiler's check, so the signature of each
    // replacement has to match its entry by hand.
    HFTReplaceEntry(viewer, kDVEntryDocDoSaveAs, reinterpret_cast<void*>(&recordSaveAs), 0);
    HFTReplaceEntry(viewer, kDVEntryDocDoPrint, reinterpret_cast<void*>(&recordPrint), 0);

    const std::string two = pdfBytes(files, "two.pdf", 2);
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "T");
      fx.addMemberContent(0, "a.pdf", two);
    });
    ASSERT_NE(opened.tab, nullptr);
    opened.tab->OpenAttachment(member(opened.tab, QStringLiteral("a.pdf")), false);
    started_app::settle();
    YSDoc* shown = opened.tab->attachDoc();
    ASSERT_NE(shown, nullptr);
    // The keys act on whichever document is active, so the test stops here if that is not the
    // member.
    ASSERT_EQ(YSDoc::fromDVDoc(DVAppGetActiveDoc()), shown);
    DDDocDeletePages(shown->pdDoc(), 1, 1, nullptr, nullptr);
    ASSERT_TRUE(shown->isModified());
    gWatchedMember = shown->dvDoc();

    // Sends the key to the widget that has the focus, as a real keyboard would, and falls back to
    // the main window when none has it.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
      QWidget* focused =
          QApplication::focusWidget() ? QApplication::focusWidget() : frame->window();
      QTest::keyClick(focused, key, modifiers);
      started_app::settle();
    };
    // Save As on the member: the edit goes into the portfolio first, then
    // the portfolio is offered under a new name.
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(gSavedAs.size(), 1u);
    EXPECT_EQ(gSavedAs.front(), opened.doc->dvDoc());
    EXPECT_FALSE(gMemberModifiedAtSaveAs);
    const PackageNode::Ptr a = member(opened.tab, QStringLiteral("a.pdf"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pagesOf(PortfolioMemberBytes(a->GetAttach()->GetFilespecCosObject()), files), 1);
    // The member is no longer watched, so the Save As of the ordinary document below does not
    // query its handle.
    gWatchedMember = nullptr;

    // An ordinary document: Save As and Print run the replacements on it.
    YSDoc* plain = started_app::openDocument(
        tessarin::test::makePdf(files.filePath(QStringLiteral("plain.pdf")).toStdString(), 1));
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(YSDoc::fromDVDoc(DVAppGetActiveDoc()), plain);
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_P, Qt::ControlModifier);
    // The list was not cleared in between, so it holds both calls in order: the portfolio for the
    // member's Save As, then the ordinary document. Print was pressed once, on the ordinary
    // document.
    EXPECT_EQ(gSavedAs, (std::vector<DVDoc>{opened.doc->dvDoc(), plain->dvDoc()}));
    EXPECT_EQ(gPrinted, std::vector<DVDoc>{plain->dvDoc()});
    EXPECT_TRUE(DVDocClose(plain->dvDoc(), 1));
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}
