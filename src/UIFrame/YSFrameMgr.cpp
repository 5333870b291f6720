/*
 * Tracks the live frames in two lists of weak pointers, one in order of last activation and one of
 * the frames made here, and routes tab and full-screen keys to them. Registering and activating
 * put a frame at the front of the window order, which then decides the active frame when no frame
 * window has the focus. The viewer layer reads the same order through an adapter. An
 * application-wide event filter catches the chords and passes them to the view of the window they
 * were typed in.
 */
#include "UIFrame/YSFrameMgr.h"

#include "DVAPI/DVFrame.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameView.h"
#include "UIFrame/YSFrameViewController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

// Holds a reference to the manager that owns it, so it must not outlive that manager.
class ViewerFrameList final : public DVFrameList {
public:
  explicit ViewerFrameList(const YSFrameMgr& mgr) : mgr_(mgr) {}
  DVFrame* activeFrame() const override { return mgr_.activeFrame(); }
  std::vector<DVFrame*> frames() const override
  {
    std::vector<DVFrame*> list;
    // Added one by one because DVFrame is a second base of the controller: each pointer needs its
    // own conversion, and the list types do not convert.
    for (YSFrameController* frame : mgr_.windows())
      list.push_back(frame);
    return list;
  }

private:
  const YSFrameMgr& mgr_;
};

// A text editor that types Tab keeps the Tab chords.
bool focusTypesTab(const QWidget* focus)
{
  // The two editor classes are unrelated in Qt, so each needs its own cast. A null focus fails
  // both and gives false.
  if (const auto* edit = qobject_cast<const QTextEdit*>(focus))
    return !edit->isReadOnly() && !edit->tabChangesFocus();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(focus))
    return !edit->isReadOnly() && !edit->tabChangesFocus();
  return false;
}

class FrameChordFilter final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // The filter sees the application's events, so the cheap type test comes first. The widget
    // test also makes the cast to QWidget below valid, since windows that are not widgets receive
    // keys too.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
      return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!YSFrameMgr::isFrameChord(*key, QApplication::focusWidget()))
      return false;
    YSFrameController* frame =
        YSFrameController::controllerOfWindow(static_cast<QWidget*>(watched)->window());
    YSFrameViewController* content = frame ? frame->frameViewController() : nullptr;
    auto* view = content ? qobject_cast<YSFrameView*>(content->view()) : nullptr;
    // True stops the event here. A chord that the view does not take goes on to the focused widget
    // as usual.
    return view && view->performKeyEquivalent(key);
  }
};

} // namespace

// Tab with Control or Meta, and Page Up / Down with Control, switch tabs and
// F11 toggles full screen whatever widget has the focus: Qt moves the focus
// on Tab with Meta before any view sees the key, and a focused view may take
// the key for itself.
bool YSFrameMgr::isFrameChord(const QKeyEvent& key, const QWidget* focus)
{
  // Keys of the numeric pad carry an extra modifier; without this mask Control with the pad's Page
  // Up would fail the exact comparison below.
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (key.key() == Qt::Key_F11)
    return modifiers == Qt::NoModifier;
  if (key.key() == Qt::Key_PageDown || key.key() == Qt::Key_PageUp)
    return modifiers == Qt::ControlModifier;
  const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
  // Shift is allowed here, unlike above: Control+Shift+Tab arrives as Key_Backtab with both
  // modifiers and still passes.
  return tab && (modifiers & (Qt::MetaModifier | Qt::ControlModifier)) && !focusTypesTab(focus);
}

YSFrameMgr& YSFrameMgr::shared()
{
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static YSFrameMgr* instance = new YSFrameMgr;
  return *instance;
}

YSFrameMgr::YSFrameMgr() : viewerList_(std::make_unique<ViewerFrameList>(*this))
{
  DVInstallFrameList(viewerList_.get());
  // The first call of shared() has to come after the application object exists: without one no
  // filter is installed, and later calls do not try again.
  if (QCoreApplication* app = QCoreApplication::instance()) {
    keyFilter_ = new FrameChordFilter(app);
    app->installEventFilter(keyFilter_);
  }
}

YSFrameMgr::~YSFrameMgr()
{
  // Withdraws the list only while it is still the installed one, so a list set by someone else
  // stays.
  if (DVCurrentFrameList() == viewerList_.get())
    DVInstallFrameList(nullptr);
}

// An existing frame is returned without being added to the own list; only a newly made one is.
YSFrameController* YSFrameMgr::createFrame()
{
  for (YSFrameController* frame : windows()) {
    if (frame->numDocs() == 0)
      return frame;
  }
  for (YSFrameController* frame : frames()) {
    if (frame->numDocs() == 0)
      return frame;
  }
  YSFrameController* made = YSFrameController::create();
  if (made)
    frames_.append(made);
  return made;
}

YSFrameController* YSFrameMgr::lastFrame() const
{
  // The last entry is the least recently active frame.
  const QList<YSFrameController*> order = windows();
  if (!order.isEmpty())
    return order.last();
  const QList<YSFrameController*> own = frames();
  return own.isEmpty() ? nullptr : own.last();
}

bool YSFrameMgr::hasMiniaturizedFrame() const
{
  for (YSFrameController* frame : windows()) {
    if (frame->window() && frame->window()->isMinimized())
      return true;
  }
  for (YSFrameController* frame : frames()) {
    if (frame->window() && frame->window()->isMinimized())
      return true;
  }
  return false;
}

void YSFrameMgr::removeFrame(YSFrameController* controller)
{
  if (controller)
    frames_.removeAll(controller);
}

QList<YSFrameController*> YSFrameMgr::frames() const
{
  QList<YSFrameController*> list;
  // Pointers to deleted frames read as null and are skipped. The result is a copy, so callers may
  // change the lists while looping over it.
  for (const QPointer<YSFrameController>& frame : frames_) {
    if (frame)
      list.append(frame.data());
  }
  return list;
}

void YSFrameMgr::setFrames(const QList<YSFrameController*>& frames)
{
  frames_.clear();
  for (YSFrameController* frame : frames)
    frames_.append(frame);
}

QList<YSFrameController*> YSFrameMgr::windows() const
{
  QList<YSFrameController*> list;
  for (const QPointer<YSFrameController>& frame : windows_) {
    if (frame)
      list.append(frame.data());
  }
  return list;
}

YSFrameController* YSFrameMgr::activeFrame() const
{
  if (YSFrameController* active =
          YSFrameController::controllerOfWindow(QApplication::activeWindow()))
    return active;
  // Reached when a dialog or another application is active.
  const QList<YSFrameController*> order = windows();
  return order.isEmpty() ? nullptr : order.first();
}

void YSFrameMgr::registerWindow(YSFrameController* controller)
{
  // A frame already listed keeps its place; only activation moves it.
  if (controller && !windows_.contains(controller))
    windows_.prepend(controller);
}

void YSFrameMgr::unregisterWindow(YSFrameController* controller)
{
  windows_.removeAll(controller);
  windows_.removeAll(nullptr);
  frames_.removeAll(controller);
}

void YSFrameMgr::frameActivated(YSFrameController* controller)
{
  if (!controller)
    return;
  // Removing first prevents duplicates: with A, B, C, activating C gives C, A, B. An unregistered
  // frame is added.
  windows_.removeAll(controller);
  windows_.prepend(controller);
}
