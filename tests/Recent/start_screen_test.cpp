// The start screen offscreen over a private cloud manager and recent lists:
// the entry list, account changes, hovering and signing out, the Recent
// page's prompt and its quick-launch buttons.
#include "StartScreenSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "UIStartView/YCloudDriveAddController.h"
#include "UIStartView/YCloudDriveBrowserController.h"
#include "UIStartView/YCustomButtonCell.h"
#include "UIStartView/YStartAddLocationViewController.h"
#include "UIStartView/YStartCloudDriveViewController.h"
#include "UIStartView/YStartQuickLaunchProcs.h"
#include "UIStartView/YStartRecentViewController.h"
#include "UIStartView/YStartViewController.h"
#include "UIStartView/YViewWithBackgroundColor.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <thread>

namespace recent_test {
namespace {

// Builds the screen on demand, so a test can choose whether accounts exist before it or arrive
// while it is open.
class StartScreen : public CloudFrontEndTest {
public:
  void TearDown() override
  {
    // The screen goes first, because it holds a plain pointer to the manager. The hooks outlive a
    // test and may refer to its local variables, so they are withdrawn here even if the test
    // stopped early.
    screen.reset();
    YSHookRegistry::withdrawAll("StartQuickLaunch.");
    CloudFrontEndTest::TearDown();
  }
  YStartViewController& show()
  {
    screen = std::make_unique<YStartViewController>(manager.get());
    // A real size and a shown view are needed, since the tests ask whether buttons are visible and
    // hover over row positions.
    screen->view()->resize(900, 600);
    screen->view()->show();
    return *screen;
  }
  // Writes each row as type:text, where 0 is Recent, 1 an account, 2 Add Location and 3 the
  // section heading.
  QStringList rows() const
  {
    QStringList texts;
    for (int row = 0; row < screen->numberOfRows(); ++row)
      texts.append(
          QStringLiteral("%1:%2").arg(screen->entryTypeFromRow(row)).arg(screen->entryText(row)));
    return texts;
  }
  void hover(int row)
  {
    YMouseTrackingTableView* table = screen->entryTableView();
    const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
    // The table is given a made-up cursor position that matches the event, so the real pointer has
    // no influence on the result.
    table->setCursorPositionSource([table, at] { return table->viewport()->mapToGlobal(at); });
    QMouseEvent move(QEvent::MouseMove, at, table->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
  }
  std::unique_ptr<YStartViewController> screen;
};

TEST_F(StartScreen, EntryRowsFollowTheSignedInAccountsInProviderAndAccountOrder)
{
  setupClouds();
  show();
  EXPECT_EQ(rows(), (QStringList{"0:Recent", "2:Add Location"}));

  // The first account brings the Locations heading with it.
  signIn(kCloudDriveTypeGoogle, QStringLiteral("zed"));
  EXPECT_EQ(rows(), (QStringList{"0:Recent", "3:Locations", "1:Google Drive - Personal",
                                 "2:Add Location"}));
  EXPECT_EQ(screen->heightOfRow(1), YStartViewController::kSectionRowHeight);
  EXPECT_EQ(screen->entryTableView()->rowHeight(1), 44);
  EXPECT_EQ(screen->entryTableView()->rowHeight(2), 32);
  // The heading is refused twice, by the screen's own rule and by the model's flags, so neither a
  // click nor code that asks first can select it.
  EXPECT_FALSE(screen->shouldSelectRow(1));
  EXPECT_FALSE(
      screen->entryTableView()->model()->flags(screen->entryTableView()->model()->index(1, 0)) &
      Qt::ItemIsSelectable);

  // Signed in out of order on purpose. The rows come out as al and bob for Dropbox, then amy and
  // zed for Google, in rows 2 to 5.
  signIn(kCloudDriveTypeDropbox, QStringLiteral("bob"));
  signIn(kCloudDriveTypeGoogle, QStringLiteral("amy"));
  signIn(kCloudDriveTypeDropbox, QStringLiteral("al"));
  QStringList accounts;
  for (int row = 2; row < 6; ++row)
    accounts.append(screen->cloudDriveClientFromRow(row)->accountId());
  EXPECT_EQ(accounts, (QStringList{"al", "bob", "amy", "zed"}));
  EXPECT_EQ(screen->numberOfRows(), 7);
  // Row 6 is Add Location, which has no account.
  EXPECT_EQ(screen->cloudDriveClientFromRow(6), nullptr);
  EXPECT_EQ(screen->rowFromCloudDriveClient(screen->cloudDriveClientFromRow(4).get()), 4);
  EXPECT_EQ(screen->entryToolTip(2), "Dropbox - Personal\nal@example.org");
}

TEST_F(StartScreen, OnlyAnAccountSignedInAfterSetUpIsSelected)
{
  // Set before the clouds are set up, because that is when stored accounts are restored.
  providers[QString(kCloudDriveTypeDropbox)]->restored = {QStringLiteral("old")};
  // The screen is opened before the set-up, so it sees the restored account arrive and still must
  // not jump to it.
  show();
  setupClouds();
  // Recent, the heading, the restored account and Add Location.
  ASSERT_EQ(screen->numberOfRows(), 4);
  EXPECT_EQ(screen->entryTabView()->currentIndex(), 0) << "a restored account is only listed";
  EXPECT_EQ(screen->cloudPageClient(), nullptr);

  // This sign-in comes after the set-up, so it counts as the user's own and its page opens.
  const CloudDriveClientPtr added = signIn(kCloudDriveTypeOneDrive, QStringLiteral("new"));
  EXPECT_EQ(screen->entryTabView()->currentIndex(), YStartViewController::CloudDriveEntry);
  EXPECT_EQ(screen->cloudPageClient(), added);
  EXPECT_EQ(screen->entryTableView()->currentIndex().row(),
            screen->rowFromCloudDriveClient(added.get()));

  // Selecting Add location shows its page and leaves the cloud page empty.
  screen->selectRow(screen->numberOfRows() - 1);
  EXPECT_EQ(screen->entryTabView()->currentIndex(), YStartViewController::AddLocationEntry);
  EXPECT_EQ(screen->cloudPageClient(), nullptr);
}

TEST_F(StartScreen, ASignInReportedOnAnotherThreadIsListedOnTheMainThread)
{
  setupClouds();
  show();
  std::thread provider([this] { signIn(kCloudDriveTypeDropbox, QStringLiteral("bob")); });
  // Waiting for the thread first makes the next check certain: the sign-in has been reported, and
  // the rows are unchanged because the main thread has not handled it yet.
  provider.join();
  EXPECT_EQ(screen->numberOfRows(), 2) << "not touched from the provider's thread";
  QApplication::processEvents();
  EXPECT_EQ(screen->numberOfRows(), 4);
  // The delayed sign-in also selects the account, just as one on the main thread does.
  EXPECT_EQ(screen->entryTabView()->currentIndex(), YStartViewController::CloudDriveEntry);
}

TEST_F(StartScreen, HoverShowsTheCloseButtonAndNoKeepsTheAccount)
{
  setupClouds();
  // Signed in before the screen opens, so the account is listed at row 2.
  signIn(kCloudDriveTypeDropbox, QStringLiteral("bob"));
  show();
  QToolButton* close = screen->closeButtonAtRow(2);
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->isVisible());
  hover(2);
  EXPECT_TRUE(close->isVisible());
  // The hovered row also gets a background of its own.
  EXPECT_TRUE(screen->rowViewForRow(2).normalBackgroudColor().has_value());
  // Moving to another row has to hide the button again. Row 0 has a button too, but it stays
  // hidden.
  hover(0);
  EXPECT_FALSE(close->isVisible());
  EXPECT_FALSE(screen->closeButtonAtRow(0)->isVisible()) << "only account rows show it";

  // The recorded alerts answer no.
  hover(2);
  close->click();
  // The refusal must stop before the provider is asked to sign the account out.
  EXPECT_TRUE(providers[QString(kCloudDriveTypeDropbox)]->unauthorized.isEmpty());
  EXPECT_EQ(screen->numberOfRows(), 4);

  // Declared halfway through the test so that the first click meets the default answer of no and
  // the second meets yes. It puts the earlier sink back when the test ends.
  struct Yes final : AlertSink {
    Yes() : previous(InstallAlertSink(this)) {}
    ~Yes() override { InstallAlertSink(previous); }
    void alertNote(const char*) override {}
    bool alertConfirm(const char* message) override
    {
      asked = QString::fromUtf8(message);
      return true;
    }
    int16_t alert(int32_t, const char*, const char*, const char*, const char*, int32_t) override
    {
      return 1;
    }
    AlertSink* previous;
    QString asked;
  } yes;
  close->click();
  // The question names the account's provider, so the user can tell which one is meant.
  EXPECT_TRUE(yes.asked.contains("Dropbox - Personal")) << yes.asked.toStdString();
  EXPECT_EQ(providers[QString(kCloudDriveTypeDropbox)]->unauthorized, QStringList{"bob"});
}

// After a sign-out the highlighted row, the shown page and the folder
// browser's account agree: a signed-out selected account gives way to
// Recent, any other selection stays on its entry as rows move under it.
TEST_F(StartScreen, TheSelectionThePageAndTheBrowserAgreeAfterASignOut)
{
  setupClouds();
  show();
  const CloudDriveClientPtr al = signIn(kCloudDriveTypeDropbox, QStringLiteral("al"));
  const CloudDriveClientPtr bob = signIn(kCloudDriveTypeDropbox, QStringLiteral("bob"));
  const CloudDriveClientPtr amy = signIn(kCloudDriveTypeGoogle, QStringLiteral("amy"));
  YCloudDriveBrowserController* browser = screen->cloudDriveController()->browserController();
  // Compares the highlighted row with the page and with both places that hold the account, then
  // returns the row. On a row without an account the client is null, so the page and the browser
  // must have none either.
  const auto shown = [&] {
    const int row = screen->entryTableView()->currentIndex().row();
    const CloudDriveClientPtr highlighted = screen->cloudDriveClientFromRow(row);
    EXPECT_EQ(screen->entryTabView()->currentIndex(), screen->entryTypeFromRow(row));
    EXPECT_EQ(screen->cloudPageClient(), highlighted);
    EXPECT_EQ(browser->cloudDriveClient(), highlighted);
    return row;
  };
  // Runs on the main thread, so the rows have changed by the time it returns and no events need
  // processing.
  const auto signOut = [&](const CloudDriveClientPtr& client) {
    clouds->removeAuthorizedClientWithType(client->type(), client->accountId());
  };

  // The selected account's row moves up when one above it goes.
  screen->selectRow(screen->rowFromCloudDriveClient(bob.get()));
  signOut(al);
  EXPECT_EQ(shown(), screen->rowFromCloudDriveClient(bob.get()));
  EXPECT_EQ(browser->cloudDriveClient(), bob);

  // The selected account goes while another takes its row.
  signOut(bob);
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(browser->cloudDriveClient(), nullptr);

  // Add location stays selected, and its page has no account.
  screen->selectRow(screen->rowFromCloudDriveClient(amy.get()));
  EXPECT_EQ(browser->cloudDriveClient(), amy);
  screen->selectRow(screen->numberOfRows() - 1);
  EXPECT_EQ(browser->cloudDriveClient(), nullptr);
  // With the last account the heading goes as well, so Add Location moves from row 3 to row 1 and
  // stays selected.
  signOut(amy);
  EXPECT_EQ(screen->entryTypeFromRow(shown()), YStartViewController::AddLocationEntry);
}

TEST_F(StartScreen, TheRecentPageSwapsItsTableAndPromptAsTheListEmptiesAndFills)
{
  // Added before the screen opens, to show that the first page is chosen from the list as it
  // stands.
  manager->addRecentFileWithURL(fileURL("a.pdf"), false);
  show();
  YStartRecentViewController* recent = screen->recentController();
  EXPECT_EQ(recent->recentTabView()->currentIndex(), YStartRecentViewController::FilesPage);
  // The page follows the list at once, without being refreshed by the test.
  manager->clearRecents(kRecentTypeFile);
  EXPECT_EQ(recent->recentTabView()->currentIndex(), YStartRecentViewController::EmptyPromptPage);
  EXPECT_EQ(recent->noRecentPromptLabel()->text(), "There are no recent files.");
  manager->addRecentFileWithURL(fileURL("b.pdf"), false);
  EXPECT_EQ(recent->recentTabView()->currentIndex(), YStartRecentViewController::FilesPage);

  // As a click on the folder tab does.
  recent->recentTabHeader()->selectTabItem(1);
  // Selecting the tab in code is followed by a direct call to the controller. The folder list is
  // empty because the files were added without their folders.
  recent->tabHeaderControlOnTabItemSelected(recent->recentTabHeader(), 1);
  EXPECT_EQ(recent->noRecentPromptLabel()->text(), "There are no recent folders.");
  // A change of the file list does not switch away from the folder tab.
  manager->addRecentFileWithURL(fileURL("c.pdf"), false);
  EXPECT_EQ(recent->recentTabView()->currentIndex(), YStartRecentViewController::EmptyPromptPage);
}

TEST_F(StartScreen, QuickLaunchButtonsRunTheirCommandsAndNothingWithoutThem)
{
  show();
  YStartRecentViewController* recent = screen->recentController();
  for (YCustomButtonCell* button :
       {recent->openBtn(), recent->createBtn(), recent->reduceBtn(), recent->combineBtn()})
    button->click(); // nothing installed: nothing happens
  QStringList ran;
  // Each command writes its name, so the final list shows both that the right one ran and that it
  // ran once.
  YStartQuickLaunchHooks::open.install([&] { ran << "open"; });
  YStartQuickLaunchHooks::create.install([&] { ran << "create"; });
  YStartQuickLaunchHooks::reduce.install([&] { ran << "reduce"; });
  YStartQuickLaunchHooks::combine.install([&] { ran << "combine"; });
  // The buttons are brought up to date after the hooks change.
  recent->updateQuickLaunchButtons();
  for (YCustomButtonCell* button :
       {recent->openBtn(), recent->createBtn(), recent->reduceBtn(), recent->combineBtn()})
    button->click();
  // Reduce and Combine ran although no hook had said whether they were available, so a missing
  // answer counts as yes.
  EXPECT_EQ(ran, (QStringList{"open", "create", "reduce", "combine"}));
  // A button must not stay pressed after its command has run.
  EXPECT_FALSE(recent->openBtn()->isDown());

  // Reduce and Combine are disabled while their commands are absent.
  YStartQuickLaunchHooks::canReduce.install([] { return false; });
  YStartQuickLaunchHooks::canCombine.install([] { return true; });
  recent->updateQuickLaunchButtons();
  EXPECT_FALSE(recent->reduceBtn()->isEnabled());
  EXPECT_TRUE(recent->combineBtn()->isEnabled());
  // Withdrawn here as well as in the tear-down, before the checks on the view itself.
  YSHookRegistry::withdrawAll("StartQuickLaunch.");

  // The start screen is a navigation area of its own that starts at Open.
  auto* area = static_cast<YViewWithBackgroundColor*>(screen->view());
  EXPECT_EQ(area->getName(), "StartView");
  EXPECT_EQ(area->getInitKeyView(), recent->openBtn());
}

TEST_F(StartScreen, AProviderWithoutItsSettingIsNotOffered)
{
  YCloudDriveSettings settings = allSettings();
  // Removing one of Google's settings is enough to withdraw that provider, while the others keep
  // theirs.
  settings.googleDriveClientSecret.clear();
  setupClouds(settings);
  show();
  // With no accounts, Add Location is at row 1. Its page must be the open one, since a button on a
  // hidden page never counts as visible and the last check would pass for the wrong reason.
  screen->selectRow(1);
  YCloudDriveAddController* add = screen->cloudDriveAddController()->cloudDriveAddController();
  EXPECT_TRUE(add->dropBoxBtn()->isVisible());
  EXPECT_TRUE(add->oneDriveBtn()->isVisible());
  EXPECT_FALSE(add->googleDriveBtn()->isVisible());
}

} // namespace
} // namespace recent_test
