// The start screen in the real program: the first tab of a frame, its
// Create button, and sign-in redirects handed over by a second launch.
#include "StartedApp.h"

#include "AppInit/YSInstanceChannel.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDrive.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveManager.h"
#include "CloudDriveAPI/CloudDriveAPI/CloudDriveTypes.h"
#include "Common/LocalizedString.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIStartView/YCloudDriveAddController.h"
#include "UIStartView/YCustomButtonCell.h"
#include "UIStartView/YMouseTrackingTableView.h"
#include "UIStartView/YStartAddLocationViewController.h"
#include "UIStartView/YStartRecentViewController.h"
#include "UIStartView/YStartViewController.h"
#include "ViewerTestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Takes only its own redirects and counts them.
struct RedirectProvider final : CloudDrive {
  // The sign-in calls do nothing, so the test reaches no real service; what counts is which URLs
  // arrive in onOpenURL.
  void setup(CloudDriveManager*, const QString&, const QString&) override {}
  void authorize(QWidget*) override {}
  void unauthorize(const QString&) override {}
  bool onOpenURL(const QUrl& url) override
  {
    // The scheme is "db-" followed by the app key that the redirect test writes to Info.json, so
    // key, scheme and redirect must be changed together.
    if (url.scheme() != QLatin1String("db-testkey"))
      return false;
    redirects.append(url);
    return true;
  }
  void cancelAuthorize() override {}
  QString type() const override { return kCloudDriveTypeDropbox; }
  QString name() const override { return QStringLiteral("Dropbox"); }
  // Reports a sign-in under way from the start, although authorize() does nothing.
  bool isAuthorizing() const override { return true; }
  QList<QUrl> redirects;
};

// Gives null when the first tab's controller is of another type; the controllers on the way there
// are taken to exist.
YStartViewController* startScreenOf(YSFrameController* frame)
{
  return qobject_cast<YStartViewController*>(
      frame->frameViewController()->clientViewController()->startViewController());
}

TEST(StartScreenE2E, TheFirstTabIsTheStartScreenAndCreateMakesAnUntitledDocument)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate, 1100, 750);
    YStartViewController* start = startScreenOf(frame);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isViewLoaded());
    EXPECT_TRUE(start->view()->isVisible());
    EXPECT_EQ(start->entryText(0), "Recent");
    started_app::settle();
    // QPixmap::save does not create folders, so without this the picture could not be written on a
    // first run.
    QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT));
    EXPECT_TRUE(
        start->view()->grab().save(QStringLiteral(TESSARIN_TEST_OUTPUT "/start_screen.png")));

    start->recentController()->createBtn()->click();
    started_app::settle();
    const QList<YSDoc*>& docs = YSDocumentController::shared().documents();
    // A count of exactly one also shows that the start screen's own tab is not counted as a
    // document.
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs.first()->title(), "Untitled 1");
  });
}

// Whether the row of the grab holds any pixel unlike the background.
bool inkInRow(const QImage& shot, int y, int left, int right, QRgb background)
{
  for (int x = left; x < right; ++x) {
    const QRgb pixel = shot.pixel(x, y);
    // Compares grey levels with some tolerance, so faint smoothing at glyph edges is not ink: on a
    // white background (255) a grey of 215 still passes as background and 214 counts. The right
    // column is excluded.
    if (std::abs(qGray(pixel) - qGray(background)) > 40)
      return true;
  }
  return false;
}

TEST(StartScreenE2E, AddLocationWithoutServicesShowsItsNoteWhole)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YStartViewController* start = startScreenOf(started_app::showFrame(delegate, 1100, 750));
    ASSERT_NE(start, nullptr);
    started_app::settle();
    YMouseTrackingTableView* entries = start->entryTableView();
    // Stays -1 if no entry carries the localized caption, which the assertion below turns into a
    // clear failure instead of a click on an invalid index.
    int addRow = -1;
    for (int row = 0; row < entries->model()->rowCount(); ++row)
      if (start->entryText(row) ==
          LocalizedString::Lookup(QStringLiteral("ids_cloud_drive_add_location")))
        addRow = row;
    ASSERT_GE(addRow, 0);
    QTest::mouseClick(entries->viewport(), Qt::LeftButton, {},
                      entries->visualRect(entries->model()->index(addRow, 0)).center());
    started_app::settle();
    QLabel* note = start->cloudDriveAddController()->cloudDriveAddController()->notSetUpLabel();
    ASSERT_TRUE(note->isVisible()) << "the test start-up sets up no cloud service";

    // The note stands whole on one line: no ink on its area's first row,
    // which a line pushed up and clipped would touch, and room for the
    // whole sentence.
    QWidget* window = start->view()->window();
    // Grabs the window and not the label, so that clipping by the widgets around the note shows in
    // the picture.
    const QImage shot = window->grab().toImage();
    started_app::keepGrab(window, "start_add_location.png");
    const QRect area(note->mapTo(window, QPoint(0, 0)), note->size());
    // Sampled 8 pixels right of the note at half its height, which must be plain background, since
    // the ink tests measure against this colour.
    const QRgb background = shot.pixel(area.right() + 8, area.center().y());
    int inkedRows = 0;
    // QRect::bottom() is the last row inside the area, hence the <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
      inkedRows += inkInRow(shot, y, area.left(), area.right(), background) ? 1 : 0;
    // Half the ascent is a lower bound for visible text: with an ascent of 12, six rows must hold
    // ink. It also keeps the empty first row below from passing on a blank label.
    EXPECT_GE(inkedRows, note->fontMetrics().ascent() / 2) << "the note shows";
    EXPECT_FALSE(inkInRow(shot, area.top(), area.left(), area.right(), background));
    EXPECT_GE(area.width(), note->fontMetrics().horizontalAdvance(note->text()));
  });
}

// Global because the button takes a plain function pointer, and a lambda converts to one only
// without captures.
int gReduceRuns = 0;

TEST(StartScreenE2E, ReduceRunsTheToolBarsReduceFileButtonOnceAndNothingWithoutIt)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    YStartRecentViewController* recent = startScreenOf(frame)->recentController();
    YCustomButtonCell* reduce = recent->reduceBtn();
    EXPECT_FALSE(reduce->isEnabled());
    // Clicking a disabled button does nothing, so neither an alert nor a run may follow; the final
    // count of one covers this click too.
    reduce->click();
    started_app::settle();
    EXPECT_TRUE(alerts.shown.empty());

    // As the plug-in that brings the command adds it.
    _t_DVToolButton button = DVToolButtonNew(DUAtomFromString("ReduceFile"), nullptr, false, false);
    DVToolButtonSetExecuteProc(
        button, [](void*) { ++gReduceRuns; }, nullptr);
    DVToolBarAddButton(DVAppGetToolBar(), button, false, nullptr);
    // The state is refreshed by hand after the tool bar has gained the button; the check below
    // relies on it.
    recent->updateQuickLaunchButtons();
    EXPECT_TRUE(reduce->isEnabled());
    reduce->click();
    started_app::settle();
    EXPECT_EQ(gReduceRuns, 1);
  });
}

TEST(StartScreenE2E, ASecondLaunchsRedirectReachesTheCloudDrivesAndLeavesTheESignatureReceiver)
{
  // Declared outside both lambdas, which capture them by reference: the first fills them before
  // start-up and the second uses them in the running program.
  std::unique_ptr<AppDelegate> delegate;
  std::shared_ptr<RedirectProvider> provider;
  QList<QUrl> eSignature;
  QTemporaryDir resources;
  started_app::runWith(
      [&] {
        // Resources whose information file registers Dropbox.
        const QString real = LocalizedString::ResourceFolder();
        // The real strings and images are linked in, so the temporary folder differs in its
        // Info.json and the interface still finds its texts and pictures.
        for (const char* folder : {"strings", "images"})
          QFile::link(real + "/" + folder, resources.filePath(folder));
        QFile info(resources.filePath("Info.json"));
        info.open(QIODevice::WriteOnly);
        info.write(R"({"CFBundleIdentifier": "com.Mirot.Tessarin",
                       "CloudDriveDropboxAppKey": "testkey"})");
        info.close();
        LocalizedString::SetResourceFolder(resources.path());
        provider = std::make_shared<RedirectProvider>();
        // Set before the delegate is created, so the counting provider is already the one on offer
        // when the drives are set up.
        CloudDriveManager::setProviderFactory(kCloudDriveTypeDropbox, [&] { return provider; });
        delegate = std::make_unique<AppDelegate>();
      },
      [&] {
        // In place of the one start-up installed: it is asked first.
        AppDelegate::setESignatureUrlReceiver([&](const QUrl& url) {
          eSignature.append(url);
          // Returning false declines the URL, so it goes on to the cloud drives; true would claim
          // it, and the provider would see nothing.
          return false;
        });
        viewer_test::ScriptedAlerts alerts;
        YSInstanceChannel channel;
        // Listening has to begin before the second program starts, or that launch would find
        // nobody to hand its redirect to.
        ASSERT_TRUE(channel.listen());
        QObject::connect(&channel, &YSInstanceChannel::requestReceived, delegate.get(),
                         &AppDelegate::handleLaunchRequest);
        const QString redirect = QStringLiteral("db-testkey://2/token?state=abc");
        QProcess second;
        second.start(TESSARIN_PROGRAM, {redirect});
        // An event loop and not a blocking wait, because this process must keep serving the
        // channel while the second one hands over its argument. The timer ends the wait after 30
        // seconds.
        QEventLoop loop;
        QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // A program that failed to start or has already ended would send no further finished
        // signal, so the loop is skipped.
        if (second.state() != QProcess::NotRunning)
          loop.exec();
        // The second process can exit before its request has been handled here, so events are
        // given up to 50 more rounds, ending as soon as a redirect arrives.
        for (int i = 0; i < 50 && provider->redirects.isEmpty(); ++i)
          started_app::settle();
        EXPECT_EQ(second.exitCode(), 0);
        // Comparing whole lists also catches a redirect delivered twice.
        EXPECT_EQ(eSignature, QList<QUrl>{QUrl(redirect)}) << "asked first and kept";
        EXPECT_EQ(provider->redirects, QList<QUrl>{QUrl(redirect)});
      });
}

} // namespace
