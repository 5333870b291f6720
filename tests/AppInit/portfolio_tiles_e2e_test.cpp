// The tile browser of a portfolio tab in the started program: tiles of the
// current folder, the folder path, entering a folder by double click and
// the navigator's place in the window's area cycle.
#include "DVAPI/DVDocState.h"
#include "Document/YSDoc.h"
#include "Package/PackageData.h"
#include "PortfolioTabFixture.h"
#include "StartedApp.h"
#include "UIPortfolio/LinkButton.h"

#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace portfolio_tab;

// Returns one entry for each path button, in the order findChildren gives them. isVisibleTo asks
// whether a button would show if the navigator itself did, so the buttons of a page hidden inside
// it drop out.
QStringList shownPath(const QWidget* navigator)
{
  QStringList out;
  // The details browser, behind the tiles, has a path bar of its own.
  for (const LinkButton* button : navigator->findChildren<LinkButton*>())
    if (button->isVisibleTo(navigator))
      out.append(button->text());
  return out;
}

} // namespace

TEST(PortfolioTiles, TilesShowTheFolderAndADoubleClickedFolderIsEntered)
{
  runWithFrame([]([[maybe_unused]] viewer_test::ScriptedAlerts& alerts, QTemporaryDir& files,
                  YSFrameController* frame) {
    // Member x.txt goes into the root and inner.txt into folder 1, so the root lists two tiles, A
    // and x.txt, and A lists one.
    const Opened opened = openPortfolio(files, [&](PortfolioFixture& fx) {
      setName(fx, "View", "T");
      fx.addFolder(fx.root(2), 1, "A");
      fx.addMember(0, "x.txt");
      fx.addMember(1, "inner.txt");
    });
    YSDocPortfolioViewController* tab = opened.tab;
    ASSERT_NE(tab, nullptr);
    started_app::settle();
    QWidget* navigator = frame->window()->findChild<QWidget*>(QStringLiteral("PortfolioView"));
    ASSERT_NE(navigator, nullptr);
    auto* grid = navigator->findChild<QListView*>(QStringLiteral("AttachCollectionView"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(listedNames(grid).size(), 2);
    EXPECT_TRUE(listedNames(grid).contains(QStringLiteral("A")));
    const QString root = tab->getPackageData()->RootNode()->GetName();
    EXPECT_EQ(shownPath(navigator), QStringList{root});
    // isHidden reads the button's own state and not its parents', so this loop is not limited to
    // the buttons shownPath counts.
    for (const LinkButton* button : navigator->findChildren<LinkButton*>())
      if (!button->isHidden())
        EXPECT_FALSE(button->isEnabled());
    started_app::keepGrab(frame->window(), "portfolio_tiles.png");

    // The search starts at row 0 and -1 asks for every hit, so the size check also catches a
    // second tile named A.
    const QModelIndexList folder = grid->model()->match(grid->model()->index(0, 0), Qt::DisplayRole,
                                                        QStringLiteral("A"), -1, Qt::MatchExactly);
    ASSERT_EQ(folder.size(), 1);
    // An item view reports a double click only for the index it last saw pressed, so a plain click
    // on the tile goes first.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(folder.front()).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       grid->visualRect(folder.front()).center());
    started_app::settle();
    EXPECT_EQ(tab->getPackageData()->GetCurrentFolder()->GetName(), QStringLiteral("A"));
    EXPECT_EQ(listedNames(grid), QStringList{QStringLiteral("inner.txt")});
    // The root keeps its bare name while the entered folder is shown with a slash before it. The
    // outer parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(shownPath(navigator), (QStringList{root, QStringLiteral("/A")}));

    // F6 moves through the window's areas and reaches the navigator.
    bool reached = false;
    // F6 moves the focus, so the receiving widget is looked up anew in each round. Ten presses
    // bound the loop if the navigator is never reached.
    for (int i = 0; i < 10 && !reached; ++i) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, Qt::Key_F6);
      started_app::settle();
      QWidget* now = QApplication::focusWidget();
      // isAncestorOf is false for the widget itself, so focus on the navigator needs its own test.
      reached = now && (now == navigator || navigator->isAncestorOf(now));
    }
    EXPECT_TRUE(reached);
    EXPECT_TRUE(DVDocClose(opened.doc->dvDoc(), 1));
  });
}
