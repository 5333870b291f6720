// The portfolio tab's life around its tree in the started program: a closing
// tab stops listening to the engine before it writes back and closes the
// shown member, the navigator follows a tree loaded again, and a dedicated
// navigation leaves the tab without an active document.
#include "DVAPI/DVDocState.h"
#include "Package/PackageDataNotify.h"
#include "PortfolioTabFixture.h"
#include "UIPortfolio/PortfolioAttachEntry.h"
#include "UIPortfolio/PortfolioViews.h"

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

} // namespace

TEST(PortfolioTabLifecycle, ClosingStopsListeningBeforeTheEditedMemberIsWrittenBack)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  [[maybe_unused]] YSFrameController* frame) {
    const std::string three = pdfBytes(files, "three.pdf", 3);
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "T");
      fx.addMemberContent(0, "a.pdf", three);
    });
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
    const std::string one = pdfBytes(files, "one.pdf", 1);
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "T");
      fx.addMemberContent(0, "a.pdf", one);
    });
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
