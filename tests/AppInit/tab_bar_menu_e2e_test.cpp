// The tab bar's menu on the started program with two documents open: a
// right click on a document's tab, on the Start tab and on the empty part
// of the bar pops it up, and what it offers works.
#include "AppDelegate.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameViewController.h"
#include "UITabbar/YSNewButton.h"
#include "UITabbar/YSTabBar.h"
#include "UITabbar/YSTabButton.h"
#include "ViewerTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using started_app::settle;

// Right-clicks the tabs and the empty part of the tab bar in turn and reads the menu that pops up,
// then runs its New Tab item. The popup is found through QApplication, so the menu of one click
// must be closed before the next, or the old one could be taken for the new. This helper reduces
// the menu to comparable titles: separators are left out, the shortcut after a tab character is
// cut off and mnemonic marks are removed, so "&Close\tCtrl+W" becomes "Close".
QStringList itemTitles(const QMenu* menu)
{
  QStringList titles;
  for (const QAction* item : menu->actions())
    if (!item->isSeparator())
      titles << item->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  return titles;
}

} // namespace

TEST(TabBarMenu, RightClickOnEveryPartOfTheBarShowsTheMenu)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate, 1000, 700);
    QTemporaryDir files;
    for (const char* name : {"one.pdf", "two.pdf"}) {
      const std::string path = files.filePath(QLatin1String(name)).toStdString();
      tessarin::test::makePdf(path, 2);
      ASSERT_NE(started_app::openDocument(path), nullptr) << name;
    }
    YSClientViewController* client = frame->frameViewController()->clientViewController();
    // The Start tab at index 0 and the two documents at 1 and 2, which are the indices used in the
    // table below.
    ASSERT_EQ(client->numTabs(), 3);
    YSTabBar* bar = client->tabBar();
    ASSERT_NE(bar->newButton(), nullptr);
    // The x just past the New Tab button's right edge, in the bar's own coordinates.
    const int afterTabs = bar->newButton()->mapTo(bar, QPoint(bar->newButton()->width(), 0)).x();
    // Clicks on the empty part land 20 pixels past the button and should stay well clear of the
    // bar's right end: with the button ending at 400, the bar must be wider than 480.
    ASSERT_LT(afterTabs + 20, bar->width() - 60) << "the bar has an empty part";

    const struct {
      const char* where;
      QWidget* target;
      QPoint at;
      int selects; // the tab selected by the click, or -1
    } clicks[] = {
        {"document tab", client->tabButtonAt(1), QPoint(30, 12), 1},
        {"Start tab", client->tabButtonAt(0), QPoint(30, 12), 0},
        {"empty part", bar, QPoint(afterTabs + 20, 12), -1},
        {"second document tab", client->tabButtonAt(2), QPoint(30, 12), 2},
    };
    // The rows that expect a selection name tabs 1, 0 and 2, so the tab left selected by an
    // earlier row does not satisfy a later one.
    for (const auto& click : clicks) {
      SCOPED_TRACE(click.where);
      QTest::mouseClick(click.target, Qt::RightButton, Qt::NoModifier, click.at);
      settle();
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr) << "no menu is up";
      const QStringList titles = itemTitles(menu);
      EXPECT_TRUE(titles.contains(QStringLiteral("New Tab"))) << qPrintable(titles.join(u'|'));
      EXPECT_TRUE(titles.contains(QStringLiteral("Close"))) << qPrintable(titles.join(u'|'));
      for (const QString& title : titles)
        EXPECT_FALSE(title.contains(u'_')) << "a raw key: " << qPrintable(title);
      if (click.selects >= 0)
        EXPECT_EQ(client->selectedTabIndex(), click.selects);
      menu->close();
      settle();
    }

    // A second showing is the same menu, validated again, and its items run.
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier, QPoint(afterTabs + 20, 12));
    settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* newTab = nullptr;
    // Matches by prefix because the text may carry a shortcut after the title. text() returns a
    // copy, so removing the mnemonic mark leaves the action unchanged.
    for (QAction* item : menu->actions())
      if (item->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("New Tab")))
        newTab = item;
    ASSERT_NE(newTab, nullptr);
    EXPECT_TRUE(newTab->isEnabled());
    menu->close();
    // Triggered after the menu has closed, so the action has to outlive the popup's closing.
    newTab->trigger();
    settle();
    EXPECT_EQ(client->numTabs(), 4) << "New Tab opens a blank document";
  });
}
