// The screen capture in the started program, offscreen, over an injected
// picture: the button on the application tool bar, its menu's capture item
// opening the panel, a drag, a tag, Copy and Escape, Done handing a PDF of
// the capture to the annotation services bundle, and no button with the
// platform's offscreen grabber.
#include "AppDelegate.h"
#include "ConversionProbe/ConversionProbeState.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "ScreenShot/CScreenShotButton.h"
#include "ScreenShot/CScreenShotToolbar.h"
#include "ScreenShot/CYDlgCaptureScreen.h"
#include "ScreenShot/CYDlgCaptureScreenView.h"
#include "ScreenShot/ScreenGrabber.h"
#include "StartedApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

using started_app::settle;

class PictureGrabber final : public ScreenGrabber {
public:
  bool canCapture() const override { return true; }
  QImage grab(QScreen*) override
  {
    // On X11 the window manager takes a minimised window off the screen
    // some time after it is asked to.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    frameShownAtGrab =
        watchedFrame &&
        (!watchedFrame->isMinimized() ||
         (x11 && watchedFrame->windowHandle() && watchedFrame->windowHandle()->isExposed()));
    QImage picture(800, 600, QImage::Format_RGB32);
    QPainter p(&picture);
    p.fillRect(picture.rect(), QColor(30, 90, 160));
    p.fillRect(QRect(100, 100, 200, 150), QColor(240, 200, 40));
    return picture;
  }
  QPointer<QWidget> watchedFrame;
  bool frameShownAtGrab = false;
};

PictureGrabber gGrabber;

// The converted capture: a one-page file the probe's to-PDF handler opens.
std::string gConvertedPdf;
DDDoc openConverted()
{
  DUPathName name = DUPathFromPlatformPath(gConvertedPdf.c_str());
  DDDoc doc = DDDocOpenEx(name, DUGetDefaultFileSys(), nullptr, nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), name);
  return doc;
}

_t_DVMenuItem captureItem()
{
  _t_DVToolButton button =
      DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("ScreenShot"));
  if (!button || !DVToolButtonGetMenu(button))
    return nullptr;
  return DVMenuAcquireMenuItemByIndex(DVToolButtonGetMenu(button), 0);
}

CYDlgCaptureScreen* shownPanel()
{
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* panel = qobject_cast<CYDlgCaptureScreen*>(w); panel && panel->isVisible())
      return panel;
  return nullptr;
}

// The capture item of the button's menu, as a click on it runs it.
CYDlgCaptureScreen* startCapture()
{
  _t_DVMenuItem item = captureItem();
  if (!item)
    return nullptr;
  EXPECT_TRUE(DVMenuItemIsEnabled(item));
  DVMenuItemExecute(item);
  DVMenuItemRelease(item);
  settle();
  return shownPanel();
}

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

void dragOut(QWidget* w, QPoint from, QPoint to)
{
  mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The program started with the injected grabber, a document open in a
// shown frame, and the plug-ins of the folder.
template <class Body> void runCapturing(const QString& plugins, Body body)
{
  started_app::runWith(
      [&] {
        ScreenGrabber::install(&gGrabber);
        AppSetPluginsFolder(plugins);
      },
      [&] {
        AppDelegate delegate;
        QTemporaryDir files;
        YSFrameController* frame = started_app::showFrame(delegate);
        YSDoc* doc = started_app::openDocument(
            tessarin::test::makePdf(files.filePath("shown.pdf").toStdString(), 1));
        ASSERT_NE(doc, nullptr);
        body(frame->window(), files);
        ScreenGrabber::install(nullptr);
      });
}

} // namespace

TEST(ScreenCaptureEndToEnd, CopyAndEscapeFromTheToolBarButtonsMenu)
{
  QTemporaryDir plugins;
  runCapturing(plugins.path(), [](QWidget* frame, QTemporaryDir&) {
    _t_DVToolButton button =
        DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("ScreenShot"));
    ASSERT_NE(button, nullptr) << "the grabber can capture";
    EXPECT_TRUE(DVToolButtonIsEnabled(button));

    QPointer<CYDlgCaptureScreen> panel = startCapture();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(frame->isMinimized()) << "the frame is hidden while capturing";
    CYDlgCaptureScreenView* view = panel->view();
    dragOut(view, {100, 100}, {300, 250});
    ASSERT_TRUE(view->selectionMade());
    view->toolbar()->button(CScreenShotToolbar::kArrow)->click();
    dragOut(view, {150, 150}, {250, 200});
    EXPECT_EQ(view->tags().size(), 1u);
    started_app::keepGrab(panel, "capture_started_app.png");

    QApplication::clipboard()->clear();
    view->toolbar()->button(CScreenShotToolbar::kCopy)->click();
    settle();
    EXPECT_FALSE(panel) << "Copy finishes the capture";
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(200, 150));
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(YSDocumentController::shared().documents().size(), 1) << "nothing handed off";

    // Escape, sent where the focus is, leaves a second capture.
    panel = startCapture();
    ASSERT_TRUE(panel);
    dragOut(panel->view(), {100, 100}, {300, 250});
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : panel->view();
    QTest::keyClick(focused, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(panel);
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(YSDocumentController::shared().documents().size(), 1);
  });
}

TEST(ScreenCaptureEndToEnd, DoneOpensThePdfOfTheCaptureThroughTheAnnotationServices)
{
  QTemporaryDir plugins;
  const QString conversion = viewer_test::InstallTestPlugin(plugins.path(), "ConversionProbe");
  // The annotation services bundle opens the PDF it is handed as a document.
  const QString annots = plugins.filePath(QStringLiteral("Annots.ynokplugin"));
  QDir().mkpath(annots);
  ASSERT_TRUE(QFile::copy(QStringLiteral(ANNOTS_PLUGINS_DIR "/Annots.ynokplugin/Annots.so"),
                          annots + QStringLiteral("/Annots.so")));
  runCapturing(plugins.path(), [&](QWidget*, QTemporaryDir& files) {
    auto setOpener = reinterpret_cast<ConversionProbeSetOpenerProc>(
        viewer_test::MappedPluginSymbol(conversion, "ConversionProbeSetOpener"));
    ASSERT_TRUE(setOpener);
    gConvertedPdf = tessarin::test::makePdf(files.filePath("capture.pdf").toStdString(), 1);
    setOpener(&openConverted);
    viewer_test::ScriptedAlerts alerts;

    QPointer<CYDlgCaptureScreen> panel = startCapture();
    ASSERT_TRUE(panel);
    dragOut(panel->view(), {100, 100}, {300, 250});
    panel->view()->toolbar()->button(CScreenShotToolbar::kDone)->click();
    ASSERT_TRUE(started_app::waitFor(
        [] { return YSDocumentController::shared().documents().size() == 2; }, 5000));
    const YSDoc* opened = YSDocumentController::shared().documents().back();
    EXPECT_EQ(QFileInfo(opened->filePath()).fileName(), QStringLiteral("capture.pdf"));
    EXPECT_TRUE(alerts.shown.empty());
  });
}

TEST(ScreenCaptureEndToEnd, TheOffscreenGrabberAddsNoButton)
{
  started_app::run([] {
    ASSERT_FALSE(ScreenGrabber::current().canCapture());
    EXPECT_EQ(DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("ScreenShot")), nullptr);
  });
}

// With "HideWindow" on the program's own window is gone when the picture is
// taken, and back once the capture ends; with it off the window stays.
TEST(ScreenCaptureEndToEnd, HideWindowMinimisesTheFrameBeforeThePictureIsTaken)
{
  QTemporaryDir plugins;
  runCapturing(plugins.path(), [](QWidget* frame, QTemporaryDir&) {
    gGrabber.watchedFrame = frame;
    for (const bool hide : {true, false}) {
      SCOPED_TRACE(hide ? "hidden" : "shown");
      DVAppSetPrefBool("ScreenShot", "HideWindow", hide ? 1 : 0);
      QPointer<CYDlgCaptureScreen> panel = startCapture();
      ASSERT_TRUE(panel);
      EXPECT_EQ(gGrabber.frameShownAtGrab, !hide);
      panel->close();
      settle();
      EXPECT_FALSE(frame->isMinimized());
    }
    DVAppSetPrefBool("ScreenShot", "HideWindow", 1);
    gGrabber.watchedFrame = nullptr;
  });
}
