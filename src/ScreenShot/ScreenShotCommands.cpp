/*
 * Adds the capture button with its menu and runs a capture from start to finish. Executing the
 * command minimises the document window if the preference says so, takes the picture and opens the
 * capture panel on it. When the panel closes, the window comes back and the saved file is turned
 * into a PDF, passed on for opening and then removed. The steps are joined by signals and a timer,
 * so ScreenShotExecute returns while the panel is still open.
 */
#include "ScreenShot/ScreenShotCommands.h"

#include "BuildinTool/ImageCommands.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSImageFile.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVWindowHandle.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "ScreenShot/CYDlgCaptureScreen.h"
#include "ScreenShot/CYDlgCaptureScreenView.h"
#include "ScreenShot/ScreenGrabber.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr const char* kSection = "ScreenShot";
constexpr const char* kHideWindow = "HideWindow";
constexpr uint32_t kAnnotOpenCaptureEntry = 9;
using AnnotOpenCaptureProc = void (*)(const char*);
// The longest wait for the window to disappear; a window manager that never reports it hidden
// cannot stall the capture beyond this.
constexpr qint64 kHideWaitMs = 1000;
constexpr unsigned long kSettleMs = 100;

void appendItem(_t_DVMenu menu, const char* titleKey, const char* name, DVExecuteProc execute,
                DVComputeStateProc marked)
{
  _t_DVMenuItem item = DVMenuItemNew(LocalizedString::Lookup(titleKey).toUtf8().constData(), name,
                                     nullptr, 0, 0, 0, nullptr, gExtensionID);
  // Items without a marking callback pass null and get no check mark procedure.
  if (marked)
    DVMenuItemSetComputeMarkedProc(item, marked, nullptr);
  DVMenuItemSetExecuteProc(item, execute, nullptr);
  DVMenuAddMenuItem(menu, item, 9999);
  DVMenuItemRelease(item);
}

QWidget* activeFrameWindow()
{
  DVDoc doc = DVAppGetActiveDoc();
  return doc ? QWidgetFromDVWindow(DVDocGetDVWindow(doc)) : nullptr;
}

// Minimises the frame and waits, briefly, until the window manager has
// taken it off the screen, so that the picture taken next does not show it.
void hideForCapture(QWidget* frame)
{
  frame->showMinimized();
  QWindow* window = frame->windowHandle();
  // On platforms other than X11 the function returns at once, without waiting for the window to
  // go.
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
    return;
  QElapsedTimer waited;
  waited.start();
  // Events must be processed here or the exposed state would never change. User input is held back
  // so that a click cannot start another command in the meantime.
  while (window->isExposed() && waited.elapsed() < kHideWaitMs)
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  // The compositor may still show the last frame for a moment.
  QThread::msleep(kSettleMs);
}

// The capture's private file and its folder.
void removeCapture(const QString& pngPath)
{
  // Files outside the private temporary folder are never deleted here, whatever path comes in.
  if (pngPath.isEmpty() || !YuIsInPrivateTempFolder(pngPath))
    return;
  QFile::remove(pngPath);
  // rmdir removes only an empty folder, so one that holds other files stays.
  QDir().rmdir(QFileInfo(pngPath).absolutePath());
}

} // namespace

bool ScreenShotAvailable()
{
  return ScreenGrabber::current().canCapture();
}

void AddScreenShotButton()
{
  _t_DVToolBar toolBar = DVAppGetToolBar();
  QImage image = YSLoadImage(QStringLiteral("screenshot_32"));
  _t_DVToolButton button =
      DVToolButtonNew(DUAtomFromString("ScreenShot"), image.isNull() ? nullptr : &image, 0, 0);
  AVToolButtonSetLabelString(button, LocalizedString::Lookup("IDS_TITLE_SCREENSHOT"), 700);
  DVToolButtonSetHelpText(button,
                          LocalizedString::Lookup("IDS_HELP_SCREENSHOT").toUtf8().constData());
  DVToolButtonSetComputeEnabledProc(button, &ScreenShotEnabled, nullptr);
  _t_DVMenu menu = DVMenuNew(nullptr, "ScreenShot_Menu", gExtensionID);
  appendItem(menu, "IDS_TITLE_SCREENSHOT", "ScreenShot", &ScreenShotExecute, nullptr);
  appendItem(menu, "IDS_TITLE_SCREEN_HIDE", "ScreenHide", &ScreenHideExecute, &ScreenHideMarked);
  DVToolButtonSetMenu(button, menu);
  DVMenuRelease(menu);
  DVToolBarAddButton(toolBar, button, 0, nullptr);
}

DUBool ScreenShotEnabled(void*)
{
  return DVAppGetActiveDoc() != nullptr;
}

bool IsScreenHideWindows()
{
  // Hiding is on until the user turns it off, as the fallback is 1.
  return DVAppGetPrefBool(kSection, kHideWindow, 1) != 0;
}

void OnSetScreenHideWindows()
{
  DVAppSetPrefBool(kSection, kHideWindow, IsScreenHideWindows() ? 0 : 1);
}

DUBool ScreenHideMarked(void*)
{
  return IsScreenHideWindows();
}

void ScreenHideExecute(void*)
{
  OnSetScreenHideWindows();
}

void ScreenShotExecute(void*)
{
  // Read before the window is minimised, since that can change which window is active and so the
  // screen to capture.
  QWidget* key = QApplication::activeWindow();
  QScreen* screen = key ? key->screen() : nullptr;
  // A guarded pointer, as the window may be destroyed while the panel is open. It stays null when
  // hiding is off, and the steps that restore the window are then skipped.
  QPointer<QWidget> frame;
  if (IsScreenHideWindows()) {
    frame = activeFrameWindow();
    if (frame)
      hideForCapture(frame);
  }
  const QImage picture = ScreenGrabber::current().grab(screen);
  if (picture.isNull()) {
    // No panel will open, so the window has to be brought back here. The test leaves alone a
    // window that is no longer minimised.
    if (frame && frame->isMinimized())
      frame->showNormal();
    DVAlertNote(LocalizedString::Lookup("IDS_SCREENSHOT_NO_PICTURE").toUtf8().constData());
    return;
  }
  auto* panel = new CYDlgCaptureScreen(picture, DVAppGetActiveDoc(), screen);
  QPointer<CYDlgCaptureScreen> watched(panel);
  QObject::connect(panel, &CYDlgCaptureScreen::willClose, qApp, [frame, watched] {
    if (frame && frame->isMinimized())
      frame->showNormal();
    // The path is fetched now and copied into the timer's lambda, so the hand-off does not depend
    // on the panel still existing.
    const QString path = watched ? watched->tempScreenFilePath() : QString();
    // Runs from the event loop after the closing signal has returned, so the conversion does not
    // take place inside the panel's own close.
    QTimer::singleShot(1, qApp, [path] { HandOffCapture(path); });
  });
  panel->show();
  panel->raise();
  panel->activateWindow();
  panel->view()->setFocus(Qt::OtherFocusReason);
}

void HandOffCapture(const QString& pngPath)
{
  if (pngPath.isEmpty())
    return;
  const QString pdf = ConvertFileToPDF(pngPath);
  // A failed conversion skips the opening, but the capture file is still removed below.
  if (!pdf.isEmpty()) {
    HFT table = DUGetHFTByNameAndVersion(DUAtomFromString("RARA:Annot"), 1);
    // The table is missing if nothing provides that interface; the PDF is then made but not
    // opened.
    if (table && table[kAnnotOpenCaptureEntry]) {
      // Held in a variable of its own so that the pointer stays valid during the call.
      const QByteArray utf8 = pdf.toUtf8();
      reinterpret_cast<AnnotOpenCaptureProc>(table[kAnnotOpenCaptureEntry])(utf8.constData());
    }
  }
  removeCapture(pngPath);
}
