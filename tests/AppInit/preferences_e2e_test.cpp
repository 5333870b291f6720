// The real program's Preferences command: the window opens on the page
// shown last, a page display change reaches the viewer preferences, and a
// smaller recent files count trims Open Recent.
#include "AppDelegate.h"
#include "CommandUI/YSEditCommands.h"
#include "CommandUI/YSMainMenu.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YSDVPrefs.h"
#include "Fixtures.h"
#include "Recent/YRecentMgr.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "common/ScriptedModalRunner.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace {

using started_app::settle;

// Searches depth first and returns the first item whose action property matches, or null.
// Comparing the property instead of the text keeps the search independent of the interface
// language. The bar's own entries are not compared, only what their menus hold.
QAction* findItem(QMenuBar* bar, const QString& action)
{
  // The lambda calls itself for submenus, which needs a named std::function because an auto
  // variable cannot be used in its own initializer.
  std::function<QAction*(QMenu*)> walk = [&](QMenu* menu) -> QAction* {
    for (QAction* item : menu->actions()) {
      if (item->property(kYSActionProperty).toString() == action)
        return item;
      if (item->menu())
        if (QAction* found = walk(item->menu()))
          return found;
    }
    return nullptr;
  };
  for (QAction* top : bar->actions())
    if (top->menu())
      if (QAction* found = walk(top->menu()))
        return found;
  return nullptr;
}

// findChildren descends through all levels, so a submenu is found as well, as long as its chain of
// parents leads to the bar.
QMenu* findMenu(QMenuBar* bar, const QString& name)
{
  for (QMenu* menu : bar->findChildren<QMenu*>())
    if (menu->objectName() == name)
      return menu;
  return nullptr;
}

// The rows of Open Recent that open a file.
int recentRows(QMenu* menu)
{
  // Emitting the signal by hand runs whatever fills the menu on opening, without a popup on the
  // screen. Each call therefore counts fresh rows.
  emit menu->aboutToShow();
  int rows = 0;
  // Only items that carry a map as their data count, so separators and plain commands add 0.
  for (QAction* item : menu->actions())
    rows += item->data().typeId() == QMetaType::QVariantMap;
  return rows;
}

// Chooses the page titled by key in the window's outline.
void choosePage(QDialog& window, const char* key)
{
  auto* outline = window.findChild<QTreeView*>(QStringLiteral("prefs"));
  // A failed assertion here returns from this helper only; the step that called it goes on.
  ASSERT_NE(outline, nullptr);
  const QString title = LocalizedString::Lookup(QLatin1String(key));
  // The search descends into nested rows and stops at the first hit, so the size is 0 or 1: the
  // check below catches a missing page, not a duplicate title.
  const QModelIndexList rows =
      outline->model()->match(outline->model()->index(0, 0), Qt::DisplayRole, title, 1,
                              Qt::MatchRecursive | Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1) << key;
  // ClearAndSelect leaves this row as the only selected one, which is what shownPage reads back.
  outline->selectionModel()->setCurrentIndex(rows.first(), QItemSelectionModel::ClearAndSelect);
}

// Gives the title of the selected outline row, or an empty string when nothing is selected, which
// then matches no page title.
QString shownPage(QDialog& window)
{
  auto* outline = window.findChild<QTreeView*>(QStringLiteral("prefs"));
  const QModelIndexList rows = outline->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? QString() : rows.first().data().toString();
}

void clickOk(QDialog& window)
{
  window.findChild<QAbstractButton*>(QStringLiteral("okButton"))->click();
}

} // namespace

TEST(PreferencesEndToEnd, PageDisplayAndRecentFilesReachTheProgram)
{
  started_app::run([] {
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    auto* bar = qobject_cast<QMenuBar*>(YSMainMenu::ofWindow(frame->window()));
    ASSERT_NE(bar, nullptr);
    QAction* preferences = findItem(bar, QStringLiteral("preferences:"));
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(YSMainMenu::ofWindow(frame->window())->validateMenuItem(preferences));

    // Twelve recent files under a larger limit.
    YSDVPrefs::shared().nMaxRecentFileCount = 20;
    YRecentMgr::sharedInstance().onRecentFileMaxCountChanged();
    QTemporaryDir files;
    for (int i = 0; i < 12; ++i) {
      const std::string path = files.filePath(QStringLiteral("r%1.pdf").arg(i)).toStdString();
      tessarin::test::makePdf(path, 1);
      ASSERT_NE(started_app::openDocument(path), nullptr);
    }
    QMenu* recent = findMenu(bar, QStringLiteral("recent_menu"));
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recentRows(recent), 12);

    tessarin::test::ScriptedModalRunner runner;
    QString first, second;
    // Steps are queued before the command runs, since the modal window is worked from inside that
    // call. They are used in order: this one for the menu command, the next for Ctrl+,.
    runner.steps.push_back(
        {"YSPreferenceDlg", [&](QDialog& window) {
           first = shownPage(window);
           choosePage(window, "prefs_page_title_display");
           auto* layout = window.findChild<QComboBox*>(QStringLiteral("popupLayout"));
           ASSERT_NE(layout, nullptr);
           // Index 1 of the layout box must arrive as the value 1 in the viewer preference checked
           // below.
           layout->setCurrentIndex(1);
           choosePage(window, "prefs_page_title_recentfiles");
           auto* count = window.findChild<QSpinBox*>(QStringLiteral("spinNumber"));
           ASSERT_NE(count, nullptr);
           // Ten is below the twelve files listed, so accepting the window has to drop two rows.
           count->setValue(10);
           // Leaves the display page selected when OK is clicked; the second opening must show it
           // again.
           choosePage(window, "prefs_page_title_display");
           // For review by eye; never compared.
           QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT));
           window.grab().save(QStringLiteral(TESSARIN_TEST_OUTPUT "/preferences_display.png"));
           clickOk(window);
         }});
    runner.steps.push_back(
        {"YSPreferenceDlg", [&](QDialog& window) {
           // Read before anything is chosen, so this is the page the window opened on. Cancel then
           // leaves the values from the first round alone.
           second = shownPage(window);
           window.findChild<QAbstractButton*>(QStringLiteral("cancelButton"))->click();
         }});
    YSMainMenu::ofWindow(frame->window())->perform(preferences);
    settle();
    EXPECT_EQ(first, LocalizedString::Lookup(QStringLiteral("prefs_page_title_startup")));
    EXPECT_EQ(DVAppGetPreference(kDVPrefPageViewLayoutMode), 1);
    EXPECT_EQ(YSDVPrefs::shared().nMaxRecentFileCount, 10);
    // recentRows refills the menu first, so the same QMenu pointer shows the trimmed list.
    EXPECT_EQ(recentRows(recent), 10);

    // Ctrl+, opens it again.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier, QStringLiteral(","));
    EXPECT_TRUE(YSMainMenu::ofWindow(frame->window())->performKeyEquivalent(key));
    settle();
    EXPECT_EQ(second, LocalizedString::Lookup(QStringLiteral("prefs_page_title_display")));
    // Two finished steps mean that the command and the shortcut each opened the window once.
    EXPECT_EQ(runner.ran, 2);
  });
}
