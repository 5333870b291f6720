/*
 * Maps one document onto the frame windows and tabs that show it. The list of view controllers is
 * the state the methods share: window lookups go from a controller's view to its top-level window
 * and from there to the frame, and page view lookups search the widgets below that view.
 * activeView_ remembers the page view in use and is checked against the controller in question
 * whenever there is one. Showing runs from show or showInNewFrame through showInFrame to the
 * frame's view controller. Closing takes the tab away before the controller is deleted, because
 * the frame finds a tab through the controller list.
 */
#include "UIDocView/YSDocPresenter.h"
#include "Notification/YuDocHelpers.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/TabMode.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "PageView/YSContentViewController.h"
#include "PageView/YSPageCacheMgr.h"
#include "PageView/YSPageView.h"
#include "UIDocView/YSDocFormatHost.h"
#include "UIDocView/YSDocPresenterProcs.h"
#include "UIDocView/YSFramePlacement.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIFrame/YSTabContentFactory.h"
#include "UIToolbar/CYNoticeInforMgr.h"

#include <folvane/du.h>
#include <folvane/notify.h>

#include <QRect>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// The frame window that shows a controller's view, or null.
QWidget* windowOf(DocViewControllerProtocol* controller)
{
  // A controller whose view is not loaded yet counts as one without a window.
  if (!controller || !controller->isViewLoaded())
    return nullptr;
  QWidget* window = controller->view()->window();
  // QWidget::window() returns the view itself while it has no parent, so the result is accepted
  // only if a frame controller claims it. A view outside any frame therefore yields null.
  return YSFrameController::controllerOfWindow(window) ? window : nullptr;
}

YSFrameController* frameOf(DocViewControllerProtocol* controller)
{
  QWidget* window = windowOf(controller);
  return window ? YSFrameController::controllerOfWindow(window) : nullptr;
}

// Position in the window order, front-most first.
qsizetype orderedIndex(QWidget* window)
{
  const QList<YSFrameController*> frames = YSFrameMgr::shared().windows();
  for (qsizetype i = 0; i < frames.size(); ++i) {
    if (frames.at(i) && frames.at(i)->window() == window)
      return i;
  }
  // A window that is not among the frames sorts behind every known one.
  return std::numeric_limits<qsizetype>::max();
}

bool isDescendantOf(const QWidget* widget, const QWidget* ancestor)
{
  // A widget counts as inside itself, so focusedPanel also accepts a panel widget that holds the
  // focus directly.
  return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

DocViewControllerProtocol* protocolOf(YSViewController* controller)
{
  // Null for a null pointer or a controller of another kind. The format panel methods below then
  // do nothing, or answer false.
  return qobject_cast<DocViewControllerProtocol*>(controller);
}

} // namespace

YSDocPresenter::YSDocPresenter(YSDoc* doc) : doc_(doc) {}

YSDocPresenter::~YSDocPresenter()
{
  releaseNoticeInforMgr(notices_);
  notices_ = nullptr;
  // Controllers taken out by removeDocViewController or hide have already left the list, so what
  // remains here is still owned and deleted once.
  for (DocViewControllerProtocol* controller : docViewControllers_)
    delete controller;
  docViewControllers_.clear();
}

void YSDocPresenter::install()
{
  // Runs once per document that asks for its window side; the caller receives the ownership of the
  // presenter.
  YSDocWindowHooks::makeWindows.install([](YSDoc* doc) -> std::unique_ptr<YSDocWindows> {
    return std::make_unique<YSDocPresenter>(doc);
  });
  YSDocWindowHooks::activeAppWindow.install(
      [] { return DVWindowFromQWidget(YSDocPresenter::activeAppWindow()); });
  YSDocWindowHooks::currentDocument.install([]() -> YSFrameDocument* {
    YSFrameController* frame = YSFrameMgr::shared().activeFrame();
    return frame ? frame->getCurrentDocument() : nullptr;
  });
  YSDocWindowHooks::frontDocument.install([]() -> YSFrameDocument* {
    YSFrameController* frame = YSFrameMgr::shared().activeFrame();
    return frame ? frame->getDocument() : nullptr;
  });

  // The format host is one shared object, while the notice host is found per document: handle,
  // YSDoc, presenter. A document without a presenter resolves to null.
  OVInstallFormatDocHost(&YSDocFormatHost::shared());
  DVInstallDocNoticeHostResolver(
      [](DVDoc doc) -> DVDocNoticeHost* { return of(YSDoc::fromDVDoc(doc)); });
}

void YSDocPresenter::uninstall()
{
  // The hosts stay: without a presenter a document answers as one
  // without windows.
  YSHookRegistry::withdrawAll("DocWindows.");
}

YSDocPresenter* YSDocPresenter::of(const YSDoc* doc)
{
  // The cast yields null both when the document has no window side and when that side is some
  // other implementation of YSDocWindows.
  return doc ? dynamic_cast<YSDocPresenter*>(doc->windows()) : nullptr;
}

QWidget* YSDocPresenter::activeAppWindow()
{
  YSFrameController* frame = YSFrameMgr::shared().activeFrame();
  return frame ? frame->window() : nullptr;
}

bool YSDocPresenter::windowIsFullScreen(QWidget* window)
{
  return YSDoc::windowIsFullScreen(DVWindowFromQWidget(window));
}

// ---- view controllers, windows ----

DocViewControllerProtocol* YSDocPresenter::createDocViewController()
{
  DocViewControllerProtocol* controller = YSMakeDocViewController(doc_);
  // From here on the presenter owns the controller. New ones go to the end, and the order matters:
  // it gives the numbers in the tab titles and decides which controller is the fallback when no
  // window is visible.
  if (controller)
    docViewControllers_.push_back(controller);
  return controller;
}

QList<YSViewController*> YSDocPresenter::docViewControllers() const
{
  QList<YSViewController*> list;
  for (DocViewControllerProtocol* controller : docViewControllers_)
    list.append(controller);
  return list;
}

int YSDocPresenter::indexOfDocViewController(DocViewControllerProtocol* controller) const
{
  const auto it = std::find(docViewControllers_.begin(), docViewControllers_.end(), controller);
  // The -1 is how showInNewWindow recognises a controller that does not belong to this document.
  return it == docViewControllers_.end() ? -1 : static_cast<int>(it - docViewControllers_.begin());
}

void YSDocPresenter::removeDocViewController(DocViewControllerProtocol* controller)
{
  const auto it = std::find(docViewControllers_.begin(), docViewControllers_.end(), controller);
  if (it == docViewControllers_.end())
    return;
  // frameOf goes by the window the view sits in, so the frame is fetched while the tab still
  // exists. It is needed further down to see whether the frame has become empty.
  YSFrameController* frame = frameOf(controller);
  if (YSContentViewController* content = contentViewControllerOf(controller))
    if (YSPageView* view = content->pageView())
      DVPageViewClearFocusAnnot(DVPageViewFromImpl(view));
  controller->onClose();
  removeTabOf(controller);
  // Searched again, because a change to the list during the calls above would invalidate the first
  // iterator.
  docViewControllers_.erase(
      std::find(docViewControllers_.begin(), docViewControllers_.end(), controller));
  // The controller is deleted later, so the QPointer would not turn null by itself yet, and
  // getPageView could still hand out a page view of the closed controller.
  if (activeView_ && controller->view()->isAncestorOf(activeView_))
    activeView_ = nullptr;
  formatPanels_.removeFormatPanel(controller);
  // A window this view leaves empty goes, unless it is the last one.
  if (frame && frame->frameViewController() && frame->frameViewController()->numDocs() == 0 &&
      YSFrameMgr::shared().windows().size() >= 2)
    frame->window()->close();
  // The key or click that closes the view may still be on its way through
  // the view's widgets.
  controller->deleteLater();
}

void YSDocPresenter::closeDocViewControllers()
{
  // A closing controller may reach back into the document's views.
  const std::vector<DocViewControllerProtocol*> controllers = docViewControllers_;
  // Only onClose is called here. This loop neither takes the controllers off the list nor deletes
  // them; hide or the destructor does that.
  for (DocViewControllerProtocol* controller : controllers)
    controller->onClose();
}

// ---- format panels ----

YSViewController* YSDocPresenter::activeViewController() const
{
  return activeDocViewController();
}

bool YSDocPresenter::isFormatPanelShown(YSViewController* controller) const
{
  DocViewControllerProtocol* c = protocolOf(controller);
  return c && c->isFormatPanelShown();
}

void YSDocPresenter::showFormatPanel(YSViewController* controller, QWidget* view)
{
  if (DocViewControllerProtocol* c = protocolOf(controller))
    c->showFormatPanel(view);
}

void YSDocPresenter::hideFormatPanel(YSViewController* controller)
{
  if (DocViewControllerProtocol* c = protocolOf(controller))
    c->hideFormatPanel();
}

void YSDocPresenter::showArrangeToolView(YSViewController* controller, bool show, bool selected,
                                         bool manualHideFormatBar)
{
  if (DocViewControllerProtocol* c = protocolOf(controller))
    c->showArrangeToolView(show, selected, manualHideFormatBar);
}

QWidget* YSDocPresenter::viewOfController(QObject* controller) const
{
  auto* c = qobject_cast<YSViewController*>(controller);
  return c ? c->view() : nullptr;
}

DocViewControllerProtocol* YSDocPresenter::activeDocViewController() const
{
  if (docViewControllers_.empty())
    return nullptr;
  // A single controller is the answer even if its window is hidden or it has none. Callers that
  // need a window must check for null themselves, as activeFrameWindow's callers do.
  if (docViewControllers_.size() == 1)
    return docViewControllers_.front();
  DocViewControllerProtocol* best = nullptr;
  qsizetype bestIndex = std::numeric_limits<qsizetype>::max();
  for (DocViewControllerProtocol* controller : docViewControllers_) {
    QWidget* window = windowOf(controller);
    if (!window || !window->isVisible())
      continue;
    const qsizetype index = orderedIndex(window);
    // Lower index means further to the front. With frames ordered B, A and controllers in A and
    // then B, the indexes are 1 and 0, so the second controller wins. The strict comparison keeps
    // the earlier controller when two share a window.
    if (!best || index < bestIndex) {
      best = controller;
      bestIndex = index;
    }
  }
  // With no visible window the first controller stands in, so null means that the document has no
  // controllers.
  return best ? best : docViewControllers_.front();
}

DocViewControllerProtocol* YSDocPresenter::getDocViewController(QWidget* window) const
{
  if (!window)
    return activeDocViewController();
  for (DocViewControllerProtocol* controller : docViewControllers_) {
    // If several controllers sit in the same window, the first in list order is returned.
    if (windowOf(controller) == window)
      return controller;
  }
  return nullptr;
}

DVWindow YSDocPresenter::frameWindow() const
{
  return DVWindowFromQWidget(activeFrameWindow());
}

QWidget* YSDocPresenter::activeFrameWindow() const
{
  return windowOf(activeDocViewController());
}

YSFrameController* YSDocPresenter::activeFrameController() const
{
  return frameOf(activeDocViewController());
}

bool YSDocPresenter::hasFrameWindow() const
{
  // Looks at every controller, whereas activeFrameWindow looks only at the active one and can be
  // null although another controller has a frame.
  return std::any_of(docViewControllers_.begin(), docViewControllers_.end(),
                     [](DocViewControllerProtocol* c) { return windowOf(c) != nullptr; });
}

bool YSDocPresenter::hasOtherFrame(QWidget* window) const
{
  if (!window)
    return hasFrameWindow();
  return std::any_of(docViewControllers_.begin(), docViewControllers_.end(),
                     [window](DocViewControllerProtocol* c) {
                       QWidget* own = windowOf(c);
                       // Controllers without a frame do not count as another frame.
                       return own && own != window;
                     });
}

YSFrameDocument* YSDocPresenter::shownDocument() const
{
  DocViewControllerProtocol* controller = activeDocViewController();
  return controller ? controller->getActiveDoc() : nullptr;
}

// ---- page views ----

YSContentViewController*
YSDocPresenter::contentViewControllerOf(DocViewControllerProtocol* controller) const
{
  if (!controller)
    return nullptr;
  // The document view hosts the page area; its page views know their pane
  // controller.
  for (YSPageView* view : controller->view()->findChildren<YSPageView*>()) {
    // Page views without a pane controller are passed over; the first one that has it decides for
    // the whole document view.
    if (view->contentViewController())
      return view->contentViewController();
  }
  return nullptr;
}

YSPageView* YSDocPresenter::getPageView()
{
  DocViewControllerProtocol* controller = activeDocViewController();
  // With no controller to check against, the remembered view is returned as it is. It is null once
  // the widget has been destroyed.
  if (!controller)
    return activeView_;
  // The remembered view may belong to another window of the document. It is used only if it lies
  // in the active controller's view; otherwise the pane's current page view replaces it.
  if (activeView_ && isDescendantOf(activeView_, controller->view()))
    return activeView_;
  YSContentViewController* content = contentViewControllerOf(controller);
  // Set directly and not through onActivateView, so no notification about a changed page view goes
  // out from here.
  activeView_ = content ? content->pageView() : nullptr;
  return activeView_;
}

YSPageView* YSDocPresenter::getPageView(QWidget* window)
{
  if (!window)
    return getPageView();
  DocViewControllerProtocol* controller = getDocViewController(window);
  if (!controller)
    return nullptr;
  // Same test as above, but this overload leaves activeView_ alone: asking about one window must
  // not change which page view is active.
  if (activeView_ && isDescendantOf(activeView_, controller->view()))
    return activeView_;
  YSContentViewController* content = contentViewControllerOf(controller);
  return content ? content->pageView() : nullptr;
}

uint64_t YSDocPresenter::getNumPageViews() const
{
  uint64_t count = 0;
  for (DocViewControllerProtocol* controller : docViewControllers_) {
    // A negative count is taken as 0, since it would become a huge number when converted to
    // unsigned. getNthPageView clamps the same way, so both agree on the range.
    if (YSContentViewController* content = contentViewControllerOf(controller))
      count += static_cast<uint64_t>(std::max(content->getNumPageViews(), 0));
  }
  return count;
}

YSPageView* YSDocPresenter::getNthPageView(uint64_t index) const
{
  // Page views are numbered across the controllers in list order. With 2 and 3 page views, index 3
  // is not below 2, so before becomes 2 and the second controller is asked for its view 1. Index 5
  // runs off the end and gives null.
  uint64_t before = 0;
  for (DocViewControllerProtocol* controller : docViewControllers_) {
    YSContentViewController* content = contentViewControllerOf(controller);
    if (!content)
      continue;
    const auto count = static_cast<uint64_t>(std::max(content->getNumPageViews(), 0));
    if (index < before + count)
      return content->getNthPageView(static_cast<int32_t>(index - before));
    before += count;
  }
  return nullptr;
}

YSPageView* YSDocPresenter::activeView() const
{
  return activeView_;
}

void YSDocPresenter::onActivateView(YSPageView* view)
{
  YSPageView* previous = activeView_;
  activeView_ = view;
  // Announced only when one page view takes over from another. The first activation, a repeated
  // one and a reset to null just update the field.
  if (view && previous && view != previous)
    Notify_DVDocActivePageViewDidChange(doc_->dvDoc(), DVPageViewFromImpl(view),
                                        DVPageViewFromImpl(previous));
}

void YSDocPresenter::invalidatePageViews()
{
  for (DocViewControllerProtocol* controller : docViewControllers_) {
    if (YSContentViewController* content = contentViewControllerOf(controller))
      content->invalidatePageViews();
  }
}

void YSDocPresenter::clearPageImages()
{
  // The page cache is shared and addressed by the PD document, so without one there is nothing to
  // clear.
  if (DDDoc pdDoc = doc_->getPDDoc())
    YSPageCacheMgr::shared().clear(pdDoc);
}

void YSDocPresenter::focusPageView()
{
  if (YSPageView* view = getPageView())
    view->setFocus(Qt::OtherFocusReason);
}

void YSDocPresenter::initPageNumber()
{
  if (YSPageView* view = getPageView())
    view->initPageNumber();
}

void YSDocPresenter::uninitPageNumber()
{
  if (YSPageView* view = getPageView())
    view->uninitPageNumber();
}

void YSDocPresenter::removeTabOf(DocViewControllerProtocol* controller)
{
  YSFrameController* frame = frameOf(controller);
  if (!frame || !frame->frameViewController())
    return;
  // The frame finds the tab through the document's controllers: offer it
  // just this one.
  std::vector<DocViewControllerProtocol*> all;
  all.swap(docViewControllers_);
  // While hideWithDoc runs, the document appears to have this one controller. The swap afterwards
  // brings back the full list in its old order and drops the temporary one, so a change made to
  // the list in between would be lost. It also works from hide, where the list is already empty.
  docViewControllers_ = {controller};
  frame->frameViewController()->hideWithDoc(doc_);
  docViewControllers_.swap(all);
}

// ---- new windows ----

YSFrameController* YSDocPresenter::showInNewFrame(QWidget* oldWindow,
                                                  DocViewControllerProtocol* controller)
{
  YSFrameController* frame = YSFrameMgr::shared().createFrame();
  if (!frame)
    return nullptr;
  QWidget* window = frame->window();
  const bool oldFullScreen = windowIsFullScreen(oldWindow);
  // A full-screen window's size is not copied; the new window enters full screen itself at the end
  // instead.
  if (oldWindow && !oldFullScreen) {
    // The frame manager's corner, the old window's size.
    const QRect own = window->geometry();
    window->setGeometry(QRect(own.topLeft(), oldWindow->size()));
  }
  // Without the lock, showInFrame would find the old window in full screen and run the full-screen
  // hook for it. activate also stops at this lock.
  doc_->lockFullScreen(true);
  showInFrame(frame, controller);
  doc_->lockFullScreen(false);
  if (oldFullScreen)
    DVWindowBeginFullScreen(DVWindowFromQWidget(window));
  return frame;
}

void YSDocPresenter::newWindow()
{
  // The window, the page view and its settings are read before the new frame is shown, because
  // showing it can change which window and page view are the active ones.
  QWidget* oldWindow = activeFrameWindow();
  YSPageView* current = getPageView();
  _t_DVDestInfo dest{};
  dest.size = sizeof dest;
  int16_t layoutMode = 0;
  bool rulers = false;
  if (current) {
    const DVPageView view = DVPageViewFromImpl(current);
    layoutMode = DVPageViewGetLayoutMode(view);
    DVPageViewGetDestInfo(view, &dest);
    rulers = current->contentViewController() && current->contentViewController()->rulersVisible();
  }
  YSFrameController* frame = showInNewFrame(oldWindow, nullptr);
  YSPageView* added = frame ? getPageView(frame->window()) : nullptr;
  if (added && current) {
    // The earlier lock state is kept and put back below, so a lock already held by a caller stays
    // in force.
    const bool wasLocked = doc_->lockViewHistory(true);
    const DVPageView view = DVPageViewFromImpl(added);
    DVPageViewBeginOperation(view);
    // Layout first, so that the destination is applied in the same layout it was read in.
    DVPageViewSetLayoutMode(view, layoutMode);
    if (added->contentViewController())
      added->contentViewController()->setRulersVisible(rulers);
    DVPageViewUseDestInfo(view, &dest);
    DVPageViewEndOperation(view);
    added->initPageNumber();
    added->setFocus(Qt::OtherFocusReason);
    doc_->lockViewHistory(wasLocked);
  }
  // Comes before the check of frame, so the destination is released when no window could be made,
  // too.
  DVDestInfoDestroy(&dest);
  if (!frame)
    return;
  // The document now has one more controller, and updateTabTitles adds numbers as soon as there
  // are two, so the titles have to be rebuilt.
  doc_->updateTitle();
  DVAppNotificationEx(DUAtomFromString("WindowNew"), 0, doc_->dvDoc());
}

void YSDocPresenter::showInNewWindow(DocViewControllerProtocol* controller, QWidget* oldWindow)
{
  if (indexOfDocViewController(controller) < 0) {
    newWindow();
    return;
  }
  // Out of its old tab first: a controller shows in one tab at a time.
  removeTabOf(controller);
  if (showInNewFrame(oldWindow ? oldWindow : activeFrameWindow(), controller))
    DVAppNotificationEx(DUAtomFromString("WindowNew"), 0, doc_->dvDoc());
}

// ---- showing ----

void YSDocPresenter::show()
{
  // The document's own frame comes first, then the application's active frame, then a new one.
  YSFrameController* frame = activeFrameController();
  if (!frame) {
    frame = YSFrameMgr::shared().activeFrame();
    // Outside tab mode an active frame that already holds a document is not shared, but an empty
    // one is still used.
    if (!frame || (!IsTabMode() && frame->numDocs() > 0))
      frame = YSFrameMgr::shared().createFrame();
  }
  if (frame)
    showInFrame(frame);
}

void YSDocPresenter::showInFrame(YSFrameController* frame, DocViewControllerProtocol* controller)
{
  if (!frame || !frame->frameViewController())
    return;
  // Noted before the frame is shown, since that can change the active window. The hook runs last,
  // when the document is already in its tab.
  QWidget* fullScreenWindow = nullptr;
  if (!doc_->isFullScreenLocked()) {
    QWidget* active = activeAppWindow();
    if (windowIsFullScreen(active))
      fullScreenWindow = active;
  }
  DVWindowUpdateAppearance(DVWindowFromQWidget(frame->window()));
  frame->showWindow();
  frame->frameViewController()->showWithDoc(doc_, controller);
  doc_->requestDocumentScripts();
  if (fullScreenWindow)
    YSDocPresenterHooks::fullScreen(doc_, fullScreenWindow);
}

void YSDocPresenter::hide()
{
  formatPanels_.removeFormatPanel(nullptr);
  std::vector<DocViewControllerProtocol*> controllers;
  // The list is emptied first, so code called while the tabs go finds no controllers, apart from
  // the one that removeTabOf offers for a moment.
  controllers.swap(docViewControllers_);
  for (DocViewControllerProtocol* controller : controllers) {
    YSFrameController* frame = frameOf(controller);
    if (!frame || !frame->frameViewController())
      continue;
    removeTabOf(controller);
    // The last frame window stays open even when it is empty, as in removeDocViewController.
    if (frame->frameViewController()->numDocs() == 0 && YSFrameMgr::shared().windows().size() >= 2)
      frame->window()->close();
  }
  // A second pass, so no controller is deleted before all tabs are gone. Controllers without a
  // frame were skipped above but are deleted here as well.
  for (DocViewControllerProtocol* controller : controllers)
    delete controller;
  activeView_ = nullptr;
}

void YSDocPresenter::activate()
{
  Notify_DVDocDidActivate(doc_->dvDoc());
  // Comes before focusPageView, so that the pages and not the reactivated panel end up with the
  // keyboard focus.
  reactivatePanelOrProperties();
  // The keys of the tab just shown (Home, End, Page Down) go to its pages.
  focusPageView();
  if (doc_->isFullScreenLocked())
    return;
  // Activating a document in a window that is already in full screen runs the hook for this
  // document as well.
  QWidget* active = activeAppWindow();
  if (windowIsFullScreen(active))
    YSDocPresenterHooks::fullScreen(doc_, active);
}

void YSDocPresenter::reactivatePanelOrProperties()
{
  const DVDoc doc = doc_->dvDoc();
  const DUAtom focused = doc_->getFocusedPanel();
  if (focused != DU_ATOM_NULL) {
    const _t_DVNavigationPanelRec* panel = DVFindNavigationPanelByName(focused);
    // A panel that is no longer registered, or that has no Activate procedure, is passed over and
    // the property inspector gets its turn.
    if (panel && panel->procs.Activate) {
      panel->procs.Activate(DVDocGetPanel(doc, focused), 1);
      return;
    }
  }
  if (DVDocIsPropertyShown(doc))
    DVDocDoSelectionProperties(doc);
}

void YSDocPresenter::deactivate()
{
  // The selection is cleared before the notification goes out; the property inspector and the
  // loupe window follow after it.
  DVDocClearSelection(doc_->dvDoc(), 1);
  Notify_DVDocDidDeactivate(doc_->dvDoc());
  DVDocDisableProperty(doc_->dvDoc());
  DVDocCloseLoupeWindow(doc_->dvDoc());
}

bool YSDocPresenter::replaceIn(YSDoc* replacement)
{
  YSFrameController* frame = frameController();
  if (!frame || !frame->frameViewController())
    return false;
  // Only the active controller's frame is asked to swap the documents. False means there was no
  // frame and nothing has changed.
  frame->frameViewController()->changeDoc(doc_, replacement);
  return true;
}

void YSDocPresenter::updateTabTitles(const QString& base, bool mark)
{
  const size_t count = docViewControllers_.size();
  for (size_t i = 0; i < count; ++i) {
    YSFrameController* frame = frameOf(docViewControllers_[i]);
    if (!frame || !frame->frameViewController())
      continue;
    QString title = base;
    // The number is the position in the controller list, counted from 1. For the base "report.pdf"
    // with two controllers and the mark set, the titles are "report.pdf:1 *" and "report.pdf:2 *";
    // with one controller it is "report.pdf *". A controller without a frame is skipped but still
    // uses up its number.
    if (count > 1)
      title += QStringLiteral(":%1").arg(i + 1);
    if (mark)
      title += QStringLiteral(" *");
    frame->frameViewController()->updateTabTitleWithDoc(doc_, title);
  }
}

// ---- opening, saving, closing ----

void YSDocPresenter::initViewMode()
{
  YuInitSetViewMode(doc_->dvDoc());
}

void YSDocPresenter::fitFrameToPageView()
{
  YuFitFrameToPageView(doc_->dvDoc());
}

void YSDocPresenter::centerWindow()
{
  YuCenterWindow(doc_->dvDoc());
}

bool YSDocPresenter::restoreView()
{
  return YSDocPresenterHooks::restoreView(doc_);
}

void YSDocPresenter::enterFullScreen(DVWindow window)
{
  fullScreen(QWidgetFromDVWindow(window));
}

void YSDocPresenter::saveLastView()
{
  YSDocPresenterHooks::saveLastView(doc_);
}

void YSDocPresenter::validateSaveItem()
{
  YSDocPresenterHooks::validateSaveItem(doc_);
}

// ---- selection ----

namespace {

void validateActiveToolBar()
{
  // This is the application's active frame, which need not be one that shows this document.
  if (YSFrameController* frame = YSFrameMgr::shared().activeFrame())
    frame->validateToolBar();
}

} // namespace

void YSDocPresenter::selectionGained(const _t_DVDocSelectionServer* server, void* data)
{
  // The page views of all the document's windows are told, not just the active one. The count is
  // taken once, so the null check covers views that disappear during the loop.
  const uint64_t count = getNumPageViews();
  for (uint64_t i = 0; i < count; ++i) {
    if (YSPageView* view = getNthPageView(i))
      view->gettingSelection(server);
  }
  formatPanels_.autoshowFormatPanel(server, data);
  validateActiveToolBar();
}

void YSDocPresenter::selectionLost()
{
  const uint64_t count = getNumPageViews();
  for (uint64_t i = 0; i < count; ++i) {
    if (YSPageView* view = getNthPageView(i))
      view->losingSelection();
  }
  // The panel stays, disabled.
  formatPanels_.hideFormatPanel(false);
  // Validated last here and in selectionGained, after the page views and the format panels have
  // taken in the change.
  validateActiveToolBar();
}

void YSDocPresenter::selectionChanged(const _t_DVDocSelectionServer* server, void* data)
{
  // A change within the selection reaches the format panels only; page views and tool bar are not
  // told from here.
  formatPanels_.autoshowFormatPanel(server, data);
}

void YSDocPresenter::selectionEmptied()
{
  formatPanels_.hideFormatPanel(false);
}

void YSDocPresenter::showTextFloatingBar()
{
  YSDocPresenterHooks::showTextFloatWnd(doc_);
}

void YSDocPresenter::showFormatPanel(bool byUser)
{
  formatPanels_.showFormatPanel(byUser);
}

QString YSDocPresenter::focusedPanel() const
{
  QWidget* window = activeFrameWindow();
  DocViewControllerProtocol* controller = activeDocViewController();
  if (!window || !controller)
    return QString();
  // QWidget::focusWidget() gives the widget that has or would get the focus in this window, so the
  // answer holds while another window is active.
  QWidget* focus = window->focusWidget();
  QWidget* panel = controller->getPanelView();
  // Focus outside the panel area, for example in the pages, gives an empty name.
  if (!focus || !panel || !isDescendantOf(focus, panel))
    return QString();
  return controller->getCurrentPanel();
}
