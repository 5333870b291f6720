// The portfolio tab's life around its tree in the started program: a closing
// tab stops listening to the engine before it writes back and closes the
// shown member, the navigator follows a tree loaded again, and a dedicated
// navigation leaves the tab without an active document; closing the tab
// closes the shown member before the navigator and the temporary files go.
#include "DVAPI/DVDocState.h"
#include "KeyboardNavigation/KeyboardNavigationMainWindow.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "Notification/YSDocChanges.h"
#include "Package/PackageDataNotify.h"
#include "PortfolioTabFixture.h"
#include "UIPortfolio/PortfolioAttachEntry.h"
#include "UIPortfolio/PortfolioViews.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QTest>

#include <memory>

namespace {

using namespace portfolio_tab;

// Counts what a rebuild of the tree tells its observers.
struct RebuildCounter : PackageDataNotify {
  int heard = 0;
  void OnCurrentFolderChange() override { ++heard; }
  void OnFolderItemsChanged(PackageNode*) override { ++heard; }
};

// A tiled portfolio whose one member, a.pdf, has that many pages.
Opened openWithPdfMember(const QTemporaryDir& files, int pages)
{
  const std::string bytes = pdfBytes(files, "member.pdf", pages);
  return openPortfolio(files, [&](PortfolioFixture& fx) {
    setName(fx, "View", "T");
    fx.addMemberContent(0, "a.pdf", bytes);
  });
}

} // namespace

TEST(PortfolioTabLifecycle, ClosingStopsListeningBeforeTheEditedMemberIsWrittenBack)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    const Opened opened = openWithPdfMember(files, 3);
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    PackageData* data = tab->getPackageData();
    auto counter = std::make_shared<RebuildCounter>();
    data->RegisterNotify(counter);
    const auto shownMember = [&] {
      EXPECT_TRUE(tab->OpenAttachment(member(tab, QStringLiteral("a.pdf")), false));
      return tab->attachDoc();
    };

    // While open, a member written back goes into the open portfolio and
    // is left there for the user to save; that save rebuilds the tree.
    YSDoc* shown = shownMember();
    ASSERT_NE(shown, nullptr);
    DDDocDeletePages(shown->pdDoc(), 2, 2, nullptr, nullptr);
    ASSERT_TRUE(shown->isModified());
    tab->EnsureOpenedFileSaved();
    started_app::settle();
    EXPECT_EQ(counter->heard, 0) << "the write-back saved the open portfolio";
    EXPECT_EQ(
        pagesOf(PortfolioMemberBytes(
                    member(tab, QStringLiteral("a.pdf"))->GetAttach()->GetFilespecCosObject()),
                files),
        2)
        << "the write-back did not reach the portfolio";
    DDDocSave(opened.doc->pdDoc(), DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
    started_app::settle();
    ASSERT_GT(counter->heard, 0) << "the portfolio's save did not rebuild the tree";
    EXPECT_EQ(tab->getPackageData(), data);
    EXPECT_EQ(tab->attachDoc(), shown);

    // Closing writes the edited member back without a rebuild under it, and
    // saves of the portfolio afterwards are no longer heard.
    counter->heard = 0;
    shown = tab->attachDoc();
    ASSERT_NE(shown, nullptr);
    DDDocDeletePages(shown->pdDoc(), 1, 1, nullptr, nullptr);
    ASSERT_TRUE(shown->isModified());
    tab->onClose();
    started_app::settle();
    EXPECT_EQ(counter->heard, 0);
    EXPECT_EQ(tab->attachDoc(), nullptr);
    const PackageNode::Ptr a = member(tab, QStringLiteral("a.pdf"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pagesOf(PortfolioMemberBytes(a->GetAttach()->GetFilespecCosObject()), files), 1);
    DDDocSave(opened.doc->pdDoc(), DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
    started_app::settle();
    EXPECT_EQ(counter->heard, 0);
    EXPECT_EQ(member(tab, QStringLiteral("a.pdf")), a);

    data->UnRegisterNotify(counter.get());
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}

TEST(PortfolioTabLifecycle, TheNavigatorFollowsATreeLoadedAgain)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  YSFrameController* frame) {
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "D");
      fx.addFolder(fx.root(2), 1, "Reports");
      fx.addMember(1, "b.txt");
      fx.addMember(0, "a.txt");
    });
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    QWidget* navigator = frame->window()->findChild<QWidget*>(QStringLiteral("PortfolioView"));
    ASSERT_NE(navigator, nullptr);
    auto* list = navigator->findChild<QListView*>(QStringLiteral("AttachCollectionView"));
    ASSERT_NE(list, nullptr);
    const QStringList atRoot = listedNames(list);
    ASSERT_EQ(atRoot.size(), 2);

    tab->LoadPackageData();
    PackageData* data = tab->getPackageData();
    EXPECT_EQ(listedNames(list), atRoot);
    const PackageNode::Ptr reports = member(tab, QStringLiteral("Reports"));
    ASSERT_NE(reports, nullptr);
    data->SetCurrentFolder(reports);
    EXPECT_EQ(listedNames(list), QStringList{QStringLiteral("b.txt")});

    // A pick selects the new tree's node.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    started_app::settle();
    std::vector<PackageNode::Ptr> selected;
    data->GetSelectedNodes(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front(), member(tab, QStringLiteral("b.txt")));
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}

TEST(PortfolioTabLifecycle, DedicatedNavigationHasNoActiveDocumentWithAMemberBehindIt)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    const Opened opened = openWithPdfMember(files, 1);
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    const PackageNode::Ptr a = member(tab, QStringLiteral("a.pdf"));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(tab->OpenAttachment(a, false));
    YSDoc* shown = tab->attachDoc();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(tab->getActiveDoc(), shown);
    for (int32_t type : {3, 4}) {
      // The dedicated navigation puts the folder view in the member's place.
      tab->SetSplitDirectionType(type);
      EXPECT_EQ(tab->attachDoc(), nullptr) << type;
      EXPECT_EQ(tab->getActiveDoc(), nullptr) << type;
      // A member loaded behind it, activated or not, is not the active
      // document either, and the layout stays.
      ASSERT_TRUE(tab->OpenAttachItem(a, false));
      started_app::settle();
      shown = tab->attachDoc();
      ASSERT_NE(shown, nullptr) << type;
      EXPECT_EQ(tab->GetSplitDirectionType(), type);
      EXPECT_EQ(tab->getActiveDoc(), nullptr) << type;
    }
    tab->SetSplitDirectionType(6);
    EXPECT_EQ(tab->getActiveDoc(), shown);
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}

TEST(PortfolioTabLifecycle, ClosingTheTabClosesTheShownMemberWhileTheTabStillStands)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  YSFrameController* frame) {
    const Opened opened = openWithPdfMember(files, 1);
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->OpenAttachment(member(tab, QStringLiteral("a.pdf")), false));
    started_app::settle();
    YSDoc* shown = tab->attachDoc();
    ASSERT_NE(shown, nullptr);
    const QString memberFile = shown->getFilePath();
    ASSERT_TRUE(QFile::exists(memberFile));
    auto* window = qobject_cast<KeyboardNavigationMainWindow*>(frame->window());
    ASSERT_NE(window, nullptr);
    auto* navigator =
        window->findChild<KeyboardNavigationRootView*>(QStringLiteral("PortfolioView"));
    ASSERT_NE(navigator, nullptr);
    ASSERT_TRUE(window->childItems().contains(navigator));

    // What stands when the member closes: the tab, its navigator's place
    // in the window's keys and the member's file.
    struct Seen {
      bool closed = false;
      bool tabListed = false;
      bool navigatorListed = false;
      bool fileThere = false;
    } seen;
    const DVDoc memberView = shown->dvDoc();
    YSDocChangeSubscription watch = YSDocChanges::observe(
        nullptr,
        [&](const YSDocChange& change) {
          if (change.view != memberView || seen.closed)
            return;
          seen = {true, tabOf(opened.doc) != nullptr, window->childItems().contains(navigator),
                  QFile::exists(memberFile)};
        },
        kYSDocViewerWillClose);

    QApplication::setActiveWindow(window);
    navigator->setFocus();
    started_app::settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_W, QStringLiteral("\x17"),
                        Qt::ControlModifier);
    if (QWidget* now = QApplication::focusWidget())
      QTest::sendKeyEvent(QTest::Release, now, Qt::Key_W, QStringLiteral("\x17"),
                          Qt::ControlModifier);
    started_app::settle();
    watch.reset();

    EXPECT_EQ(tabOf(opened.doc), nullptr) << "the key did not close the portfolio's tab";
    ASSERT_TRUE(seen.closed) << "the shown member was never closed";
    EXPECT_TRUE(seen.tabListed) << "the member closed only as the tab was deleted";
    EXPECT_TRUE(seen.navigatorListed) << "the navigator went before the member";
    EXPECT_TRUE(seen.fileThere) << "the member's file was deleted while it was open";
    EXPECT_FALSE(QFile::exists(memberFile)) << "the member's temporary file was left behind";
  });
}
