// The update window over a manager on a fake network: its stages, links,
// download, install and close rules. The window runs through the test's
// modal runner; nothing leaves the process.
#include "UpdateTestSupport.h"

#include "Update/Source/YUpdateManager.h"
#include "Update/UI/UpdateWindowController.h"
#include "Update/UpdateUtil/UpdateUtility.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace updatetest;

namespace {

const QString kNewestPage = QStringLiteral("https://updates.test/new");

class UpdateWindowTest : public ::testing::Test, public UpdateWindowOutside {
protected:
  void runModal(QDialog& window) override
  {
    if (script_)
      script_(window);
  }
  void openUrl(const QUrl& url) override { opened.append(url); }
  bool confirmOpen(QWidget*, const QString&) override { return confirm; }

  void SetUp() override
  {
    UpdateUtility::SetPluginBundlePath(QStringLiteral(TESSARIN_SOURCE_DIR "/src/Update"));
    host.info.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("9.0.0"));
    host.info.insert(QStringLiteral("UpdateURL"), kContextUrl);
    host.info.insert(QStringLiteral("UpdatePublicKey"), signer.publicKeyBase64());
    package = QByteArray(10000, 'p');
    serve(QStringLiteral("9.0.0"));
    manager = std::make_unique<YUpdateManager>(host, clock);
    manager->SetNetworkAccessManagerForTest(&network);
    ASSERT_TRUE(manager->Init(root.path(), kProduct, QStringLiteral("update"), QString()));
    UpdateWindowOutside::setCurrent(this);
  }
  void TearDown() override
  {
    UpdateWindowOutside::setCurrent(nullptr);
    UpdateUtility::SetPluginBundlePath(QString());
  }

  // The description offers 9.0.1 as a package; newest names the newest
  // product version (a newer one than installed gives the second link).
  void serve(const QString& newest, Route context = {})
  {
    const QByteArray xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><Update ID=\"%1\"><Host>%2</Host>"
            "<Package Version=\"9.0.1\" MinVersion=\"9.0.0\">"
            "<x64 Name=\"%3\" Hash=\"%4\" Sha256=\"%5\" Size=\"%6\"/>"
            "<ReleaseNote Language=\"ENU\" Version=\"9.0.1\"><Release>%7</Release></ReleaseNote>"
            "<Newest Language=\"ENU\" Version=\"%8\"><Release>%9</Release></Newest>"
            "</Package></Update>")
            .arg(kProduct, kHost, kPackageName, QString::fromLatin1(md5Hex(package)),
                 QString::fromLatin1(sha256Hex(package)), QString::number(package.size()), kNoteUrl,
                 newest, kNewestPage)
            .toUtf8();
    context.body = xml;
    network.add(kContextUrl, context);
    network.add(kNoteUrl, {200, "<html><body>note<img src=\"https://elsewhere.test/a.png\">"
                                "</body></html>"});
    network.add(kHost + kPackageName, {200, package});
    network.add(kHost + kPackageName + ".sig", {200, signer.signPackage(package)});
  }

  // Opens the window from the menu and runs the script inside its modal run.
  void run(const std::function<void(UpdateWindowController&)>& script)
  {
    UpdateWindowController* window = UpdateWindowController::Create(*manager);
    script_ = [&](QDialog& dialog) {
      QObject::connect(&dialog, &QDialog::finished, [this] { closed = true; });
      script(*window);
    };
    window->runModal();
    script_ = nullptr;
  }

  bool waitStage(UpdateWindowController& w, int stage)
  {
    return waitFor([&] { return w.stage() == stage; });
  }

  QTemporaryDir root;
  FakeHost host;
  FakeClock clock;
  FakeNetwork network;
  TestSigner signer;
  QByteArray package;
  std::unique_ptr<YUpdateManager> manager;
  QList<QUrl> opened;
  bool confirm = true;
  bool closed = false;

private:
  std::function<void(QDialog&)> script_;
};

TEST_F(UpdateWindowTest, MinorUpdateGoesFromCheckToInstall)
{
  run([&](UpdateWindowController& w) {
    EXPECT_EQ(w.stage(), 1);
    EXPECT_FALSE(w.buttonLeft->isVisibleTo(w.window()));
    // Only a minor update: straight to the release note and Download.
    ASSERT_TRUE(waitStage(w, 2));
    EXPECT_TRUE(w.webView->isVisibleTo(w.window()));
    EXPECT_TRUE(w.webView->toPlainText().contains(QStringLiteral("note")));
    EXPECT_EQ(w.buttonLeft->text(), QStringLiteral("Download"));
    w.buttonLeft->click();
    EXPECT_EQ(w.stage(), 3);
    ASSERT_TRUE(waitStage(w, 4));
    EXPECT_EQ(w.buttonLeft->text(), QStringLiteral("Install"));
    EXPECT_TRUE(opened.isEmpty());
    w.buttonLeft->click();
    EXPECT_EQ(w.stage(), 5);
  });
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].toLocalFile(), manager->GetUpdatePackagePath());
  EXPECT_TRUE(closed);
}

TEST_F(UpdateWindowTest, AnAlreadyDownloadedPackageGoesStraightToInstallAtFullProgress)
{
  run([&](UpdateWindowController& w) {
    ASSERT_TRUE(waitStage(w, 2));
    w.buttonLeft->click();
    ASSERT_TRUE(waitStage(w, 4));
    w.OnClickClose();
  });
  closed = false;
  run([&](UpdateWindowController& w) {
    ASSERT_TRUE(waitStage(w, 2));
    w.buttonLeft->click();
    ASSERT_TRUE(waitStage(w, 4));
    EXPECT_EQ(w.buttonLeft->text(), QStringLiteral("Install"));
    EXPECT_EQ(w.progress->value(), 100);
    EXPECT_TRUE(w.labelProcessing->text().contains(QStringLiteral("100 %")));
    w.OnClickClose();
  });
  EXPECT_TRUE(closed);
}

// Whatever fails the checks just before opening is never handed over, and
// the window stays where it was; so does a declined confirmation.
TEST_F(UpdateWindowTest, InstallOpensOnlyAVerifiedConfirmedPackage)
{
  struct Case {
    const char* name;
    bool tamper;
    bool confirmed;
    bool showsError;
  };
  const Case cases[] = {{"tampered", true, true, true}, {"declined", false, false, false}};
  for (const Case& c : cases) {
    confirm = c.confirmed;
    run([&](UpdateWindowController& w) {
      ASSERT_TRUE(waitStage(w, 2));
      w.buttonLeft->click();
      ASSERT_TRUE(waitStage(w, 4));
      if (c.tamper) {
        QFile file(manager->GetUpdatePackagePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(5);
        file.write("x");
      }
      w.buttonLeft->click();
      EXPECT_EQ(w.stage(), 4) << c.name;
      EXPECT_EQ(w.buttonLeft->text(), QStringLiteral("Install")) << c.name;
      EXPECT_EQ(w.labelProcessing->text() == QStringLiteral("The update package is not valid."),
                c.showsError)
          << c.name;
      w.OnClickClose();
    });
    EXPECT_TRUE(opened.isEmpty()) << c.name;
    QFile::remove(manager->GetUpdatePackagePath());
  }
}

// The Close button, Escape and the window's own close all cancel a running
// check; the window closes when the cancellation comes back.
TEST_F(UpdateWindowTest, ClosingWhileCheckingWaitsForTheCancellation)
{
  const struct {
    const char* name;
    std::function<void(UpdateWindowController&)> close;
  } cases[] = {
      {"button", [](UpdateWindowController& w) { w.buttonClose->click(); }},
      {"escape",
       [](UpdateWindowController& w) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(w.window(), &escape);
       }},
      {"window", [](UpdateWindowController& w) { w.window()->close(); }},
  };
  Route held;
  held.hold = true;
  serve(QStringLiteral("9.0.0"), held);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    closed = false;
    network.held.clear();
    run([&](UpdateWindowController& w) {
      w.window()->show();
      ASSERT_TRUE(waitFor([&] { return !network.held.isEmpty(); }));
      c.close(w);
      EXPECT_FALSE(closed);
      EXPECT_EQ(w.stage(), 1);
      ASSERT_TRUE(waitStage(w, 6));
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(manager->mCheckUpdate(), nullptr);
  }
}

// The window opened while the automatic check runs takes that check over:
// it shows its result, its Close cancels it, and the manager opens no
// second window for it.
TEST_F(UpdateWindowTest, TheWindowTakesOverARunningAutomaticCheck)
{
  Route held;
  held.hold = true;
  serve(QStringLiteral("9.0.0"), held);
  host.prefs.insert(QStringLiteral("Update.EnableAutoUpdateCheck"), 1);
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "answered");
    closed = false;
    clock.now += 2 * 24 * 3600;
    network.requested.clear();
    manager->InitialCheckUpdate();
    ASSERT_TRUE(waitFor([&] { return !network.held.isEmpty(); }));
    run([&](UpdateWindowController& w) {
      EXPECT_EQ(w.stage(), 1);
      if (cancel) {
        w.buttonClose->click();
        ASSERT_TRUE(waitStage(w, 6));
        return;
      }
      network.releaseHeld();
      ASSERT_TRUE(waitStage(w, 2));
      EXPECT_EQ(w.buttonLeft->text(), QStringLiteral("Download"));
      w.buttonClose->click();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(network.requested.count(kContextUrl), 1);
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(host.shown.isEmpty());
    EXPECT_EQ(manager->mCheckUpdate(), nullptr);
  }
}

// While another check holds the manager, nothing downloads: the window
// says so and closes on Close instead of waiting for good.
TEST_F(UpdateWindowTest, ARefusedDownloadSaysSoAndCloses)
{
  run([&](UpdateWindowController& w) {
    ASSERT_TRUE(waitStage(w, 2));
    Route held;
    held.hold = true;
    serve(QStringLiteral("9.0.0"), held);
    auto other = std::make_shared<CheckRecorder>();
    ASSERT_TRUE(manager->CheckUpdateASync(true, true, other));
    w.buttonLeft->click();
    EXPECT_EQ(w.stage(), 4);
    EXPECT_EQ(w.labelProcessing->text(),
              QStringLiteral("An update check or download is already running."));
    EXPECT_EQ(w.buttonLeft->text(), QStringLiteral("View Log"));
    w.buttonClose->click();
    EXPECT_TRUE(closed);
    network.releaseHeld();
    waitFor([&] { return other->results > 0; });
  });
  EXPECT_TRUE(closed);
}

// Links are routed by their address: with two, the first is the minor
// update and the second the newest product's page; with one, any click is
// the newest product's page.
TEST_F(UpdateWindowTest, LinksRouteByAddress)
{
  serve(QStringLiteral("10.0.0"));
  run([&](UpdateWindowController& w) {
    ASSERT_TRUE(waitStage(w, 2));
    ASSERT_TRUE(w.textView->isVisibleTo(w.window()));
    EXPECT_EQ(w.archs.size(), 2);
    const QString html = w.textView->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"0\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"1\"")));
    EXPECT_FALSE(w.textView->toPlainText().contains(QStringLiteral("<a>")));
    emit w.textView->anchorClicked(QUrl(QStringLiteral("1")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(kNewestPage));
    emit w.textView->anchorClicked(QUrl(QStringLiteral("0")));
    EXPECT_TRUE(w.webView->isVisibleTo(w.window()));
    EXPECT_EQ(w.buttonLeft->text(), QStringLiteral("Download"));
    // Adjacent links still run their own actions.
    w.makeLinkForString(QStringLiteral("<a>a</a><a>b</a>"));
    opened.clear();
    w.clickedOnLink(QUrl(QStringLiteral("1")));
    EXPECT_EQ(opened.size(), 1);
    // One link: the newest page for any click.
    w.makeLinkForString(QStringLiteral("see <a>this</a>"));
    opened.clear();
    w.clickedOnLink(QUrl(QStringLiteral("0")));
    EXPECT_EQ(opened.size(), 1);
    w.OnClickClose();
  });
}

TEST_F(UpdateWindowTest, ReleaseNoteLoadsNothingElse)
{
  run([&](UpdateWindowController& w) {
    ASSERT_TRUE(waitStage(w, 2));
    EXPECT_FALSE(w.webView
                     ->loadResource(QTextDocument::ImageResource,
                                    QUrl(QStringLiteral("https://elsewhere.test/a.png")))
                     .isValid());
    EXPECT_FALSE(w.webView->openLinks());
    w.OnClickClose();
  });
  EXPECT_TRUE(closed);
}

} // namespace

namespace {

// A build without a release key shows the note but offers no download.
TEST_F(UpdateWindowTest, WithoutAReleaseKeyTheNoteShowsButNothingDownloads)
{
  host.info.insert(QStringLiteral("UpdatePublicKey"), QString());
  run([&](UpdateWindowController& w) {
    ASSERT_TRUE(waitStage(w, 2));
    EXPECT_TRUE(w.webView->isVisibleTo(w.window()));
    EXPECT_FALSE(w.buttonLeft->isVisibleTo(w.window()));
    EXPECT_TRUE(w.labelProcessing->text().contains(QStringLiteral("no release key")));
    w.OnClickClose();
  });
  EXPECT_TRUE(closed);
}

} // namespace

TEST_F(UpdateWindowTest, WithoutAnAddressTheServiceIsNotSetUpAndABadOneIsNotValid)
{
  const struct {
    const char* address; // null: no address at all
    const char* message;
  } cases[] = {
      {nullptr, "The update service is not set up in this installation."},
      {"", "The update service is not set up in this installation."},
      {"http://updates.test/U.xml", "The update address is not valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address ? c.address : "(none)");
    host.info.remove(QStringLiteral("UpdateURL"));
    if (c.address)
      host.info.insert(QStringLiteral("UpdateURL"), QString::fromLatin1(c.address));
    clock.now += 2 * 24 * 3600;
    run([&](UpdateWindowController& w) {
      ASSERT_TRUE(waitStage(w, 2));
      EXPECT_EQ(w.labelProcessing->text().toStdString(), c.message);
      EXPECT_EQ(w.buttonLeft->text(), QStringLiteral("View Log"));
      w.window()->close();
    });
  }
}
