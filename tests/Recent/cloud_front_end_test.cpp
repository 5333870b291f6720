// The application's cloud front end over a private cloud manager: set-up,
// account names, upload listeners, redirects, and the sign-in events of the
// add-location views with their waiting sheet.
#include "StartScreenSupport.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "UIStartView/CloudDriveAuthWaitingDlg.h"
#include "UIStartView/YCloudDriveAddController.h"
#include "UIStartView/YRecentItemsViewController.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace recent_test {
namespace {

// The network answer and the waiting sheets are process-wide, not members of the fixture, so
// whatever a test leaves there would reach the next one unless TearDown puts it back.
class CloudFrontEnd : public CloudFrontEndTest {
public:
  void SetUp() override
  {
    CloudFrontEndTest::SetUp();
    // Sign-in buttons ask whether the network is reachable before they reach a provider, so a
    // fixed yes keeps the tests independent of the machine they run on. A test that sets false has
    // to set true again before it expects a sign-in.
    YCloudDriveAddController::setNetworkReachable(true);
  }
  void TearDown() override
  {
    // topLevelWidgets() returns a list by value, so deleting a sheet does not disturb the loop. A
    // sheet with a parent is still listed because it is a window itself.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<CloudDriveAuthWaitingDlg*>(widget))
        delete widget;
    YCloudDriveAddController::setNetworkReachable(std::nullopt);
    CloudFrontEndTest::TearDown();
  }
  // Hidden sheets are left out, so an empty result means that no sheet is on screen, not that each
  // one has been destroyed.
  static QList<CloudDriveAuthWaitingDlg*> sheets()
  {
    QList<CloudDriveAuthWaitingDlg*> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* sheet = qobject_cast<CloudDriveAuthWaitingDlg*>(widget);
          sheet && sheet->isVisible())
        open.append(sheet);
    return open;
  }
  // An add-location view in a window of its own.
  std::unique_ptr<QWidget> addView(YCloudDriveAddController** view)
  {
    // The window owns the view, so the pointer handed back through the argument is good only while
    // the caller keeps the returned window. Resetting that window is how a test closes a view.
    auto window = std::make_unique<QWidget>();
    *view = new YCloudDriveAddController(window.get());
    // A child widget reports isVisible() as false until its window is shown, so the visibility
    // checks on buttons and labels depend on this call.
    window->show();
    return window;
  }
};

TEST_F(CloudFrontEnd, AnAddLocationViewWithoutProvidersSaysNoServiceIsSetUp)
{
  // Each provider is switched off by blanking its id or key alone; the rest of the settings stay
  // as they were.
  YCloudDriveSettings none = allSettings();
  none.oneDriveClientId.clear();
  none.dropBoxAppKey.clear();
  none.googleDriveClientId.clear();
  setupClouds(none);
  YCloudDriveAddController* view = nullptr;
  const std::unique_ptr<QWidget> window = addView(&view);
  const auto buttons = [&] {
    return QList<QPushButton*>{view->dropBoxBtn(), view->googleDriveBtn(), view->oneDriveBtn()};
  };
  EXPECT_TRUE(view->notSetUpLabel()->isVisible());
  EXPECT_EQ(view->notSetUpLabel()->text().toStdString(),
            "No cloud storage service is set up in this installation.");
  for (QPushButton* button : buttons())
    EXPECT_FALSE(button->isVisible());

  // One provider set up: its button, and no note.
  YCloudDrive::resetSetup();
  // The copy starts from the blanked settings, so the Google id has to be put back along with its
  // secret.
  YCloudDriveSettings google = none;
  google.googleDriveClientId = allSettings().googleDriveClientId;
  google.googleDriveClientSecret = allSettings().googleDriveClientSecret;
  setupClouds(google);
  // The view was built while no provider was set up, so it is told to look at the providers again.
  view->updateOfferedProviders();
  EXPECT_FALSE(view->notSetUpLabel()->isVisible());
  EXPECT_TRUE(view->googleDriveBtn()->isVisible());
  EXPECT_FALSE(view->dropBoxBtn()->isVisible());
}

TEST_F(CloudFrontEnd, SetUpTakesEachProviderWithItsSettingAndListsRestoredAccountsFirst)
{
  // Accounts are restored during set-up itself, so both this scripted account and the watcher
  // below must be in place before setupClouds runs.
  providers[QString(kCloudDriveTypeGoogle)]->restored = {QStringLiteral("carol")};
  RecordingListener recents;
  // Starts as true so that the later check for false also fails when the watcher is never called.
  bool setupedWhenRestored = true;
  auto watcher = std::make_shared<tessarin::test::RecordingListener>();
  // The hook runs inside the listener's callback, so it catches the set-up flag at the very moment
  // carol is announced.
  watcher->during = [&] { setupedWhenRestored = YCloudDrive::isSetuped(); };
  clouds->registerAuthListener(watcher);

  YCloudDriveSettings settings = allSettings();
  settings.dropBoxAppKey.clear(); // a provider without its setting is left out
  setupClouds(settings);

  EXPECT_TRUE(YCloudDrive::isSetuped());
  EXPECT_TRUE(QFileInfo(dir.filePath("Preferences")).isDir());
  EXPECT_EQ(providers[QString(kCloudDriveTypeOneDrive)]->ids, QStringList{"onedrive-id"});
  EXPECT_EQ(providers[QString(kCloudDriveTypeGoogle)]->ids, QStringList{"google-id"});
  EXPECT_TRUE(providers[QString(kCloudDriveTypeDropbox)]->ids.isEmpty());
  EXPECT_EQ(clouds->getCloudDriveByType(kCloudDriveTypeDropbox), nullptr);
  EXPECT_EQ(clouds->authViewTitle(), "Add Location");
  EXPECT_EQ(watcher->heard, QStringList{"authorized carol"});
  EXPECT_FALSE(setupedWhenRestored) << "restored accounts arrive before the set-up ends";

  // Without this reset the flag would still be true from the set-up above, and the empty store
  // path would not be tested.
  YCloudDrive::resetSetup();
  YCloudDrive::setup(QString(), allSettings());
  EXPECT_FALSE(YCloudDrive::isSetuped()) << "no store path, nothing set up";
}

TEST_F(CloudFrontEnd, AccountEntryNames)
{
  setupClouds();
  struct Case {
    const char* type;
    const char* team;
    const char* name;
  };
  // The team counts only for Dropbox: "Acme" gives "Dropbox - Acme" and an empty team falls back
  // to "Personal", while Google keeps "Personal" even when a team is given.
  const Case cases[] = {
      {"clouddrive-dropbox", "Acme", "Dropbox - Acme"},
      {"clouddrive-dropbox", "", "Dropbox - Personal"},
      {"clouddrive-google", "Ignored", "Google Drive - Personal"},
      {"clouddrive-onedrive", "", "OneDrive - Personal"},
      // No provider of that type: its name alone, which is empty.
      {"clouddrive-unknown", "", ""},
  };
  for (const Case& c : cases) {
    const CloudDriveClientPtr client = signIn(c.type, QStringLiteral("someone"), c.team);
    EXPECT_EQ(YCloudDrive::cloudDriveEntryName(*client), c.name) << c.type << " " << c.team;
  }
}

TEST_F(CloudFrontEnd, ARecentCloudEntrysTooltipNamesItsAccount)
{
  setupClouds();
  signIn(kCloudDriveTypeDropbox, QStringLiteral("alice"), QStringLiteral("Acme"));
  manager->addRecentFileWithURL(CloudItemURL(cloudURL("alice", "c.pdf")), qint64(10),
                                {CloudDrivePathItem(QString(), QString())});
  YRecentItemsViewController table(kRecentTypeFile, manager.get());
  // The one recorded file is read at row 1. Its tooltip has two lines, the account's entry name
  // and then the file name.
  const QString tip = table.tableView()->model()->index(1, 1).data(Qt::ToolTipRole).toString();
  EXPECT_EQ(tip, "Dropbox - Acme\nc.pdf");
}

TEST_F(CloudFrontEnd, AListenerRemovingItselfLeavesTheOthersTold)
{
  // Each call is noted before the hook runs, so a listener that removes itself still counts the
  // call it did so in. The hook is tested first because calling an empty std::function throws.
  struct Listener final : YCloudDriveDocUploadListener {
    void onDocUploaded(YSDoc* doc) override
    {
      told.append(doc);
      if (during)
        during();
    }
    QList<YSDoc*> told;
    std::function<void()> during;
  };
  auto first = std::make_shared<Listener>();
  auto second = std::make_shared<Listener>();
  auto third = std::make_shared<Listener>();
  // Capturing by reference keeps the listener from holding a shared pointer to itself, which would
  // never be released.
  first->during = [&] { YCloudDrive::removeUploadListener(first.get()); };
  for (const auto& listener : {first, second, third})
    YCloudDrive::addUploadListener(listener);
  // An invented address that is only stored and counted; nothing here may dereference it.
  auto* doc = reinterpret_cast<YSDoc*>(0x10);
  // In the first round all three hear the document while the first drops out mid-loop; in the
  // second only the other two do, which gives 1, 2 and 2. A removal that upset the loop would make
  // the second listener miss a call.
  YCloudDrive::onDocUploaded(doc);
  YCloudDrive::onDocUploaded(doc);
  EXPECT_EQ(first->told.size(), 1);
  EXPECT_EQ(second->told.size(), 2);
  EXPECT_EQ(third->told.size(), 2);
}

TEST_F(CloudFrontEnd, RedirectsReachTheProvidersAndTransferStateHolds)
{
  setupClouds();
  // The result tells whether the address was taken as a sign-in redirect: the provider's own
  // scheme is, an ordinary web address is not.
  EXPECT_TRUE(YCloudDrive::onOpenURL(QUrl(QStringLiteral("clouddrive-google:/redirect?code=1"))));
  EXPECT_FALSE(YCloudDrive::onOpenURL(QUrl(QStringLiteral("https://example.org/"))));
  YCloudDrive::setState(YCloudDrive::Uploading);
  EXPECT_EQ(YCloudDrive::state(), YCloudDrive::Uploading);
  // The transfer state outlives the test, so it goes back to idle for the next one.
  YCloudDrive::setState(YCloudDrive::Idle);
}

TEST_F(CloudFrontEnd, FailuresShowOneAlertWhateverTheViewsAndCancelledSignInsNone)
{
  setupClouds();
  YCloudDriveAddController* a = nullptr;
  YCloudDriveAddController* b = nullptr;
  auto windowA = addView(&a);
  auto windowB = addView(&b);

  // Two views are open, yet the list must hold exactly one note. The error has no text of its own,
  // so the general message is shown.
  clouds->notifyAuthError({QString(), 5, QString()}, kCloudDriveTypeGoogle);
  EXPECT_EQ(alerts.notes, QStringList{"Could not connect to the server. Please try again later."});
  // Emptied so that the next check sees only what the cancelled sign-in adds.
  alerts.notes.clear();
  clouds->notifyAuthError({QString(), YCloudDriveAddController::kUserCancelledCode, QString()},
                          kCloudDriveTypeOneDrive);
  EXPECT_TRUE(alerts.notes.isEmpty());

  // Offline, the click ends in an alert and the provider's count stays at 0; once the network is
  // back, the same click raises it to 1.
  YCloudDriveAddController::setNetworkReachable(false);
  b->oneDriveBtn()->click();
  EXPECT_EQ(alerts.notes.size(), 1);
  EXPECT_EQ(providers[QString(kCloudDriveTypeOneDrive)]->authorizes, 0);
  YCloudDriveAddController::setNetworkReachable(true);
  b->oneDriveBtn()->click();
  EXPECT_EQ(providers[QString(kCloudDriveTypeOneDrive)]->authorizes, 1);
}

TEST_F(CloudFrontEnd, ADropboxSignInGetsAWaitingSheetThatItsOwnEndsClose)
{
  setupClouds();
  YCloudDriveAddController* view = nullptr;
  auto window = addView(&view);
  // The click marks this view as the one that started the sign-in, which is why the sheet later
  // has this view's window as its parent.
  view->dropBoxBtn()->click();

  clouds->notifyAuthorizing(kCloudDriveTypeGoogle);
  EXPECT_TRUE(sheets().isEmpty()) << "only Dropbox signs in through the browser";
  clouds->notifyAuthorizing(kCloudDriveTypeDropbox);
  // An assertion that stops the test, because first() on an empty list is not allowed.
  ASSERT_EQ(sheets().size(), 1);
  CloudDriveAuthWaitingDlg* sheet = sheets().first();
  EXPECT_EQ(sheet->parentWidget(), window.get());
  // With this hint Qt leaves out the default title bar buttons, so the sheet offers no close
  // button and is left through Cancel or the end of the sign-in.
  EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::CustomizeWindowHint));
  EXPECT_FALSE(sheet->windowFlags().testFlag(Qt::WindowCloseButtonHint));

  // Another provider's end leaves it; its own success closes it.
  signIn(kCloudDriveTypeGoogle, QStringLiteral("g"));
  clouds->notifyAuthError({QString(), YCloudDriveAddController::kUserCancelledCode, QString()},
                          kCloudDriveTypeOneDrive);
  EXPECT_EQ(sheets().size(), 1);
  signIn(kCloudDriveTypeDropbox, QStringLiteral("d"));
  EXPECT_TRUE(sheets().isEmpty());

  // Cancel stops the sign-in once.
  clouds->notifyAuthorizing(kCloudDriveTypeDropbox);
  ASSERT_EQ(sheets().size(), 1);
  sheets().first()->cancelButton()->click();
  EXPECT_TRUE(sheets().isEmpty());
  EXPECT_EQ(providers[QString(kCloudDriveTypeDropbox)]->cancels, 1);
  // The failure arrives after the sheet has gone and must not cancel the provider a second time,
  // so the count stays at 1.
  clouds->notifyAuthError({QString(), 7, QString()}, kCloudDriveTypeDropbox);
  EXPECT_EQ(providers[QString(kCloudDriveTypeDropbox)]->cancels, 1);
}

TEST_F(CloudFrontEnd, TheSheetGoesToTheActiveWindowWhenTheStartingViewHasClosed)
{
  setupClouds();
  YCloudDriveAddController* first = nullptr;
  YCloudDriveAddController* second = nullptr;
  auto firstWindow = addView(&first);
  auto secondWindow = addView(&second);
  // The second view starts the sign-in and is then destroyed with its window, so the sheet cannot
  // use it as a parent and second must not be used again.
  second->dropBoxBtn()->click();
  secondWindow.reset();
  // Chosen explicitly, since the fallback parent is the active window and focus would otherwise
  // depend on the platform.
  QApplication::setActiveWindow(firstWindow.get());

  clouds->notifyAuthorizing(kCloudDriveTypeDropbox);
  ASSERT_EQ(sheets().size(), 1);
  EXPECT_EQ(sheets().first()->parentWidget(), firstWindow.get());
  clouds->notifyAuthError({QString(), 9, QString()}, kCloudDriveTypeDropbox);
  EXPECT_TRUE(sheets().isEmpty());
  // The view that is left still reports the failure, and only once.
  EXPECT_EQ(alerts.notes.size(), 1);
}

} // namespace
} // namespace recent_test
