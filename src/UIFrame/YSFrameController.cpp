/*
 * Runs one frame window: it builds the window's content and bars, answers questions about its
 * documents, and handles closing, full screen and dropped files. Document questions pass through
 * the frame view controller and get a neutral answer when there is none. Full screen runs in pairs
 * of will and did steps: toggleFullScreen makes the will calls, and the did calls record the
 * finished change. isPDFFullScreen marks the mode that hides the bars, while isLogicFullScreen
 * says whether entering has been reported. The controller is a child of its window and is
 * registered with the frame manager until the window closes.
 */
#include "UIFrame/YSFrameController.h"

#include "Common/LifetimeLog.h"
#include "Common/StartupTrace.h"
#include "Common/YSHookRegistry.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/FrameBridge.h"
#include "DVAPI/YSAppearance.h"
#include "Document/YSFrameDocument.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameProcs.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIFrame/YSFrameWindow.h"
#include "UIFrame/YSWorkAreaPlacement.h"
#include "UITabbar/YSSecureButton.h"
#include "UITabbar/YSTabBar.h"
#include "UITabbar/YSTabButton.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

// windowWillClose saves under this name and windowDidLoad reads it back, so changing it loses the
// saved window geometry.
const char kAutosaveName[] = "Tessarin MainFrame Window";
// The wait is shared by all frames in the process, not set for each one.
int gExitFullScreenWaitMs = 2000;

// Keeps the local files in their given order and drops other links. Null data gives an empty list.
QList<QUrl> fileUrlsOf(const QMimeData* data)
{
  QList<QUrl> files;
  if (!data || !data->hasUrls())
    return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile())
      files.append(url);
  }
  return files;
}

bool modalWindowOpen()
{
  return DVAppModalWindowIsOpen() || QApplication::activeModalWidget();
}

} // namespace

YSFrameController* YSFrameController::create()
{
  // A window's parts ask the hooks for their contents as they are made.
  YSHookRegistry::windowMade("frame window");
  auto* window = new YSFrameWindow;
  auto* controller = new YSFrameController(window);
  // The window learns its controller before the content is made, so controllerOfWindow already
  // answers while the parts are being built.
  window->setController(controller);
  controller->setContentViewController(new YSFrameViewController(window));
  StartupTrace::mark("frame-content");
  controller->windowWillLoad();
  // windowDidLoad reaches into the content's tab bar, so it must come after
  // setContentViewController.
  controller->windowDidLoad();
  return controller;
}

YSFrameController* YSFrameController::controllerOfWindow(const QWidget* window)
{
  auto* frame = qobject_cast<const YSFrameWindow*>(window);
  // Null for a null window and for a window of another kind, so callers can pass whatever window()
  // gave them.
  return frame ? frame->controller() : nullptr;
}

void YSFrameController::setExitFullScreenWait(int milliseconds)
{
  gExitFullScreenWaitMs = milliseconds;
}

YSFrameController::YSFrameController(YSFrameWindow* window) : QObject(window), window_(window)
{
  YSFrameMgr::shared().registerWindow(this);
}

YSFrameController::~YSFrameController()
{
  // A window that was closed has already unregistered in windowWillClose; this covers one
  // destroyed without closing.
  YSFrameMgr::shared().unregisterWindow(this);
  qCDebug(lcLifetime, "YSFrameController is being deallocated");
}

void YSFrameController::setContentViewController(YSViewController* controller)
{
  contentViewController_ = controller;
  // Asking for view() builds the content, and the main window then owns that widget.
  if (window_ && controller)
    window_->setCentralWidget(controller->view());
}

void YSFrameController::showWindow()
{
  if (!window_)
    return;
  window_->show();
  window_->raise();
  window_->activateWindow();
}

QWidget* YSFrameController::window() const
{
  return window_.data();
}

// The cast gives null for content of another kind, which the callers below turn into zero, null or
// no action.
YSFrameViewController* YSFrameController::frameViewController() const
{
  return qobject_cast<YSFrameViewController*>(contentViewController_.data());
}

DVDoc YSFrameController::currentDocument() const
{
  YSFrameDocument* doc = getCurrentDocument();
  return doc ? doc->dvDoc() : nullptr;
}

int32_t YSFrameController::numDocs() const
{
  YSFrameViewController* content = frameViewController();
  return content ? content->numDocs() : 0;
}

int32_t YSFrameController::numTabs() const
{
  YSFrameViewController* content = frameViewController();
  return content ? content->numTabs() : 0;
}

DVDoc YSFrameController::documentAt(int32_t tab) const
{
  YSFrameDocument* doc = getDocumentAt(tab);
  return doc ? doc->dvDoc() : nullptr;
}

YSFrameDocument* YSFrameController::getCurrentDocument() const
{
  YSFrameViewController* content = frameViewController();
  return content ? content->getCurrentDocument() : nullptr;
}

YSFrameDocument* YSFrameController::getDocument() const
{
  YSFrameViewController* content = frameViewController();
  return content ? content->getDocument() : nullptr;
}

YSViewController* YSFrameController::getCurrentStartViewController() const
{
  YSFrameViewController* content = frameViewController();
  return content ? content->getCurrentStartViewController() : nullptr;
}

DocViewControllerProtocol* YSFrameController::getCurrentDocViewController() const
{
  YSFrameViewController* content = frameViewController();
  return content ? content->getCurrentDocViewController() : nullptr;
}

DocViewControllerProtocol* YSFrameController::getDocViewController(YSFrameDocument* doc) const
{
  YSFrameViewController* content = frameViewController();
  return content ? content->getDocViewController(doc) : nullptr;
}

YSFrameDocument* YSFrameController::getDocumentAt(int index) const
{
  YSFrameViewController* content = frameViewController();
  return content ? content->getDocumentAt(index) : nullptr;
}

bool YSFrameController::isFullScreen() const
{
  return window_ && window_->isFullScreen();
}

// Both parts are needed: the flag is set before the window has changed state and cleared only
// after it has left.
bool YSFrameController::isDoingFullScreen() const
{
  return isFullScreen() && isPDFFullScreen;
}

void YSFrameController::activeDocument(YSFrameDocument* doc)
{
  YSFrameViewController* content = frameViewController();
  if (!content || !doc)
    return;
  YSClientViewController* client = content->clientViewController();
  const int index = client->indexOfDoc(doc);
  // The index comes from the tab items but selects a button, so it is checked against the button
  // count as well.
  if (index < 0 || index >= client->tabBar()->tabButtons().size())
    return;
  client->tabSelectAt(index);
}

bool YSFrameController::closeDocs()
{
  YSFrameViewController* content = frameViewController();
  // Without content there is no document that could refuse.
  return content ? content->closeDocs() : true;
}

void YSFrameController::closeCurrentTab()
{
  if (YSFrameViewController* content = frameViewController())
    content->closeCurrentTab();
}

bool YSFrameController::openDocumentWithContentsOf(const QUrl& url)
{
  YSFrameDocumentRegistry* registry = YSCurrentFrameDocumentRegistry();
  return registry && registry->openDocumentWithContentsOf(url) != nullptr;
}

// Returns 1 only when the file opened, the frame's document can be printed and printing succeeded.
int YSFrameController::printDocumentWithFilePath(const QString& path)
{
  if (!openDocumentWithContentsOf(QUrl::fromLocalFile(path)))
    return 0;
  if (!YSFrameHooks::canPrintDocument(this))
    return 0;
  // The answer is what printing did, not that it was asked for.
  return YSFrameHooks::printDocument(this) ? 1 : 0;
}

void YSFrameController::validateToolBar()
{
  YSFrameHooks::validateToolBar(this);
}

void YSFrameController::hideCustomToolbar()
{
  YSFrameHooks::hideCustomToolbar(this);
}

void YSFrameController::windowWillLoad()
{
  YSApplyAppDarkModePreference(window_);
}

bool YSFrameController::windowDidLoad()
{
  QToolBar* bar = YSFrameHooks::createToolBar(this);
  // An empty bar stands in when the hook gives none, so the steps below have a bar to set up.
  if (!bar)
    bar = new QToolBar;
  bar->setObjectName(QStringLiteral("FrameToolbar"));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->setMovable(false);
  window_->addToolBar(Qt::TopToolBarArea, bar);
  toolBar_ = bar;
  StartupTrace::mark("frame-toolbar");
  if (QMenuBar* menuBar = YSFrameHooks::createMenuBar(this))
    window_->setMenuBar(menuBar);
  StartupTrace::mark("frame-menubar");

  // Platform window tabs do not exist here; the frame has its own tab bar.
  window_->setAcceptDrops(true);

  if (YSFrameViewController* content = frameViewController()) {
    YSClientViewController* client = content->clientViewController();
    auto* secure = new YSSecureButton;
    // Using the button as the context object ends the connection when the button is deleted.
    QObject::connect(secure, &YSSecureButton::showPropertiesRequested, secure,
                     [](int page) { YSFrameHooks::showDocumentProperties(page); });
    client->tabBar()->setSecureButton(secure);
    setSecureButton(secure);
    // The tab was selected while the content was being built, before the toolbar and secure button
    // existed, so its title is validated again.
    if (YSTabButton* selected = client->tabButtonAt(client->selectedTabIndex()))
      selected->validateFrameTitle();
  }

  const QString saved = DVAppGetPrefNSString("", kAutosaveName);
  // The geometry is stored as base64 text. When nothing was saved or Qt rejects the data, the
  // window fills the work area of its screen.
  if (saved.isEmpty() || !window_->restoreGeometry(QByteArray::fromBase64(saved.toLatin1()))) {
    YSFillWorkArea(window_, window_->screen());
  }
  return true;
}

bool YSFrameController::windowShouldClose()
{
  // The documents are closed only after this check agrees. If one of them then refuses, the window
  // stays open, but those already closed are not reopened.
  if (!FrameShouldClose(this))
    return false;
  return closeDocs();
}

void YSFrameController::windowWillClose()
{
  YSFrameMgr::shared().removeFrame(this);
  // The window is deleted later; it is no frame to show documents in now.
  YSFrameMgr::shared().unregisterWindow(this);
  if (window_)
    DVAppSetPrefString("", kAutosaveName, window_->saveGeometry().toBase64().constData());
}

// Only the will steps run here. isLogicFullScreen does not change until the matching did step is
// called, which may be later.
void YSFrameController::toggleFullScreen()
{
  if (!window_)
    return;
  if (window_->isFullScreen()) {
    windowWillExitFullScreen();
    window_->showNormal();
  } else {
    windowWillEnterFullScreen();
    window_->showFullScreen();
  }
}

// Covers three cases: from a normal window it enters full screen with the bars hidden, from plain
// full screen it only hides them, and from its own mode it leaves full screen.
void YSFrameController::togglePDFFullScreen()
{
  if (!window_)
    return;
  // The window is already full screen, so there is no transition to run windowWillEnterFullScreen,
  // and the hiding is done here.
  if (window_->isFullScreen() && !isPDFFullScreen) {
    isPDFFullScreen = true;
    if (toolBar_)
      toolBar_->setVisible(false);
    hideCustomToolbar();
    if (YSFrameViewController* content = frameViewController()) {
      content->hideCustomToolbar();
      content->clientViewController()->enterFullScreen();
    }
    return;
  }
  // The flag must be set before toggleFullScreen, because windowWillEnterFullScreen hides nothing
  // without it. On the way out it stays set until windowDidExitFullScreen clears it.
  if (!window_->isFullScreen())
    isPDFFullScreen = true;
  toggleFullScreen();
}

void YSFrameController::windowWillEnterFullScreen()
{
  // Plain full screen keeps the toolbar, the menu and the tab bar.
  if (!isPDFFullScreen)
    return;
  // No presentation options here: the frame hides its own bars.
  if (toolBar_)
    toolBar_->setVisible(false);
  if (window_ && window_->menuWidget())
    window_->menuWidget()->setVisible(false);
  hideCustomToolbar();
  if (YSFrameViewController* content = frameViewController()) {
    content->hideCustomToolbar();
    content->clientViewController()->enterFullScreen();
  }
}

void YSFrameController::windowDidEnterFullScreen()
{
  isLogicFullScreen = true;
}

void YSFrameController::windowWillExitFullScreen()
{
  if (!isPDFFullScreen)
    return;
  if (YSFrameViewController* content = frameViewController())
    content->clientViewController()->exitFullScreen();
}

void YSFrameController::windowDidExitFullScreen()
{
  // The bars return only after the window has left full screen. The flag is cleared here and not
  // in the will step, since this block depends on it.
  if (isPDFFullScreen) {
    if (toolBar_)
      toolBar_->setVisible(true);
    if (window_ && window_->menuWidget())
      window_->menuWidget()->setVisible(true);
    validateToolBar();
    isPDFFullScreen = false;
  }
  isLogicFullScreen = false;
}

// Leaves full screen and returns only when the exit has been reported or the wait has run out.
void YSFrameController::syncExitFullScreen()
{
  if (!isLogicFullScreen)
    return;
  toggleFullScreen();
  // A window manager may never report the change; the caller must not hang.
  QDeadlineTimer deadline(gExitFullScreenWaitMs);
  while (isLogicFullScreen && !deadline.hasExpired()) {
    QEventLoop loop;
    // Events run in slices of at most 100 ms, so the flag is checked again soon after it changes.
    // A wait of 250 ms gives slices of about 100, 100 and 50.
    QTimer::singleShot(qMin<qint64>(100, deadline.remainingTime()), &loop, &QEventLoop::quit);
    loop.exec();
  }
  // No report came in time, so the closing step is run here to bring back the bars and clear both
  // flags.
  if (isLogicFullScreen)
    windowDidExitFullScreen();
}

void YSFrameController::windowDidBecomeKey()
{
  YSFrameMgr::shared().frameActivated(this);
}

void YSFrameController::windowDidResignKey()
{
  // A floating bar that took the activation (a click on it, or a platform
  // that activates every window it shows) belongs to this frame's page.
  const QWidget* active = QApplication::activeWindow();
  if (active && active->objectName() == QLatin1String("FloatingBar"))
    return;
  YSFrameHooks::hideAllFloatingWnd();
  // A line edit ends its editing by itself when its window loses focus.
}

int YSFrameController::draggingEntered(const QMimeData* data) const
{
  // While a modal window is open, files cannot be dropped on the frame behind it.
  if (modalWindowOpen())
    return 0;
  return prepareForDragOperation(data) ? 1 : 0;
}

bool YSFrameController::prepareForDragOperation(const QMimeData* data) const
{
  return !fileUrlsOf(data).isEmpty();
}

bool YSFrameController::performDragOperation(const QMimeData* data)
{
  const QList<QUrl> urls = fileUrlsOf(data);
  YSFrameDocumentRegistry* registry = YSCurrentFrameDocumentRegistry();
  if (urls.isEmpty() || !registry)
    return false;
  bool opened = false;
  for (const QUrl& url : urls) {
    // A file that fails does not stop the drop while the document limit allows more. If the second
    // of three fails, the third is still tried and the result is true when any of them opened.
    if (registry->openDocumentWithContentsOf(url)) {
      opened = true;
      continue;
    }
    // At the limit the open step has said so once; the rest is skipped.
    if (!registry->checkDocCount(false))
      break;
  }
  // Whether a file opened: a drop that opened nothing is not reported to
  // its source as done.
  return opened;
}

// The getters from here on read QPointers, so they return null once the object has been deleted.
YSViewController* YSFrameController::contentViewController() const
{
  return contentViewController_.data();
}

QToolBar* YSFrameController::toolBar() const
{
  return toolBar_.data();
}

QWidget* YSFrameController::secureButton() const
{
  return secureButton_.data();
}

void YSFrameController::setSecureButton(QWidget* button)
{
  secureButton_ = button;
}
