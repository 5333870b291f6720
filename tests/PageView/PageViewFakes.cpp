/*
 * Builds a shown page view over a fake document, feeds it synthetic mouse and wheel events, and
 * records which collaborators it calls. Tools, procedures, annotation handlers and selection
 * clears append to the one list gEvents, so a test can check the order across all of them. The
 * click and cursor recorders answer with a flag that the test sets, which decides whether the
 * event counts as handled. Creating a harness empties the list, so events logged earlier are lost.
 */
#include "PageViewFakes.h"

#include "DVAPI/DVPageViewNav.h"
#include "PageView/YSPageLayout.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tessarin::test {

std::vector<std::string> gEvents;
// The harness does not reset this flag or gToolRaises, so a test that sets one must put it back.
bool gToolAnswers = false;
bool gToolRaises = false;

namespace {

std::string clickText(const char* who, int clicks)
{
  return std::string(who) + " " + std::to_string(clicks);
}

DUBool toolClick(_t_DVTool*, DVPageView view, int32_t, int32_t, int32_t, int32_t clicks)
{
  // Logged before the raise, so the call shows up even when the tool fails. A single click on page
  // 0 gives "tool click 1 page 0".
  gEvents.push_back(clickText("tool click", clicks) + " page " +
                    std::to_string(DVPageViewGetPageNum(view)));
  if (gToolRaises)
    DURaise(1);
  return gToolAnswers;
}

DUBool toolRightClick(_t_DVTool*, DVPageView, int32_t, int32_t, int32_t, int32_t clicks)
{
  gEvents.push_back(clickText("tool right", clicks));
  return gToolAnswers;
}

DUBool toolCursor(_t_DVTool*, DVPageView, int32_t, int32_t)
{
  gEvents.push_back("tool cursor");
  return gToolAnswers;
}

void toolLeave(_t_DVTool*, DVPageView)
{
  gEvents.push_back("tool leave");
}

template <int N> DUAtom typeOf(_t_DVTool*);
// A tool's type procedure gets no user data here, so each slot has its own instance of typeOf that
// reads its own entry.
const char* gToolTypes[4] = {};

template <int N> DUAtom typeOf(_t_DVTool*)
{
  return DUAtomFromString(gToolTypes[N]);
}

} // namespace

DVDoc FakeDoc::dvDoc() const
{
  return DVDocFromImpl(&viewerDoc_);
}

std::unique_ptr<YSPageSource> FakeDoc::makePageSource()
{
  return std::make_unique<FakePageSource>(pages_);
}

bool FakeDoc::lockViewHistory(bool on)
{
  // Returns the state from before the call, so the caller can put it back later.
  return std::exchange(historyLocked, on);
}

// Each installation returns the host it replaces. Nested instances must therefore go in reverse
// order of creation, or an outdated host is put back.
FakeDocHosts::FakeDocHosts()
{
  previousTools_ = DVInstallToolDocHost(this);
  previousSelection_ = DVInstallSelectionDocHost(this);
}

FakeDocHosts::~FakeDocHosts()
{
  DVInstallToolDocHost(previousTools_);
  DVInstallSelectionDocHost(previousSelection_);
}

DUBool FakeDocHosts::clearSelection(DVDoc, DUBool highlight)
{
  gEvents.push_back(highlight ? "clear selection highlight" : "clear selection");
  return 1;
}

// Slots are handed out in turn and wrap after four: a fifth tool gets slot 0 and changes the type
// that the first one reports. The type string is kept by pointer, so it must outlive the tool.
_t_DVTool makeRecordingTool(const char* type)
{
  static int next = 0;
  static constexpr DVToolGetTypeProc procs[] = {typeOf<0>, typeOf<1>, typeOf<2>, typeOf<3>};
  const int slot = next++ % 4;
  gToolTypes[slot] = type;
  _t_DVTool tool{};
  tool.size = sizeof tool;
  tool.GetType = procs[slot];
  tool.DoClick = toolClick;
  tool.DoRightClick = toolRightClick;
  tool.AdjustCursor = toolCursor;
  tool.DoLeave = toolLeave;
  return tool;
}

bool RecordingProcs::doClick(DVPageView view, int32_t x, int32_t y, int16_t flags, int16_t clickNo)
{
  gEvents.push_back(clickText("procs click", clickNo));
  lastX = x;
  lastY = y;
  lastFlags = flags;
  lastClickNo = clickNo;
  // Read during the callback, so it holds the page number the view reported at the moment of the
  // click.
  logicalPageSeen = DVPageViewGetPageNum(view);
  return answer;
}

bool RecordingProcs::doRightClick(DVPageView, int32_t, int32_t, int16_t, int16_t clickNo)
{
  gEvents.push_back(clickText("procs right", clickNo));
  return answer;
}

bool RecordingProcs::doAdjustCursor(DVPageView, int32_t, int32_t)
{
  gEvents.push_back("procs cursor");
  return answer;
}

void RecordingProcs::doAddContextMenu(DUAtom menuType, void*, void*)
{
  gEvents.push_back(std::string("additions ") + DUAtomGetString(menuType));
}

void* RecordingProcs::newMenu(const char* name)
{
  gEvents.push_back(std::string("new menu ") + name);
  // The address serves as a non-null menu handle with nothing behind it.
  return &menuToken_;
}

void* RecordingProcs::getPageMenu(DVDoc)
{
  gEvents.push_back("page menu");
  return &menuToken_;
}

void RecordingProcs::releaseMenu(void*)
{
  gEvents.push_back("release menu");
}

bool RecordingAnnots::doClick(DVPageView, int32_t, int32_t, int32_t, int32_t clicks)
{
  gEvents.push_back(clickText("annot click", clicks));
  if (raises)
    DURaise(1);
  return answer;
}

bool RecordingAnnots::doRightClick(DVPageView, int32_t, int32_t, int32_t, int32_t clicks)
{
  gEvents.push_back(clickText("annot right", clicks));
  return answer;
}

bool RecordingAnnots::adjustCursor(DVPageView, int32_t, int32_t, DDAnnot* annot)
{
  gEvents.push_back("annot cursor");
  // The annotation is written only on a yes, and its non-zero parts pass isValid.
  if (answer)
    *annot = DDAnnot{7, 1};
  return answer;
}

ViewHarness::ViewHarness(std::vector<FakePage> pages, int width, int height) : doc(std::move(pages))
{
  gEvents.clear();
  host = std::make_unique<QWidget>();
  auto* box = new QVBoxLayout(host.get());
  box->setContentsMargins(0, 0, 0, 0);
  // The view gets the address of prefs, which is declared before host and so outlives the view.
  view = new YSPageView(&prefs);
  // Adding it to the host's layout makes the host its parent, so the host deletes the view and
  // nothing else may.
  box->addWidget(view);
  host->resize(width, height);
  host->show();
  view->viewDidLoad(&doc, nullptr);
  // Hidden scroll bars keep the viewport at the host's size.
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets pending show and resize events arrive, so the view has its real size before a test uses
  // it.
  QApplication::processEvents();
}

ViewHarness::~ViewHarness()
{
  // Runs while the document, the preferences and the view itself are still alive; the members are
  // destroyed only afterwards.
  view->willClose();
}

void ViewHarness::layOut(int16_t mode, int32_t zoomType, double zoom)
{
  YSPageLayout& l = layout();
  // The settings go in before calcLayout. The client rectangle then returns to the origin, so the
  // visible page is worked out from the start of the layout and not from an earlier scroll
  // position.
  l.layoutMode = mode;
  l.zoomType = zoomType;
  l.zoom = zoom;
  l.calcLayout();
  view->setClientRect(QRectF(0, 0, 1, 1));
  l.recalcVisiblePage();
}

QPointF ViewHarness::pageCentre(int64_t page)
{
  // Depends on the current scroll position: a centre at (300, 900) with the client origin at (0,
  // 500) gives (300, 400). Ask again after scrolling.
  return at(layout().getPageRect(page).center());
}

namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, uint64_t time)
{
  QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  // The time is set by hand, so click timing does not depend on how fast the test runs. By default
  // a press is at 1000, its release at 1050 and a double click at 1100.
  event.setTimestamp(time);
  QApplication::sendEvent(target, &event);
}

} // namespace

void ViewHarness::press(QPointF pos, Qt::MouseButton button, uint64_t time)
{
  sendMouse(view->viewport(), QEvent::MouseButtonPress, pos, button, button, time);
}

void ViewHarness::doubleClick(QPointF pos, Qt::MouseButton button, uint64_t time)
{
  sendMouse(view->viewport(), QEvent::MouseButtonDblClick, pos, button, button, time);
}

void ViewHarness::release(QPointF pos, Qt::MouseButton button, uint64_t time)
{
  // Qt reports the buttons still held after the event, so a release names its button but holds
  // none.
  sendMouse(view->viewport(), QEvent::MouseButtonRelease, pos, button, Qt::NoButton, time);
}

void ViewHarness::move(QPointF pos, Qt::MouseButtons buttons)
{
  // A move has no button of its own; the ones held down, as in a drag, go in the second argument.
  QMouseEvent event(QEvent::MouseMove, pos, view->viewport()->mapToGlobal(pos), Qt::NoButton,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &event);
}

void ViewHarness::wheel(int angleY, Qt::KeyboardModifiers modifiers)
{
  const QPointF pos(100, 100);
  // The pixel delta stays empty, so only the angle counts. It is in eighths of a degree: 120 is 15
  // degrees, one notch of a common mouse wheel.
  QWheelEvent event(pos, view->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, angleY),
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &event);
}

} // namespace tessarin::test
