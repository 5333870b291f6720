#include "Document/YSDoc.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSPageLabels.h"
#include "Common/YuPDAction.h"
#include "DVAPI/TabMode.h"
#include "DVAPI/YuErrorMessage.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/TabMode.h"
#include "DVAPI/YSAppNotificationEx.h"
#include "DVAPI/YuErrorMessage.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "History/YSDocUndoList.h"
#include "PDF/NoThrow.h"
#include "PageView/YSContentViewController.h"
#include "PageView/YSPageView.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIFrame/YSTabContentFactory.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/notify.h>

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

// The frame window that shows a controller's view, or null.
QWidget* windowOf(DocViewControllerProtocol* controller)
{
  if (!controller || !controller->isViewLoaded())
    return nullptr;
  QWidget* window = controller->view()->window();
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
  return std::numeric_limits<qsizetype>::max();
}

bool isDescendantOf(const QWidget* widget, const QWidget* ancestor)
{
  return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

} // namespace

QWidget* YSDoc::activeAppWindow()
{
  YSFrameController* frame = YSFrameMgr::shared().activeFrame();
  return frame ? frame->window() : nullptr;
}

bool YSDoc::windowIsFullScreen(QWidget* window)
{
  return window && DVWindowDoingFullScreen(DVWindowFromQWidget(window)) != 0;
}

YSDoc::YSDoc() : undos_(std::make_unique<YSDocUndoList>()) {}

YSDoc::~YSDoc()
{
  // Undo records may hold engine objects of the document: they go first.
  undos_.reset();
  setWordFinder(nullptr);
  setPdDoc(nullptr);
  for (DocViewControllerProtocol* controller : docViewControllers_)
    delete controller;
  docViewControllers_.clear();
}

YSDoc* YSDoc::fromDVDoc(DVDoc doc)
{
  return doc ? dynamic_cast<YSDoc*>(DVDocToImpl(doc)) : nullptr;
}

YSDoc* YSDoc::fromFrameDocument(YSFrameDocument* doc)
{
  return dynamic_cast<YSDoc*>(doc);
}

DVDoc YSDoc::dvDoc() const
{
  return DVDocFromImpl(const_cast<YSDoc*>(this));
}

void YSDoc::setPdDoc(DDDoc doc)
{
  if (doc == pdDoc_)
    return;
  if (pdDoc_)
    nPDDocClose(pdDoc_);
  pdDoc_ = doc;
  pageLabels_.reset();
}

void YSDoc::setWordFinder(DDWordFinder finder)
{
  if (finder == wordFinder_)
    return;
  if (wordFinder_)
    nPDWordFinderDestroy(wordFinder_);
  wordFinder_ = finder;
}

DDWordFinder YSDoc::getWordFinder()
{
  if (!wordFinder_ && pdDoc_)
    wordFinder_ = nPDDocCreateWordFinderUCS(pdDoc_, 0, 4, nullptr);
  return wordFinder_;
}

QString YSDoc::getFilePath() const
{
  if (filePath_.isNull() && pdDoc_)
    const_cast<YSDoc*>(this)->filePath_ = NSStringFromPDDoc(pdDoc_);
  return filePath_;
}

void YSDoc::setFilePath(const QString& path)
{
  // An empty, non-null path marks a document without a file of the user's.
  filePath_ = path.isNull() ? QStringLiteral("") : path;
  watchFile();
}

void YSDoc::watchFile()
{
  delete presenter_;
  presenter_ = nullptr;
  if (filePath_.isEmpty())
    return;
  presenter_ = new QFileSystemWatcher(this);
  presenter_->addPath(filePath_);
  connect(presenter_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    // Moved or deleted behind the application: the next save asks where.
    if (!QFileInfo::exists(path))
      bFilePathChanged_ = true;
  });
}

void YSDoc::setCloud(const CloudItemURL& url, const QList<CloudDrivePathItem>& parentPath)
{
  cloudURL_ = url;
  cloudParentPath_ = parentPath;
}

QString YSDoc::getSavePath() const
{
  if (!savePath_.isEmpty())
    return savePath_;
  if ((bTemp_ || isCloudDrive()) && !fileTitle_.isEmpty())
    return fileTitle_;
  if (!filePath_.isEmpty())
    return filePath_;
  return pdDoc_ ? NSStringFromPDDoc(pdDoc_) : QString();
}

void YSDoc::setFromPath(const QString& path)
{
  if (path.isEmpty())
    return;
  const QFileInfo info(path);
  if (info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
    savePath_ = path;
    return;
  }
  QString base = path;
  if (!info.suffix().isEmpty())
    base.chop(info.suffix().size() + 1);
  savePath_ = base + QStringLiteral(".pdf");
}

bool YSDoc::isInErrorList(int32_t number) const
{
  return std::find(errorList_.begin(), errorList_.end(), number) != errorList_.end();
}

void YSDoc::loadViewerPref()
{
  viewerPrefs_ = _t_SViewerPrefs{};
  if (!pdDoc_)
    return;
  CallInEngineFrame([&] {
    const DabObj root = DabDocGetRoot(DDDocGetDabDoc(pdDoc_));
    if (DabObjGetType(root) != DAB_T_DICT)
      return;
    const DabObj prefs = DabDictGet(root, DUAtomFromString("ViewerPreferences"));
    if (DabObjGetType(prefs) != DAB_T_DICT)
      return;
    const auto flag = [&](const char* key, int16_t& field) {
      const DabObj value = DabDictGet(prefs, DUAtomFromString(key));
      if (DabObjGetType(value) == DAB_T_BOOLEAN)
        field = DabBooleanValue(value) ? 1 : 0;
    };
    flag("CenterWindow", viewerPrefs_.bCenterWindow);
    flag("HideToolbar", viewerPrefs_.bHideToolBar);
    flag("HideMenubar", viewerPrefs_.bHideMenuBar);
    flag("HideWindowUI", viewerPrefs_.bHideWindowUI);
    flag("FitWindow", viewerPrefs_.bFitWindow);
    flag("DisplayDocTitle", viewerPrefs_.bDisplayDocTitle);
    const DabObj mode = DabDictGet(prefs, DUAtomFromString("NonFullScreenPageMode"));
    if (DabObjGetType(mode) != DAB_T_NAME)
      return;
    const QString name = NSStringFromASAtom(DabNameValue(mode));
    const struct {
      const char* name;
      int16_t mode;
    } modes[] = {{"UseNone", DD_PAGE_MODE_USE_NONE},
                 {"UseThumbs", DD_PAGE_MODE_USE_THUMBS},
                 {"UseOutlines", DD_PAGE_MODE_USE_OUTLINES},
                 {"UseOC", DD_PAGE_MODE_USE_OC}};
    for (const auto& m : modes) {
      if (name == QLatin1String(m.name))
        viewerPrefs_.nonFullScreenMode = m.mode;
    }
  });
}

// ---- titles ----

void YSDoc::updateDocumentTitle()
{
  if (!viewerPrefs_.bDisplayDocTitle || !pdDoc_)
    return;
  const QString docTitle = YuGetDocInfoByKey(pdDoc_, "Title");
  if (!docTitle.isEmpty())
    fileTitle_ = docTitle;
}

namespace {
QString securedSuffix()
{
  return QLatin1Char(' ') + LocalizedString::Lookup(QStringLiteral("title_secured_desc"));
}
} // namespace

QString YSDoc::getTabTitle() const
{
  if (fileTitle_.isEmpty())
    const_cast<YSDoc*>(this)->updateDocumentTitle();
  if (fileTitle_.isNull())
    return QString();
  QString title = fileTitle_;
  if (isSecured())
    title += securedSuffix();
  if (modified() || bBlankDoc_)
    title += QStringLiteral(" *");
  return title;
}

QString YSDoc::getTabTitle(DocViewControllerProtocol* controller) const
{
  const auto it = std::find(docViewControllers_.begin(), docViewControllers_.end(), controller);
  if (!controller || docViewControllers_.size() < 2 || it == docViewControllers_.end())
    return getTabTitle();
  if (fileTitle_.isEmpty())
    const_cast<YSDoc*>(this)->updateDocumentTitle();
  QString title = fileTitle_;
  if (isSecured())
    title += securedSuffix();
  title += QStringLiteral(":%1").arg(it - docViewControllers_.begin() + 1);
  if (modified() || bBlankDoc_)
    title += QStringLiteral(" *");
  return title;
}

void YSDoc::updateTitle()
{
  updateDocumentTitle();
  QString base = fileTitle_;
  bool mark = false;
  if (!fileTitle_.isNull()) {
    if (isSecured())
      base += securedSuffix();
    mark = modified() || bBlankDoc_;
  }
  const size_t count = docViewControllers_.size();
  for (size_t i = 0; i < count; ++i) {
    YSFrameController* frame = frameOf(docViewControllers_[i]);
    if (!frame || !frame->frameViewController())
      continue;
    QString title = base;
    if (count > 1)
      title += QStringLiteral(":%1").arg(i + 1);
    if (mark)
      title += QStringLiteral(" *");
    frame->frameViewController()->updateTabTitleWithDoc(this, title);
  }
}

// ---- state ----

bool YSDoc::modified() const
{
  if (!pdDoc_ || YuIsDRPEncrypted(pdDoc_))
    return false;
  if (nPDDocGetFlags(pdDoc_) & DD_DOC_MODIFIED)
    return true;
  DocViewControllerProtocol* controller = activeDocViewController();
  YSDoc* shown = controller ? fromFrameDocument(controller->getActiveDoc()) : nullptr;
  return shown && shown != this ? shown->isModified() : false;
}

bool YSDoc::isModified() const
{
  const bool state = modified();
  if (state != lastModifiedState_) {
    lastModifiedState_ = state;
    const_cast<YSDoc*>(this)->updateTitle();
  }
  return state;
}

bool YSDoc::isSecured() const
{
  if (!pdDoc_)
    return false;
  bool secured = false;
  CallInEngineFrame([&] {
    if (DDDocGetFlags(pdDoc_) & DD_DOC_MODIFIED)
      secured = DDCryptMgrGetIndexByPDFName(DDDocGetNewCryptHandler(pdDoc_)) >= 0;
    else
      secured = DDDocGetSecurityData(pdDoc_) != nullptr;
  });
  return secured;
}

void YSDoc::setShowGrid(bool show)
{
  if (show == showGrid_)
    return;
  showGrid_ = show;
  invalidatePageViews();
}

void YSDoc::setShowLineWeights(bool show)
{
  if (show == showLineWeights_)
    return;
  showLineWeights_ = show;
  invalidatePageViews();
}

// ---- view controllers, windows, page views ----

DocViewControllerProtocol* YSDoc::createDocViewController()
{
  DocViewControllerProtocol* controller = YSMakeDocViewController(this);
  if (controller)
    docViewControllers_.push_back(controller);
  return controller;
}

QList<YSViewController*> YSDoc::docViewControllers() const
{
  QList<YSViewController*> list;
  for (DocViewControllerProtocol* controller : docViewControllers_)
    list.append(controller);
  return list;
}

DocViewControllerProtocol* YSDoc::activeDocViewController() const
{
  if (docViewControllers_.empty())
    return nullptr;
  if (docViewControllers_.size() == 1)
    return docViewControllers_.front();
  DocViewControllerProtocol* best = nullptr;
  qsizetype bestIndex = std::numeric_limits<qsizetype>::max();
  for (DocViewControllerProtocol* controller : docViewControllers_) {
    QWidget* window = windowOf(controller);
    if (!window || !window->isVisible())
      continue;
    const qsizetype index = orderedIndex(window);
    if (!best || index < bestIndex) {
      best = controller;
      bestIndex = index;
    }
  }
  return best ? best : docViewControllers_.front();
}

DocViewControllerProtocol* YSDoc::getDocViewController(QWidget* window) const
{
  if (!window)
    return activeDocViewController();
  for (DocViewControllerProtocol* controller : docViewControllers_) {
    if (windowOf(controller) == window)
      return controller;
  }
  return nullptr;
}

QWidget* YSDoc::activeFrameWindow() const
{
  return windowOf(activeDocViewController());
}

YSFrameController* YSDoc::activeFrameController() const
{
  return frameOf(activeDocViewController());
}

bool YSDoc::hasFrameWindow() const
{
  return std::any_of(docViewControllers_.begin(), docViewControllers_.end(),
                     [](DocViewControllerProtocol* c) { return windowOf(c) != nullptr; });
}

bool YSDoc::hasOtherFrame(QWidget* window) const
{
  if (!window)
    return hasFrameWindow();
  return std::any_of(docViewControllers_.begin(), docViewControllers_.end(),
                     [window](DocViewControllerProtocol* c) {
                       QWidget* own = windowOf(c);
                       return own && own != window;
                     });
}

YSContentViewController* YSDoc::contentViewControllerOf(DocViewControllerProtocol* controller) const
{
  if (!controller)
    return nullptr;
  // The document view hosts the page area; its page views know their pane
  // controller.
  for (YSPageView* view : controller->view()->findChildren<YSPageView*>()) {
    if (view->contentViewController())
      return view->contentViewController();
  }
  return nullptr;
}

YSPageView* YSDoc::getPageView()
{
  DocViewControllerProtocol* controller = activeDocViewController();
  if (!controller)
    return activeView_;
  if (activeView_ && isDescendantOf(activeView_, controller->view()))
    return activeView_;
  YSContentViewController* content = contentViewControllerOf(controller);
  activeView_ = content ? content->pageView() : nullptr;
  return activeView_;
}

YSPageView* YSDoc::getPageView(QWidget* window)
{
  if (!window)
    return getPageView();
  DocViewControllerProtocol* controller = getDocViewController(window);
  if (!controller)
    return nullptr;
  if (activeView_ && isDescendantOf(activeView_, controller->view()))
    return activeView_;
  YSContentViewController* content = contentViewControllerOf(controller);
  return content ? content->pageView() : nullptr;
}

uint64_t YSDoc::getNumPageViews() const
{
  uint64_t count = 0;
  for (DocViewControllerProtocol* controller : docViewControllers_) {
    if (YSContentViewController* content = contentViewControllerOf(controller))
      count += static_cast<uint64_t>(std::max(content->getNumPageViews(), 0));
  }
  return count;
}

YSPageView* YSDoc::getNthPageView(uint64_t index) const
{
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

YSPageView* YSDoc::activeView() const
{
  return activeView_;
}

void YSDoc::onActivateView(YSPageView* view)
{
  YSPageView* previous = activeView_;
  activeView_ = view;
  if (view && previous && view != previous)
    Notify_DVDocActivePageViewDidChange(dvDoc(), DVPageViewFromImpl(view),
                                        DVPageViewFromImpl(previous));
}

void YSDoc::invalidatePageViews()
{
  for (DocViewControllerProtocol* controller : docViewControllers_) {
    if (YSContentViewController* content = contentViewControllerOf(controller))
      content->invalidatePageViews();
  }
}

void YSDoc::removeTabOf(DocViewControllerProtocol* controller)
{
  YSFrameController* frame = frameOf(controller);
  if (!frame || !frame->frameViewController())
    return;
  // The frame finds the tab through the document's controllers: offer it
  // just this one.
  std::vector<DocViewControllerProtocol*> all;
  all.swap(docViewControllers_);
  docViewControllers_ = {controller};
  frame->frameViewController()->hideWithDoc(this);
  docViewControllers_.swap(all);
}

// ---- new windows ----

YSFrameController* YSDoc::showInNewFrame(QWidget* oldWindow, DocViewControllerProtocol* controller)
{
  YSFrameController* frame = YSFrameMgr::shared().createFrame();
  if (!frame)
    return nullptr;
  QWidget* window = frame->window();
  const bool oldFullScreen = windowIsFullScreen(oldWindow);
  if (oldWindow && !oldFullScreen) {
    // The frame manager's corner, the old window's size.
    const QRect own = window->geometry();
    window->setGeometry(QRect(own.topLeft(), oldWindow->size()));
  }
  lockFullScreen(true);
  showInFrame(frame, controller);
  lockFullScreen(false);
  if (oldFullScreen)
    DVWindowBeginFullScreen(DVWindowFromQWidget(window));
  return frame;
}

void YSDoc::newWindow()
{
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
    const bool wasLocked = lockViewHistory(true);
    const DVPageView view = DVPageViewFromImpl(added);
    DVPageViewBeginOperation(view);
    DVPageViewSetLayoutMode(view, layoutMode);
    if (added->contentViewController())
      added->contentViewController()->setRulersVisible(rulers);
    DVPageViewUseDestInfo(view, &dest);
    DVPageViewEndOperation(view);
    added->setFocus(Qt::OtherFocusReason);
    lockViewHistory(wasLocked);
  }
  DVDestInfoDestroy(&dest);
  if (!frame)
    return;
  updateTitle();
  DVAppNotificationEx(DUAtomFromString("WindowNew"), 0, dvDoc());
}

void YSDoc::showInNewWindow(DocViewControllerProtocol* controller, QWidget* oldWindow)
{
  if (std::find(docViewControllers_.begin(), docViewControllers_.end(), controller) ==
      docViewControllers_.end()) {
    newWindow();
    return;
  }
  // Out of its old tab first: a controller shows in one tab at a time.
  removeTabOf(controller);
  if (showInNewFrame(oldWindow ? oldWindow : activeFrameWindow(), controller))
    DVAppNotificationEx(DUAtomFromString("WindowNew"), 0, dvDoc());
}

// ---- showing ----

void YSDoc::show()
{
  YSFrameController* frame = activeFrameController();
  if (!frame) {
    frame = YSFrameMgr::shared().activeFrame();
    if (!frame || (!IsTabMode() && frame->numDocs() > 0))
      frame = YSFrameMgr::shared().createFrame();
  }
  if (frame)
    showInFrame(frame);
}

void YSDoc::showInFrame(YSFrameController* frame, DocViewControllerProtocol* controller)
{
  if (!frame || !frame->frameViewController())
    return;
  QWidget* fullScreenWindow = nullptr;
  if (!bFullScreenLocked_) {
    QWidget* active = activeAppWindow();
    if (windowIsFullScreen(active))
      fullScreenWindow = active;
  }
  DVWindowUpdateAppearance(DVWindowFromQWidget(frame->window()));
  frame->showWindow();
  frame->frameViewController()->showWithDoc(this, controller);
  requestDocumentScripts();
  if (fullScreenWindow && YSGetDocProcs().fullScreen)
    YSGetDocProcs().fullScreen(this, fullScreenWindow);
}

void YSDoc::requestDocumentScripts()
{
  // Once per opening: a second request would run the scripts again.
  if (scriptsRequested_ || !pdDoc_ || docViewControllers_.empty())
    return;
  scriptsRequested_ = true;
  if (YSGetDocProcs().runDocumentScripts)
    YSGetDocProcs().runDocumentScripts(pdDoc_);
}

YSPageLabels* YSDoc::pageLabels()
{
  if (!pageLabels_)
    pageLabels_ = std::make_unique<YSPageLabels>();
  pageLabels_->setPdDoc(pdDoc_);
  return pageLabels_.get();
}

void YSDoc::performOpenAction()
{
  if (!YSGetDocProcs().performAction)
    return;
  YuPerformDocOpenAction(pdDoc_,
                         [this](DDAction action) { YSGetDocProcs().performAction(this, action); });
}

void YSDoc::hide()
{
  std::vector<DocViewControllerProtocol*> controllers;
  controllers.swap(docViewControllers_);
  for (DocViewControllerProtocol* controller : controllers) {
    YSFrameController* frame = frameOf(controller);
    if (!frame || !frame->frameViewController())
      continue;
    removeTabOf(controller);
    if (frame->frameViewController()->numDocs() == 0 && YSFrameMgr::shared().windows().size() >= 2)
      frame->window()->close();
  }
  for (DocViewControllerProtocol* controller : controllers)
    delete controller;
  activeView_ = nullptr;
}

void YSDoc::activate()
{
  Notify_DVDocDidActivate(dvDoc());
  if (bFullScreenLocked_)
    return;
  QWidget* active = activeAppWindow();
  if (windowIsFullScreen(active) && YSGetDocProcs().fullScreen)
    YSGetDocProcs().fullScreen(this, active);
}

void YSDoc::deactivate()
{
  DVDocClearSelection(dvDoc(), 1);
  Notify_DVDocDidDeactivate(dvDoc());
}

bool YSDoc::restoreView()
{
  return YSGetDocProcs().restoreView ? YSGetDocProcs().restoreView(this) : false;
}
