// The manager: clients by key, listeners told in order on a copy of the
// list, providers made through the factory table, errors, and the
// responder that answers each request once on the main thread.
#include "CloudDriveTestFakes.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveError.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveResponder.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveStoreImpl.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessarin::test;

namespace {

// Drives the manager with fake clients, providers and listeners and compares the text they record
// with the expected order of calls. Clients are added and removed directly, so no sign-in takes
// place; providers come from a factory table shared by all managers, which FakeProviders fills and
// later restores. The responder test is the only one with a second thread: it queues calls there
// and lets the main thread deliver them afterwards.
std::shared_ptr<FakeClient> client(const QString& account,
                                   const QString& type = kCloudDriveTypeOneDrive)
{
  return std::make_shared<FakeClient>(type, account);
}

// Installs fake providers for the three types while it lives.
struct FakeProviders {
  // setProviderFactory returns the factory it replaces. These are kept so that the destructor can
  // put them back, since the table outlives a single manager and would carry the fakes into later
  // tests.
  FakeProviders()
  {
    for (QLatin1StringView type :
         {kCloudDriveTypeOneDrive, kCloudDriveTypeDropbox, kCloudDriveTypeGoogle}) {
      // Only the Dropbox fake accepts URLs. The factory returns this same object each time, so the
      // calls a manager makes can be read through made.
      auto provider = std::make_shared<FakeProvider>(type, type == kCloudDriveTypeDropbox);
      made.append(provider);
      previous.append(CloudDriveManager::setProviderFactory(type, [provider] { return provider; }));
    }
  }
  ~FakeProviders()
  {
    int i = 0;
    // Must list the types in the constructor's order, because previous is matched by position: 0
    // OneDrive, 1 Dropbox, 2 Google.
    for (QLatin1StringView type :
         {kCloudDriveTypeOneDrive, kCloudDriveTypeDropbox, kCloudDriveTypeGoogle})
      CloudDriveManager::setProviderFactory(type, previous[i++]);
  }
  QList<std::shared_ptr<FakeProvider>> made;
  QList<CloudDriveManager::ProviderFactory> previous;
};

} // namespace

TEST(CloudDriveManager, SameKeyReplacesTheClientAndStillNotifies)
{
  CloudDriveManager manager;
  auto listener = std::make_shared<RecordingListener>();
  manager.registerAuthListener(listener);
  // The account id holds a colon, the same character that joins type and account in the key, so
  // lookups must cope with clouddrive-onedrive:tenant:7.
  auto first = client(QStringLiteral("tenant:7"));
  auto second = client(QStringLiteral("tenant:7"));
  manager.addAuthorizedClient(first);
  manager.addAuthorizedClient(second);

  EXPECT_EQ(CloudDriveManager::makeClientKey(*second),
            QStringLiteral("clouddrive-onedrive:tenant:7"));
  EXPECT_EQ(manager.clients().size(), 1);
  EXPECT_EQ(
      manager.getAuthorizedClientWithType(kCloudDriveTypeOneDrive, QStringLiteral("tenant:7")),
      second);
  const CloudItemURL url =
      CloudItemURL::URLWithCloud(kCloudDriveTypeOneDrive, QStringLiteral("tenant:7"),
                                 QStringLiteral("i"), QStringLiteral("n"));
  EXPECT_EQ(manager.getAuthorizedClientWithURL(url), second);
  EXPECT_EQ(listener->heard, QStringList({"authorized tenant:7", "authorized tenant:7"}));

  // Removing an account that isn't there tells nobody: the count stays at 2.
  manager.removeAuthorizedClientWithType(kCloudDriveTypeOneDrive, QStringLiteral("nobody"));
  EXPECT_EQ(listener->heard.size(), 2);
  manager.removeAuthorizedClientWithType(kCloudDriveTypeOneDrive, QStringLiteral("tenant:7"));
  EXPECT_EQ(listener->heard.last(), QStringLiteral("unauthorized tenant:7"));
  EXPECT_TRUE(manager.clients().isEmpty());
}

TEST(CloudDriveManager, ListenersHearEachEntryAndOnlyWhatTheyAnswer)
{
  CloudDriveManager manager;
  auto twice = std::make_shared<RecordingListener>();
  auto onlyErrors = std::make_shared<RecordingListener>(
      QSet<CloudDriveAuthListener::Notification>{CloudDriveAuthListener::AuthError});
  manager.registerAuthListener(twice);
  manager.registerAuthListener(onlyErrors);
  // A second registration adds a second entry, so this listener hears each notification twice.
  manager.registerAuthListener(twice);

  manager.notifyAuthorizing(kCloudDriveTypeGoogle);
  manager.notifyAuthError({QStringLiteral("net"), 7, QStringLiteral("refused")},
                          kCloudDriveTypeGoogle);
  // Each notification reaches all entries before the next one starts, which is why the two
  // authorizing lines come before the two errors.
  EXPECT_EQ(twice->heard,
            QStringList({"authorizing clouddrive-google", "authorizing clouddrive-google",
                         "error 7 clouddrive-google", "error 7 clouddrive-google"}));
  EXPECT_EQ(onlyErrors->heard, QStringList({"error 7 clouddrive-google"}));

  // One call removes both entries; the count below would otherwise grow from 4 to 6.
  manager.unRegisterAuthListener(twice);
  manager.addAuthorizedClient(client(QStringLiteral("a")));
  EXPECT_EQ(twice->heard.size(), 4);
}

TEST(CloudDriveManager, ChangesDuringAWalkCountFromTheNextNotification)
{
  CloudDriveManager manager;
  auto late = std::make_shared<RecordingListener>();
  auto second = std::make_shared<RecordingListener>();
  auto first = std::make_shared<RecordingListener>();
  // Runs while the manager is telling its listeners about client "a". The client is already stored
  // by then, so clients() gives 1.
  first->during = [&] {
    manager.unRegisterAuthListener(second);
    manager.registerAuthListener(late);
    // Calling back in on the same thread must not dead-lock.
    EXPECT_EQ(manager.clients().size(), 1);
  };
  manager.registerAuthListener(first);
  manager.registerAuthListener(second);

  manager.addAuthorizedClient(client(QStringLiteral("a")));
  // second was unregistered before its turn but still hears "a", because the walk goes over the
  // list as it was at the start. late has to wait for the next notification.
  EXPECT_EQ(second->heard, QStringList({"authorized a"}));
  EXPECT_TRUE(late->heard.isEmpty());

  // Without this the hook would run again for "b", register late a second time and fail its own
  // check, as there are now two clients.
  first->during = nullptr;
  manager.addAuthorizedClient(client(QStringLiteral("b")));
  EXPECT_EQ(second->heard.size(), 1);
  EXPECT_EQ(late->heard, QStringList({"authorized b"}));
}

TEST(CloudDriveManager, SetsUpStoreThenProvidersAndRelaysRequests)
{
  // Has to stand before the setup calls, which take their providers from the factory table.
  FakeProviders providers;
  CloudDriveManager manager;
  EXPECT_EQ(manager.fileCachePath(), CloudDriveManager::defaultCacheFilePath());
  EXPECT_TRUE(QFileInfo(manager.fileCachePath()).isDir());

  manager.setup();
  auto store = std::dynamic_pointer_cast<CloudDriveStoreImpl>(manager.store());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->filePath(), CloudDriveStoreImpl::defaultFilePath());
  EXPECT_TRUE(store->filePath().endsWith(QStringLiteral("/cloud_drive_store.plist")));

  manager.setupOneDriveWithClientId(QStringLiteral("od"));
  manager.setupDropBoxWithAppKey(QStringLiteral("db"));
  manager.setupGoogleDriveWithClientId(QStringLiteral("gd"), QStringLiteral("sec"));
  EXPECT_EQ(providers.made[0]->calls, QStringList({"setup od "}));
  EXPECT_EQ(providers.made[1]->calls, QStringList({"setup db "}));
  EXPECT_EQ(providers.made[2]->calls, QStringList({"setup gd sec"}));

  manager.authorizeForType(kCloudDriveTypeGoogle, nullptr);
  manager.unauthorizeForType(kCloudDriveTypeOneDrive, QStringLiteral("acc"));
  // No provider exists for this type; the request is dropped without a crash, and the lookup below
  // gives null.
  manager.authorizeForType(QStringLiteral("clouddrive-none"), nullptr);
  EXPECT_EQ(providers.made[2]->calls.last(), QStringLiteral("authorize"));
  EXPECT_EQ(providers.made[0]->calls.last(), QStringLiteral("unauthorize acc"));
  EXPECT_EQ(manager.getCloudDriveByType(QStringLiteral("clouddrive-none")), nullptr);

  // Only Dropbox takes URLs here.
  EXPECT_TRUE(manager.onOpenURL(QUrl(QStringLiteral("db-key://1/connect"))));
  auto declining = std::make_shared<FakeProvider>(kCloudDriveTypeDropbox);
  // The table is changed only while the other manager sets up its Dropbox provider and is put back
  // at once. That manager keeps the provider it was given, so the URL below still goes to the
  // declining one.
  const auto previous = CloudDriveManager::setProviderFactory(kCloudDriveTypeDropbox,
                                                              [declining] { return declining; });
  CloudDriveManager other;
  other.setupDropBoxWithAppKey(QStringLiteral("db"));
  CloudDriveManager::setProviderFactory(kCloudDriveTypeDropbox, previous);
  // False means that no provider took the URL. The declining one was asked all the same: its two
  // calls are the setup and the open.
  EXPECT_FALSE(other.onOpenURL(QUrl(QStringLiteral("https://example.invalid/"))));
  EXPECT_EQ(declining->calls.size(), 2);

  manager.setAuthViewTitle(QStringLiteral("Sign in"));
  EXPECT_EQ(manager.authViewTitle(), QStringLiteral("Sign in"));
}

TEST(CloudDriveManager, NetworkWithoutABackendCountsAsReachable)
{
  // Offscreen test machines have no reachability backend, or one that
  // knows; either way the answer must not be "unreachable" by default.
  if (QNetworkInformation* info = QNetworkInformation::instance();
      info && info->reachability() == QNetworkInformation::Reachability::Disconnected)
    GTEST_SKIP() << "this machine reports no network";
  EXPECT_TRUE(CloudDriveManager::isNetworkReachable());
}

TEST(CloudDriveError, WrappedErrorsMapNotFoundAndKeepTheText)
{
  // Code 404 becomes the not-found type, while 500 falls under the system type. The original text
  // can be read through both description() and errorDesc().
  const auto gone =
      CloudDriveNSError::errorWithError({QStringLiteral("http"), 404, QStringLiteral("Not Found")});
  EXPECT_EQ(gone->errorType(), kCloudDriveErrorNotFound);
  EXPECT_EQ(gone->description(), QStringLiteral("Not Found"));
  const auto failed = CloudDriveNSError::errorWithError(
      {QStringLiteral("http"), 500, QStringLiteral("Server Error")});
  EXPECT_EQ(failed->errorType(), kCloudDriveErrorSystem);
  EXPECT_EQ(failed->errorDesc(), QStringLiteral("Server Error"));
  // A type given as a number is kept as it is, here 104.
  EXPECT_EQ(CloudDriveError::errorWithType(104, QStringLiteral("slow down"))->errorType(), 104);
}

TEST(CloudDriveResponder, AnswersOnceOnTheMainThreadAfterItsProgress)
{
  QStringList heard;
  Qt::HANDLE answeredOn = nullptr;
  // The callbacks write to heard and answeredOn without a lock, which is only right because they
  // run on the main thread.
  CloudDriveResponder<int, CloudDriveErrorPtr> responder(
      [&](int result, CloudDriveErrorPtr error) {
        heard << QStringLiteral("answer %1 %2").arg(result).arg(error ? 1 : 0);
        answeredOn = QThread::currentThreadId();
      },
      [&](qint64 step, qint64 soFar, qint64 total) {
        heard << QStringLiteral("progress %1 %2 %3").arg(step).arg(soFar).arg(total);
      });

  // The worker holds a copy of the responder, and its calls must still reach the callbacks given
  // to the original.
  std::unique_ptr<QThread> worker(QThread::create([responder] {
    responder.progress(10, 10, 20);
    responder.progress(10, 20, 20);
    // The first answer wins. The second returns false and is never delivered, and neither is the
    // progress reported after it.
    EXPECT_TRUE(responder.answer(5, nullptr));
    EXPECT_FALSE(responder.answer(6, CloudDriveError::errorWithType(1, QStringLiteral("late"))));
    responder.progress(1, 21, 20);
  }));
  worker->start();
  // Waiting blocks the main thread without running its events, so nothing may have been heard yet.
  worker->wait();
  EXPECT_TRUE(heard.isEmpty());
  // Delivers the queued calls in the order they were made, with both progress steps ahead of the
  // answer.
  QCoreApplication::processEvents();
  EXPECT_EQ(heard, QStringList({"progress 10 10 20", "progress 10 20 20", "answer 5 0"}));
  EXPECT_EQ(answeredOn, QThread::currentThreadId());
}
