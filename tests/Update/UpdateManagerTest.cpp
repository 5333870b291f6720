// The update manager over a fake host, clock and network: the check's
// stages, the update state and the verified download.
#include "UpdateTestSupport.h"

#include "Update/Source/NetworkTask.h"
#include "Update/Source/UpdateTasks.h"
#include "Update/Source/YUpdateManager.h"
#include "Update/UpdateUtil/YTools.h"
#include "Update/UpdateUtil/YUpdateSetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace updatetest;

namespace {

// Drives YUpdateManager through whole checks and downloads, with a fake host, clock and network
// and a temporary update folder. This struct holds the fields of the server's description and
// turns them into XML; the fixture serves that XML with the note, the package and its signature. A
// test changes the description, host or clock, calls serve() when the served data must change,
// creates a manager with init(), and then runs check() or download() until the recorder has a
// result or a cancellation. The setting file stays in the folder between managers of one test, so
// a later init() sees what an earlier check stored.
struct Description {
  QString id = kProduct;
  QString version = QStringLiteral("9.0.1");
  QString name = kPackageName;
  QString md5;
  QString sha256;
  qint64 size = 0;
  QString noteLanguage = QStringLiteral("ENU");
  QString newest = QStringLiteral("9.0.0");
  QString host = kHost;
  QString noteUrl = kNoteUrl;

  // All values go into one arg() call, so a percent sign inside a value isn't taken for a
  // placeholder. %3 appears twice: the release note always carries the package's version.
  QByteArray xml() const
  {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><Update ID=\"%1\"><Host>%2</Host>"
               "<Package Version=\"%3\" MinVersion=\"9.0.0\">"
               "<x64 Name=\"%4\" Hash=\"%5\" Sha256=\"%6\" Size=\"%7\"/>"
               "<ReleaseNote Language=\"%8\" Version=\"%3\"><Release>%9</Release></ReleaseNote>"
               "<Newest Language=\"ENU\" Version=\"%10\"><Release>https://updates.test/new"
               "</Release></Newest></Package></Update>")
        .arg(id, host, version, name, md5, sha256, QString::number(size), noteLanguage, noteUrl,
             newest)
        .toUtf8();
  }
};

class UpdateManagerTest : public ::testing::Test {
protected:
  // Installs 9.0.0 against an offered 9.0.1, so an update exists by default. The digests and the
  // size are computed from the 10,003 bytes of the package. Some tests call this again inside a
  // loop to restore the host's entries, the digests and the served answers; it doesn't reset the
  // clock or empty the folder.
  void SetUp() override
  {
    host.info.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("9.0.0"));
    host.info.insert(QStringLiteral("UpdateURL"), kContextUrl);
    host.info.insert(QStringLiteral("UpdatePublicKey"), signer.publicKeyBase64());
    package = QByteArray(10000, 'p') + QByteArray("end");
    description.md5 = QString::fromLatin1(md5Hex(package));
    description.sha256 = QString::fromLatin1(sha256Hex(package));
    description.size = package.size();
    serve();
  }

  // Serves the description, the note, the package and its signature.
  void serve()
  {
    network.add(kContextUrl, {200, description.xml()});
    network.add(kNoteUrl, {200, "<html>note</html>"});
    network.add(kHost + kPackageName, {200, package});
    network.add(kHost + kPackageName + ".sig", {200, signer.signPackage(package)});
  }

  // Replaces any earlier manager and loads the setting file again, as a restart would. The fake
  // network must be set before the first check, or requests would go to the real one.
  bool init()
  {
    manager = std::make_unique<YUpdateManager>(host, clock);
    manager->SetNetworkAccessManagerForTest(&network);
    return manager->Init(root.path(), kProduct, QStringLiteral("update"), QString());
  }

  // Loads before saving, so that only the time of the last check changes and the stored package
  // stays. The tests call it before init(), which reads the file.
  void writeSetting(qint64 lastTime)
  {
    YUpdateSetting setting;
    setting.LoadFile(rootPath("UpdateSetting.xml"));
    setting.m_cPackage.tLastTime = lastTime;
    ASSERT_TRUE(setting.SaveFile());
  }

  // Runs a check to its result.
  CheckRecorder check(bool force)
  {
    auto recorder = std::make_shared<CheckRecorder>();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and don't
    // compile in a function that returns one.
    EXPECT_TRUE(manager->CheckUpdateASync(force, true, recorder));
    // Cancellations count as an end too, so a check that was cancelled unexpectedly returns at
    // once and fails in the caller's expectations instead of running into the wait's limit.
    EXPECT_TRUE(waitFor([&] { return recorder->results + recorder->cancels > 0; }));
    return *recorder;
  }

  // Needs a check to have stored a package first; the manager takes the name, size and digests
  // from its own state, not from an argument.
  DownloadRecorder download()
  {
    auto recorder = std::make_shared<DownloadRecorder>();
    EXPECT_TRUE(manager->Download(recorder));
    EXPECT_TRUE(waitFor([&] { return recorder->results + recorder->cancels > 0; }));
    return *recorder;
  }

  QString rootPath(const QString& name) const { return QDir(root.path()).filePath(name); }
  QString rootPath(const char* name) const { return rootPath(QString::fromLatin1(name)); }
  // Files of the update folder other than the plug-in's own.
  QStringList strayFiles() const
  {
    // Hidden files are listed as well, so a partial download left under a dotted name would show
    // up.
    QStringList names =
        QDir(root.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("UpdateSetting.xml"));
    names.removeAll(QStringLiteral("UpdateContext.xml"));
    names.removeAll(QStringLiteral("ReleaseNote.html"));
    return names;
  }

  QTemporaryDir root;
  FakeHost host;
  FakeClock clock;
  FakeNetwork network;
  TestSigner signer;
  QByteArray package;
  Description description;
  // Declared last and so destroyed first, while the host, clock and network it was handed still
  // exist.
  std::unique_ptr<YUpdateManager> manager;
};

} // namespace

TEST_F(UpdateManagerTest, InitNeedsAFolderAnInstalledVersionAndAKnownMode)
{
  EXPECT_FALSE(std::make_unique<YUpdateManager>(host, clock)
                   ->Init(root.filePath(QStringLiteral("missing")), kProduct,
                          QStringLiteral("update"), QString()));
  // "install" is no known mode, whereas "CHECKING" below is accepted.
  EXPECT_FALSE(std::make_unique<YUpdateManager>(host, clock)
                   ->Init(root.path(), kProduct, QStringLiteral("install"), {}));
  YUpdateManager checkMode(host, clock);
  EXPECT_TRUE(
      checkMode.Init(root.path(), kProduct, QStringLiteral("CHECKING"), QStringLiteral("JPN")));
  EXPECT_EQ(checkMode.product().m_sLanguage, QStringLiteral("JPN"));
  // Unset package and newest versions take the installed one.
  EXPECT_EQ(checkMode.setting().m_cPackage.cVersion.m_version, QStringLiteral("9.0.0"));
  // An installed version of a single part isn't accepted, so Init fails even though the folder and
  // mode are fine.
  host.info.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("10"));
  EXPECT_FALSE(init());
}

TEST_F(UpdateManagerTest, OnlyPlainFileNamesBecomePackagePaths)
{
  for (const char* name : {"Tessarin-9.0.1_x64.tar.gz", "a"})
    EXPECT_TRUE(YUpdateManager::IsValidPackageName(QString::fromLatin1(name))) << name;
  // Decoded as UTF-8 so that the accented letter arrives as one character. The name ending in a
  // newline catches a pattern whose $ also matches before a final newline.
  for (const char* name : {"", ".hidden", "..", "../x", "a/b", "a\\b", "a b", "caf\xc3\xa9", "a\n"})
    EXPECT_FALSE(YUpdateManager::IsValidPackageName(QString::fromUtf8(name))) << name;
  // A setting file edited behind the plug-in's back names no path at all.
  writeFile(rootPath("UpdateSetting.xml"),
            "<Update><Host>https://h/</Host><Package Name=\"../victim\"/></Update>");
  ASSERT_TRUE(init());
  EXPECT_TRUE(manager->GetUpdatePackagePath().isEmpty());
  EXPECT_TRUE(manager->GetUpdateSignaturePath().isEmpty());
}

TEST_F(UpdateManagerTest, AutomaticChecksRunOnceADay)
{
  struct Case {
    qint64 sinceLast;
    bool force;
    bool runs;
  } cases[] = {{86'399, false, false}, {1, false, false},   {86'400, false, true},
               {0, false, true},       {-500, false, true}, {10, true, true}};
  // An automatic check is refused only when more than 0 and less than 86,400 seconds have passed:
  // 1 and 86,399 wait, 86,400 runs. With -500 the stored time lies in the future, as after the
  // clock was set back, and the check runs instead of waiting for that time. A forced check
  // ignores the rule.
  for (const Case& c : cases) {
    writeSetting(clock.now - c.sinceLast);
    ASSERT_TRUE(init());
    network.requested.clear();
    const CheckRecorder result = check(c.force);
    EXPECT_EQ(!network.requested.isEmpty(), c.runs) << c.sinceLast;
    if (!c.runs) {
      ASSERT_TRUE(result.failed());
      EXPECT_EQ(result.error->updateErr(), UpdateError::kCheckTooOften);
    } else {
      // gtest evaluates the streamed text only when the expectation fails, so the optional error
      // is read only if the check has failed.
      EXPECT_FALSE(result.failed())
          << c.sinceLast << " " << result.error->errorDescription().toStdString();
    }
  }
}

TEST_F(UpdateManagerTest, AForcedCheckStampsNowBeforeFetchingSoTheNextAutomaticOneWaits)
{
  // Only 100 seconds ago, so an automatic check would be refused here and only force lets this one
  // through.
  writeSetting(clock.now - 100);
  network.add(kContextUrl, {404, "gone"});
  ASSERT_TRUE(init());
  const CheckRecorder forced = check(true);
  ASSERT_TRUE(forced.failed());
  EXPECT_EQ(forced.error->httpErr(), 404);
  EXPECT_EQ(forced.error->errorMessage(), QStringLiteral("IDS_ERR_HTTP_404"));
  EXPECT_EQ(network.requested, QStringList{kContextUrl}); // stage 2: no release note asked
  YUpdateSetting saved;
  ASSERT_TRUE(saved.LoadFile(rootPath("UpdateSetting.xml")));
  // The time is saved although the check ended with a 404, so a failing server isn't asked again
  // by the next automatic check.
  EXPECT_EQ(saved.m_cPackage.tLastTime, clock.now);

  // One second short of a day after the forced check. Counted from the older stamp it would be 100
  // + 86,399 = 86,499 seconds, and the check would run, so the refusal proves that the stamp was
  // renewed.
  clock.now += 86'399;
  const CheckRecorder automatic = check(false);
  ASSERT_TRUE(automatic.failed());
  EXPECT_EQ(automatic.error->updateErr(), UpdateError::kCheckTooOften);
}

TEST_F(UpdateManagerTest, DescriptionFailuresEndTheCheckWithTheirErrors)
{
  struct Case {
    const char* name;
    std::function<void()> arrange;
    qint32 updateErr;
    qint32 httpErr;
    // Shows how far the check got: an empty list means the address was refused before anything was
    // sent, and the description's address alone means it ended before the note was asked for.
    QStringList requested;
  } cases[] = {
      {"http address",
       [&] { host.info.insert("UpdateURL", "http://updates.test/U.xml"); },
       2,
       0,
       {}},
      {"no address", [&] { host.info.remove("UpdateURL"); }, 2, 0, {}},
      {"server error",
       [&] {
         network.add(kContextUrl, {500, "x"});
       },
       0,
       500,
       {kContextUrl}},
      {"empty body",
       [&] {
         network.add(kContextUrl, {200, {}});
       },
       2,
       200,
       {kContextUrl}},
      {"not XML",
       [&] {
         network.add(kContextUrl, {200, "<Update"});
       },
       1,
       0,
       {kContextUrl}},
      {"id in other case",
       [&] {
         // The ID must match the product exactly; a difference in case alone makes the description
         // invalid.
         description.id = kProduct.toLower();
         serve();
       },
       4,
       0,
       {kContextUrl}},
      {"package name with a path",
       [&] {
         description.name = QStringLiteral("../Update.log");
         serve();
       },
       4,
       0,
       {kContextUrl}},
      {"http release note",
       [&] {
         description.noteUrl = QStringLiteral("http://updates.test/notes/ENU.html");
         serve();
       },
       2,
       0,
       {kContextUrl}},
      {"no JPN or ENU note",
       [&] {
         // Neither the wanted language nor the ENU fallback has a note, and the DEU one isn't used
         // in their place.
         host.language = QStringLiteral("JPN");
         description.noteLanguage = QStringLiteral("DEU");
         serve();
       },
       2,
       0,
       {kContextUrl}},
  };
  for (const Case& c : cases) {
    // Host and description keep the changes of the case before, so both start afresh; SetUp() then
    // fills them and replaces the answers that case had altered.
    host = FakeHost{};
    description = Description{};
    SetUp();
    c.arrange();
    ASSERT_TRUE(init());
    network.requested.clear();
    const CheckRecorder result = check(true);
    ASSERT_TRUE(result.failed()) << c.name;
    EXPECT_EQ(result.error->updateErr(), c.updateErr) << c.name;
    // The HTTP status is compared only where no update error is expected, since the update code is
    // what the other rows are about.
    if (c.updateErr == 0)
      EXPECT_EQ(result.error->httpErr(), c.httpErr) << c.name;
    EXPECT_EQ(network.requested, c.requested) << c.name;
  }
  // The last case got past the description: its package is in the setting file.
  YUpdateSetting saved;
  ASSERT_TRUE(saved.LoadFile(rootPath("UpdateSetting.xml")));
  EXPECT_EQ(saved.m_cPackage.sName, kPackageName);
}

TEST_F(UpdateManagerTest, ACheckStoresThePackageAndFindsWhetherItIsDownloaded)
{
  ASSERT_TRUE(init());
  const CheckRecorder result = check(false);
  EXPECT_FALSE(result.failed());
  EXPECT_EQ(network.requested, (QStringList{kContextUrl, kNoteUrl}));
  EXPECT_EQ(readFile(rootPath("ReleaseNote.html")), "<html>note</html>");
  // The states as they appear in this test: 0 is no update, 1 an update whose package isn't
  // verified on disk, and 2 an update whose package and signature are there and pass.
  EXPECT_EQ(manager->product().m_eUpdateState, 1);
  EXPECT_TRUE(manager->IsAlertUpdate());
  EXPECT_FALSE(manager->IsHasNewest());
  EXPECT_EQ(manager->GetUpdatePackagePath(), rootPath(kPackageName));
  EXPECT_EQ(manager->GetUpdatePackageURL(), kHost + kPackageName);
  EXPECT_EQ(manager->setting().m_cPackage.dwSize, static_cast<quint64>(package.size()));
  EXPECT_EQ(manager->setting().m_cPackage.tAlertTime, clock.now);

  // The right package with its signature: state 2, even with the digest in lower case.
  writeFile(rootPath(kPackageName), package);
  writeFile(rootPath(kPackageName + ".sig"), signer.signPackage(package));
  description.md5 = description.md5.toLower();
  serve();
  // Moves on by exactly one day, the shortest step that lets another automatic check run after the
  // last one.
  clock.now += 86'400;
  EXPECT_FALSE(check(false).failed());
  EXPECT_EQ(manager->product().m_eUpdateState, 2);

  // Another major version is no update, yet a higher newest version is news.
  description.version = QStringLiteral("10.0.0");
  description.newest = QStringLiteral("10.0.0");
  serve();
  clock.now += 86'400;
  EXPECT_FALSE(check(false).failed());
  EXPECT_EQ(manager->product().m_eUpdateState, 0);
  EXPECT_TRUE(manager->IsHasNewest());
}

TEST_F(UpdateManagerTest, APackageFailingAnyCheckIsDeletedAndNeverKept)
{
  // Has its own key pair, so its signature is well formed but doesn't fit the public key that the
  // host supplies.
  TestSigner stranger;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool sizeDiffers; // then the file on disk is not the package and stays
  } cases[] = {
      {"wrong MD5", [&] { description.md5 = QString(32, QLatin1Char('A')); }, false},
      {"wrong SHA-256", [&] { description.sha256 = QString(64, QLatin1Char('a')); }, false},
      {"no SHA-256", [&] { description.sha256.clear(); }, false},
      {"foreign signature",
       [&] {
         network.add(kHost + kPackageName + ".sig", {200, stranger.signPackage(package)});
       },
       false},
      {"wrong size", [&] { description.size += 1; }, true},
  };
  for (const Case& c : cases) {
    description = Description{};
    SetUp();
    c.arrange();
    // Renews the description only. Calling serve() here would also put back the right signature
    // and undo the "foreign signature" case.
    network.add(kContextUrl, {200, description.xml()});
    ASSERT_TRUE(init());
    // A package already on disk is checked as the check ends.
    writeFile(rootPath(kPackageName), package);
    writeFile(rootPath(kPackageName + ".sig"),
              network.routes.value(kHost + kPackageName + ".sig").body);
    // A bad package on disk doesn't make the check itself fail; it only costs the file and leaves
    // the state at 1.
    EXPECT_FALSE(check(true).failed()) << c.name;
    // The "wrong size" row announces 10,004 bytes while the file has 10,003, so the file isn't
    // taken for the package and stays. In the other rows the size fits, a later check fails and
    // the file is deleted.
    EXPECT_EQ(YTools::IsFileExists(rootPath(kPackageName)), c.sizeDiffers) << c.name;
    // Clears away the file that the "wrong size" row left, so that the download starts without a
    // package in every row.
    YTools::DeleteFile(rootPath(kPackageName));
    EXPECT_EQ(manager->product().m_eUpdateState, 1) << c.name;
    // A downloaded one never reaches its place.
    const DownloadRecorder result = download();
    ASSERT_TRUE(result.failed()) << c.name;
    EXPECT_EQ(result.error->updateErr(), UpdateError::kNoValidPackage) << c.name;
    EXPECT_EQ(result.error->errorMessage(), QStringLiteral("IDS_ERROR_NOVALIDPACKAGE"));
    EXPECT_FALSE(YTools::IsFileExists(rootPath(kPackageName))) << c.name;
    EXPECT_EQ(manager->product().m_eUpdateState, 1) << c.name;
    // The signature may stay, but neither the rejected package nor a partial file is left behind.
    EXPECT_EQ(strayFiles(), QStringList{kPackageName + ".sig"}) << c.name;
  }
}

TEST_F(UpdateManagerTest, APackageOnAPlainHttpHostIsNotFetched)
{
  description.host = QStringLiteral("http://updates.test/pkg/");
  serve();
  ASSERT_TRUE(init());
  // The check succeeds because the description and the note are on https; the package's host is
  // judged only when the download starts.
  ASSERT_FALSE(check(true).failed());
  network.requested.clear();
  const DownloadRecorder result = download();
  ASSERT_TRUE(result.failed());
  EXPECT_EQ(result.error->updateErr(), UpdateError::kInvalidUrl);
  // Nothing at all was sent, so the refusal comes before the signature is fetched too.
  EXPECT_TRUE(network.requested.isEmpty());
}

TEST_F(UpdateManagerTest, DownloadReplacesAStaleFileAndAVerifiedPackageIsNotFetchedAgain)
{
  ASSERT_TRUE(init());
  ASSERT_FALSE(check(true).failed());
  // Seven bytes in the package's place: they fail verification, so the download must replace them
  // instead of reporting a finished package.
  writeFile(rootPath(kPackageName), "partial");
  network.requested.clear();
  const DownloadRecorder first = download();
  EXPECT_FALSE(first.failed());
  // The signature comes first, then the package it belongs to.
  EXPECT_EQ(network.requested, (QStringList{kHost + kPackageName + ".sig", kHost + kPackageName}));
  EXPECT_EQ(readFile(rootPath(kPackageName)), package);
  EXPECT_EQ(manager->product().m_eUpdateState, 2);
  const quint64 size = static_cast<quint64>(package.size());
  ASSERT_FALSE(first.progress.isEmpty());
  EXPECT_EQ(first.progress.back(), qMakePair(size, size));

  network.requested.clear();
  auto again = std::make_shared<DownloadRecorder>();
  EXPECT_TRUE(manager->Download(again)); // answered at once
  EXPECT_TRUE(network.requested.isEmpty());
  // The verified file is reported as one full progress step, 10,003 of 10,003 bytes, followed by a
  // result, so a receiver sees the same ending as after a real download.
  EXPECT_EQ(again->progress, (QList<QPair<quint64, quint64>>{{size, size}}));
  EXPECT_EQ(again->results, 1);
  EXPECT_FALSE(again->error.has_value());
  EXPECT_EQ(strayFiles(), (QStringList{kPackageName, kPackageName + ".sig"}));
}

TEST_F(UpdateManagerTest, OneCheckOrDownloadAtATimeAndCancelsComeBackAsCancellations)
{
  // The last field holds the answer back until releaseHeld(), which keeps the check running while
  // the second one is started.
  network.add(kContextUrl, {200, description.xml(), QNetworkReply::NoError, true});
  ASSERT_TRUE(init());
  auto first = std::make_shared<CheckRecorder>();
  auto second = std::make_shared<CheckRecorder>();
  ASSERT_TRUE(manager->CheckUpdateASync(false, true, first));
  // A second check joins the running one: one request, the answer goes to
  // the newer receiver only.
  EXPECT_TRUE(manager->CheckUpdateASync(true, true, second));
  // Checks and downloads exclude each other: while a check runs, a download is refused and its
  // receiver isn't kept.
  EXPECT_FALSE(manager->Download(std::make_shared<DownloadRecorder>()));
  network.releaseHeld();
  ASSERT_TRUE(waitFor([&] { return second->results == 1; }));
  EXPECT_FALSE(second->failed());
  // The replaced receiver hears nothing, not even a cancellation, so a caller that waits on it
  // would wait in vain.
  EXPECT_EQ(first->results + first->cancels, 0);
  EXPECT_EQ(network.requested.count(kContextUrl), 1);

  // Cancelling a held request.
  auto cancelled = std::make_shared<CheckRecorder>();
  // The description's answer is still set to be held, so the cancellation meets a request that is
  // under way.
  ASSERT_TRUE(manager->CheckUpdateASync(true, true, cancelled));
  manager->CancelCheckUpdate();
  // The second call must change nothing: the receiver below gets exactly one cancellation.
  manager->CancelCheckUpdate();
  // A cancelled check takes no newer receiver: it would only answer "cancelled".
  EXPECT_FALSE(manager->CheckUpdateASync(true, true, second));
  ASSERT_TRUE(waitFor([&] { return cancelled->cancels == 1; }));
  EXPECT_EQ(cancelled->results, 0);
  // The manager lets go of its check once it has ended, which is what allows the next one to
  // start.
  EXPECT_EQ(manager->mCheckUpdate(), nullptr);
  manager->CancelCheckUpdate(); // finished: nothing happens

  // Cancelled while its end is already on its way.
  host.info.insert(QStringLiteral("UpdateURL"), QStringLiteral("http://updates.test/U.xml"));
  auto late = std::make_shared<CheckRecorder>();
  ASSERT_TRUE(manager->CheckUpdateASync(true, true, late));
  manager->CancelCheckUpdate();
  ASSERT_TRUE(waitFor([&] { return late->cancels == 1; }));
  EXPECT_EQ(late->results, 0);

  // A download: progress while it runs, then a cancellation without a file.
  network.add(kHost + kPackageName, {200, package, QNetworkReply::NoError, true});
  // Drops the cancelled description request, so that the wait below counts only the held package
  // request.
  network.held.clear();
  auto loading = std::make_shared<DownloadRecorder>();
  ASSERT_TRUE(manager->Download(loading));
  ASSERT_TRUE(waitFor([&] { return network.held.size() == 1; }));
  // Asks for a report on demand. No data has arrived while the answer is held, so this is the only
  // progress entry, and its total is already the full package size.
  manager->GetDownloadProgress();
  ASSERT_EQ(loading->progress.size(), 1);
  EXPECT_EQ(loading->progress[0].second, static_cast<quint64>(package.size()));
  manager->CancelDownload();
  ASSERT_TRUE(waitFor([&] { return loading->cancels == 1; }));
  EXPECT_EQ(loading->results, 0);
  EXPECT_FALSE(YTools::IsFileExists(rootPath(kPackageName)));
  // The signature was fetched before the package and remains; the cancelled package leaves no
  // partial file.
  EXPECT_EQ(strayFiles(), QStringList{kPackageName + ".sig"});
}

TEST_F(UpdateManagerTest, TheAutomaticCheckOpensTheWindowOnlyWhenThereIsSomethingToShow)
{
  ASSERT_TRUE(init());
  // A fresh profile has no setting: the check waits until the user turns it on.
  manager->InitialCheckUpdate();
  EXPECT_EQ(manager->mCheckUpdate(), nullptr);
  EXPECT_TRUE(network.requested.isEmpty());
  host.prefs.insert(QStringLiteral("Update.EnableAutoUpdateCheck"), 1);
  manager->InitialCheckUpdate();
  // The recorded error may be absent or hold no error; both mean the window opened for an update
  // and not for a failure.
  ASSERT_TRUE(waitFor([&] { return host.shown.size() == 1; }));
  EXPECT_FALSE(host.shown[0] && host.shown[0]->hasError());

  // Too soon: an error, no window. Turned off: no check at all.
  clock.now += 10;
  manager->InitialCheckUpdate();
  // Waits for the refused check to end, so that a window it opened by mistake would be counted at
  // the end of the test.
  ASSERT_TRUE(waitFor([&] { return manager->mCheckUpdate() == nullptr; }));
  // A full day more, so only the setting turned off below can be what stops the next check.
  clock.now += 86'400;
  host.prefs.insert(QStringLiteral("Update.EnableAutoUpdateCheck"), 0);
  network.requested.clear();
  manager->InitialCheckUpdate();
  EXPECT_EQ(manager->mCheckUpdate(), nullptr);
  // Gives a check queued by mistake the chance to run before the window and the requests are
  // counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(host.shown.size(), 1);
  EXPECT_TRUE(network.requested.isEmpty());
}

TEST_F(UpdateManagerTest, PackageNamesOfTheManagersOwnFilesOrOfFoldersAreRefusedBeforeAnyDownload)
{
  // Puts a real folder in the way of the last name in the list, which is otherwise a plain, valid
  // file name.
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("folder/inside")));
  // The manager's own names are refused in whatever case they are written: a package stored as
  // "updatecontext.XML" would overwrite the description on a file system that ignores case.
  for (const char* name : {"UpdateSetting.xml", "updatecontext.XML", "ReleaseNote.html",
                           "Update.log", "../x", "sub/", "folder"}) {
    SCOPED_TRACE(name);
    description.name = QString::fromLatin1(name);
    serve();
    ASSERT_TRUE(init());
    network.requested.clear();
    const CheckRecorder result = check(true);
    ASSERT_TRUE(result.failed());
    EXPECT_EQ(result.error->updateErr(), UpdateError::kNoValidPackage);
    EXPECT_EQ(network.requested, QStringList{kContextUrl});
  }
  // Neither the folder nor the setting file was removed as a bad package, which could happen if
  // the name were judged only after its file had been checked.
  EXPECT_TRUE(YTools::IsDirectoryExists(rootPath("folder/inside")));
  YUpdateSetting saved;
  EXPECT_TRUE(saved.LoadFile(rootPath("UpdateSetting.xml")));
}

TEST_F(UpdateManagerTest, AFolderInThePackagesPlaceIsNeitherFetchedIntoNorRemoved)
{
  ASSERT_TRUE(init());
  ASSERT_FALSE(check(true).failed());
  // Made after the check, in the place of the package it stored.
  ASSERT_TRUE(QDir(root.path()).mkpath(kPackageName + QStringLiteral("/inside")));
  // An empty path stands for "no usable place", as it does for an invalid name, so the steps that
  // follow have nothing to open or delete.
  EXPECT_TRUE(manager->GetUpdatePackagePath().isEmpty());
  // The update is still offered, but a folder doesn't count as a downloaded package, so the state
  // is 1 and not 2.
  EXPECT_EQ(manager->CalcUpdateState(), 1);
  network.requested.clear();
  EXPECT_TRUE(download().failed());
  EXPECT_TRUE(network.requested.isEmpty());
  // Called directly on the folder, since the manager relies on this function to remove bad
  // packages: it must leave a folder and its contents alone.
  YTools::DeleteFile(rootPath(kPackageName));
  EXPECT_TRUE(YTools::IsDirectoryExists(rootPath(kPackageName + QStringLiteral("/inside"))));
}
