/*
 * Carries window requests from the viewer's API to Qt widgets. The handle is turned back into a
 * QWidget, and a null one makes the request do nothing or answer 0. Frames are converted between
 * Qt's logical units and device pixels with the widget's pixel ratio, while document full screen
 * is left to the DVFrame found for the widget. The entries from DVWindowNew down only report
 * themselves. The one state kept here is the quit procedure.
 */
#include "DVAPI/DVWindow.h"

#include "Common/DeviceGeometry.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVFrame.h"
#include "DVAPI/YSAppearance.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

DVQuitProc gQuit = nullptr;

// Truncated toward zero, then the low 16 bits sign-extended.
int32_t toDeviceField(double value)
{
  // For example 1535.75 gives 1535 and -10.5 gives -10, while 40000 wraps to -25536.
  return static_cast<int16_t>(static_cast<int32_t>(std::trunc(value)));
}

} // namespace

void DVWindowSetQuitProc(DVQuitProc proc)
{
  gQuit = proc;
}

void DVWindowShow(DVWindow window)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  if (!widget)
    return;
  // Done before show() so that the window does not first appear in another appearance.
  DVWindowUpdateAppearance(window);
  widget->show();
  widget->raise();
  widget->activateWindow();
}

void DVWindowHide(DVWindow window)
{
  if (QWidget* widget = QWidgetFromDVWindow(window))
    widget->hide();
}

DUBool DVWindowIsVisible(DVWindow window)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  // Qt also counts a covered or minimised window as visible, so 1 does not mean that the user can
  // see it.
  return widget && widget->isVisible() ? 1 : 0;
}

void DVWindowBringToFront(DVWindow window)
{
  if (QWidget* widget = QWidgetFromDVWindow(window))
    widget->raise();
}

void DVWindowBecomeKey(DVWindow window)
{
  if (QWidget* widget = QWidgetFromDVWindow(window))
    widget->activateWindow();
}

DUBool DVWindowUserClose(DVWindow window, DUBool quitting)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  if (!widget)
    return 0;
  if (quitting) {
    if (gQuit)
      gQuit();
    else
      QCoreApplication::quit();
  } else {
    // The widget's close event may refuse. The result of close() is not read, so the answer 1
    // means that the request was passed on, not that the window is gone.
    widget->close();
  }
  return 1;
}

void DVWindowMaximize(DVWindow window)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  // This is Qt's own full-screen state of the widget; DVWindowDoingFullScreen asks the DVFrame
  // instead.
  if (widget && !widget->isFullScreen())
    widget->showFullScreen();
}

void DVWindowGetTitle(DVWindow window, DUText title)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  if (widget && title)
    ASTextSetString(title, widget->windowTitle());
}

void DVWindowSetTitle(DVWindow window, DUText title)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  if (widget && title)
    widget->setWindowTitle(NSStringFromASText(title));
}

void DVWindowGetFrame(DVWindow window, DVRect* rect)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  if (!widget || !rect || !widget->screen())
    return;
  // Global coordinates are already y down, so top is the frame's top.
  const double ratio = widget->devicePixelRatioF();
  // Includes the title bar and borders. The far edges are taken as x plus width because
  // QRect::right() is one less. At ratio 1.5, x = 101 and width = 301 give left 151 (from 151.5)
  // and right 603.
  const QRect frame = widget->frameGeometry();
  rect->left = toDeviceField(frame.x() * ratio);
  rect->top = toDeviceField(frame.y() * ratio);
  rect->right = toDeviceField((frame.x() + frame.width()) * ratio);
  rect->bottom = toDeviceField((frame.y() + frame.height()) * ratio);
}

void DVWindowSetFrame(DVWindow window, const DVRect* rect)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  if (!widget || !rect || !widget->screen())
    return;
  const double ratio = widget->devicePixelRatioF();
  // Position and size are rounded separately. At ratio 1.5, left 151 and right 603 give x = 101
  // and width = 301, the values DVWindowGetFrame started from.
  const QRect frame(QPoint(qRound(rect->left / ratio), qRound(rect->top / ratio)),
                    QSize(qRound((rect->right - rect->left) / ratio),
                          qRound((rect->bottom - rect->top) / ratio)));
  // The decorations keep their size; the interior takes the rest.
  const QRect outer = widget->frameGeometry();
  // move() places the outer frame but resize() sets the interior, so the decorations must come off
  // the size. With a title bar 28 high and no other border, a frame height of 600 leaves 572.
  const QRect inner = widget->geometry();
  const QSize decorations(outer.width() - inner.width(), outer.height() - inner.height());
  widget->move(frame.topLeft());
  widget->resize(frame.size() - decorations);
  widget->update();
}

DUBool DVWindowDoingFullScreen(DVWindow window)
{
  DVFrame* frame = DVFrameForWindow(QWidgetFromDVWindow(window));
  return frame && frame->isDoingFullScreen() ? 1 : 0;
}

DUBool DVWindowBeginFullScreen(DVWindow window)
{
  DVFrame* frame = DVFrameForWindow(QWidgetFromDVWindow(window));
  if (!frame)
    return 0;
  // The call is a toggle, so without this test a second begin would leave full screen. The answer
  // is 1 as well when the frame was already in that mode.
  if (!frame->isDoingFullScreen())
    frame->togglePDFFullScreen();
  return 1;
}

void DVWindowEndFullScreen(DVWindow window)
{
  DVFrame* frame = DVFrameForWindow(QWidgetFromDVWindow(window));
  if (frame && frame->isDoingFullScreen())
    frame->syncExitFullScreen();
}

void DVWindowUpdateAppearance(DVWindow window)
{
  QWidget* widget = QWidgetFromDVWindow(window);
  if (!widget)
    return;
  const QWidget* source = YSAppearanceSourceWindow();
  // The main window itself is skipped, and without a source the window keeps the appearance it
  // has.
  if (source && source != widget)
    YSSetWindowAppearance(widget, YSGetWindowAppearance(source));
}

// Accepted and ignored without a note, unlike the entries from DVWindowNew down.
void DVWindowAddMap(void*) {}

void DVWindowRemoveMap(void*) {}

// The names reported from here on begin with AV, so search for that spelling when tracing a note
// to its entry.
DVWindow DVWindowNew(void*)
{
  DVNotImplemented("AVWindowNew");
  return nullptr;
}

DVWindow DVWindowNewFromPlatformThing(void*, void*, void*)
{
  DVNotImplemented("AVWindowNewFromPlatformThing");
  return nullptr;
}

void DVWindowDestroy(DVWindow)
{
  DVNotImplemented("AVWindowDestroy");
}

void* DVWindowGetPlatformThing(DVWindow)
{
  DVNotImplemented("AVWindowGetPlatformThing");
  return nullptr;
}

void* DVWindowGetOwnerData(DVWindow)
{
  DVNotImplemented("AVWindowGetOwnerData");
  return nullptr;
}

void DVWindowSetOwnerData(DVWindow, void*)
{
  DVNotImplemented("AVWindowSetOwnerData");
}

// The rectangle is not written, so the caller's values stay as they were.
void DVWindowGetInterior(DVWindow, DVRect*)
{
  DVNotImplemented("AVWindowGetInterior");
}

void DVWindowInvalidateRect(DVWindow, const DVRect*)
{
  DVNotImplemented("AVWindowInvalidateRect");
}

void DVWindowDrawNow(DVWindow)
{
  DVNotImplemented("AVWindowDrawNow");
}

void DVWindowSetWantsKey(DVWindow, DUBool)
{
  DVNotImplemented("AVWindowSetWantsKey");
}

// The 0 is fixed and says nothing about the window's key state.
DUBool DVWindowIsKey(DVWindow)
{
  DVNotImplemented("AVWindowIsKey");
  return 0;
}

void DVWindowResignKey(DVWindow)
{
  DVNotImplemented("AVWindowResignKey");
}

DUBool DVWindowHandlePlatformEvent(DVWindow, void*)
{
  DVNotImplemented("AVWindowHandlePlatformEvent");
  return 0;
}

void* DVWindowGetCursorAtPoint(DVWindow, int32_t, int32_t)
{
  DVNotImplemented("AVWindowGetCursorAtPoint");
  return nullptr;
}

void DVWindowGetMinMaxSize(DVWindow, DVRect*)
{
  DVNotImplemented("AVWindowGetMinMaxSize");
}

void DVWindowSetMinMaxSize(DVWindow, const DVRect*)
{
  DVNotImplemented("AVWindowSetMinMaxSize");
}

void DVWindowCenter(DVWindow)
{
  DVNotImplemented("AVWindowCenter");
}

void DVWindowEnsureInBounds(DVWindow)
{
  DVNotImplemented("AVWindowEnsureInBounds");
}

// Returns 0 at once; no modal loop runs.
int32_t DVWindowDoModal(DVWindow)
{
  DVNotImplemented("AVWindowDoModal");
  return 0;
}

void DVWindowEndModal(DVWindow, int32_t)
{
  DVNotImplemented("AVWindowEndModal");
}

void DVWindowGetBorderWidths(DVWindow, DVRect*)
{
  DVNotImplemented("AVWindowGetBorderWidths");
}

void DVWindowGetDesktopBounds(DVWindow, DVRect*)
{
  DVNotImplemented("AVWindowGetDesktopBounds");
}
