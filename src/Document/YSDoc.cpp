/*
 * Builds and takes down an open document's core state: engine document, word finder, paths,
 * titles, viewer preferences and modified state. Requests about views pass to windows_, which the
 * constructor guarantees is not null. A title moves from the document information into fileTitle_,
 * and from there to the tabs with its secured and modified marks. isModified() compares with the
 * last known state and refreshes those tabs on a change. Viewer preferences must be loaded or set
 * before the information title can be used, because bDisplayDocTitle starts at 0.
 */
#include "Document/YSDoc.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSPageLabels.h"
#include "Common/YSTimerSource.h"
#include "Common/YuPDAction.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewText.h"
#include "DVAPI/DVWindow.h"
#include "DVAPI/DVWindowHandle.h"
#include "DocInfo/YDocFontsGathering.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocWindows.h"
#include "Document/YSDocumentController.h"
#include "History/YSDocUndoList.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/notify.h>

#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>

DVWindow YSDoc::activeAppWindow()
{
  return YSDocWindowHooks::activeAppWindow();
}

bool YSDoc::windowIsFullScreen(DVWindow window)
{
  return window && DVWindowDoingFullScreen(window) != 0;
}

YSDoc::YSDoc() : undos_(std::make_unique<YSDocUndoList>())
{
  windows_ = YSDocWindowHooks::makeWindows(this);
  // Without a presenter the plain base object stands in, so the methods below can use windows_
  // without a null check.
  if (!windows_)
    windows_ = std::make_unique<YSDocWindows>();
}

YSDoc::~YSDoc()
{
  stopRecordingViewHistory();
  // Undo records may hold engine objects of the document: they go first.
  undos_.reset();
  // The word finder was made from the engine document, so it is destroyed before that document
  // closes.
  setWordFinder(nullptr);
  setPdDoc(nullptr);
  // The views go last; while they do, the document answers as one without
  // windows.
  windows_ = std::make_unique<YSDocWindows>();
}

YSDoc* YSDoc::fromDVDoc(DVDoc doc)
{
  // The handle may belong to another DVDocImpl class; the dynamic cast then gives null.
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
  // Setting the held document again must not close it, as it would stay in use.
  if (doc == pdDoc_)
    return;
  if (pdDoc_) {
    // A fonts gathering still reading the document ends first.
    YDocFontsGathering::waitForDocument(pdDoc_);
    nPDDocClose(pdDoc_);
  }
  pdDoc_ = doc;
  // The labels describe the old document; pageLabels() makes new ones on the next request.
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
  // Created on first request and kept. Without an engine document the answer is null and a later
  // call tries again.
  if (!wordFinder_ && pdDoc_)
    wordFinder_ = nPDDocCreateWordFinderUCS(pdDoc_, 0, 4, nullptr);
  return wordFinder_;
}

void YSDoc::showCaret(bool show)
{
  // Showing is refused during a text selection, but hiding is not.
  if (show == bShowCaret_ || (show && getSelectionType() == DUAtomFromString("Text")))
    return;
  // The state is recorded even when there is no page view to draw the caret in.
  bShowCaret_ = show;
  DVPageView view = DVDocGetPageView(DVDocFromImpl(this));
  if (!view)
    return;
  if (show)
    DVPageViewResetCaretPos(view);
  DVPageViewShowCaret(view, show);
}

QString YSDoc::getFilePath() const
{
  // Null means the path was never set, so the engine's path is fetched and kept. An empty path is
  // a real answer and is returned as it is.
  if (filePath_.isNull() && pdDoc_)
    const_cast<YSDoc*>(this)->filePath_ = NSStringFromPDDoc(pdDoc_);
  return filePath_;
}

const YSAttachTarget& YSDoc::getAttachTarget()
{
  if (attachTarget_.strPathContainerDoc.isEmpty())
    attachTarget_.strPathContainerDoc = getFilePath();
  return attachTarget_;
}

void YSDoc::setFilePath(const QString& path)
{
  // An empty, non-null path marks a document without a file of the user's.
  filePath_ = path.isNull() ? QStringLiteral("") : path;
  watchFile();
}

void YSDoc::watchFile()
{
  // One watcher serves one path, so each path change replaces it; an empty path leaves none.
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
  // An explicit save path wins. A temporary or cloud document then proposes its title, because its
  // local file is not the user's own. Others give their file path, and the engine's path is the
  // last resort.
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
  // The comparison ignores case, so "scan.PDF" is kept unchanged.
  if (info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
    savePath_ = path;
    return;
  }
  QString base = path;
  // Only the last suffix is replaced, with its dot: "report.docx" loses 4 + 1 characters and
  // becomes "report.pdf", while "a.tar.gz" becomes "a.tar.pdf". A name without a suffix just gains
  // ".pdf".
  if (!info.suffix().isEmpty())
    base.chop(info.suffix().size() + 1);
  savePath_ = base + QStringLiteral(".pdf");
}

bool YSDoc::isInErrorList(int32_t number) const
{
  return std::find(errorList_.begin(), errorList_.end(), number) != errorList_.end();
}

namespace {

// Runs read with the catalog's "ViewerPreferences" dictionary, inside an
// engine frame; nothing without one.
template <typename Read> void readViewerPrefs(DDDoc doc, Read read)
{
  if (!doc)
    return;
  CallInEngineFrame([&] {
    const DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
    if (DabObjGetType(root) != DAB_T_DICT)
      return;
    const DabObj prefs = DabDictGet(root, DUAtomFromString("ViewerPreferences"));
    if (DabObjGetType(prefs) == DAB_T_DICT)
      read(prefs);
  });
}

void readFlag(DabObj prefs, const char* key, int16_t& field)
{
  const DabObj value = DabDictGet(prefs, DUAtomFromString(key));
  // An absent or non-boolean entry leaves the field alone. Loading relies on this to keep
  // defaults, and updateViewerPref() to keep the current value.
  if (DabObjGetType(value) == DAB_T_BOOLEAN)
    field = DabBooleanValue(value) ? 1 : 0;
}

} // namespace

void YSDoc::updateViewerPref()
{
  readViewerPrefs(pdDoc_, [&](DabObj prefs) {
    readFlag(prefs, "DisplayDocTitle", viewerPrefs_.bDisplayDocTitle);
  });
}

void YSDoc::loadViewerPref()
{
  // Reset first, so that values read earlier do not survive where the catalog has no entry.
  viewerPrefs_ = _t_SViewerPrefs{};
  readViewerPrefs(pdDoc_, [&](DabObj prefs) {
    const auto flag = [&](const char* key, int16_t& field) { readFlag(prefs, key, field); };
    flag("CenterWindow", viewerPrefs_.bCenterWindow);
    flag("HideToolbar", viewerPrefs_.bHideToolBar);
    flag("HideMenubar", viewerPrefs_.bHideMenuBar);
    flag("HideWindowUI", viewerPrefs_.bHideWindowUI);
    flag("FitWindow", viewerPrefs_.bFitWindow);
    flag("DisplayDocTitle", viewerPrefs_.bDisplayDocTitle);
    const DabObj mode = DabDictGet(prefs, DUAtomFromString("NonFullScreenPageMode"));
    // This leaves only the callback: the flags read above stay, and the page mode keeps its
    // default, as it does for an unlisted name.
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
  // fileTitle_ is replaced only when the preference asks for it and the information holds a
  // non-empty title; otherwise the existing title remains.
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
  const int index = windows_->indexOfDocViewController(controller);
  // Numbering applies only to a known controller among two or more; the rest get the plain title.
  if (!controller || windows_->numDocViewControllers() < 2 || index < 0)
    return getTabTitle();
  if (fileTitle_.isEmpty())
    const_cast<YSDoc*>(this)->updateDocumentTitle();
  QString title = fileTitle_;
  if (isSecured())
    title += securedSuffix();
  // The index is zero-based and the label starts at 1: the second view of a modified "Plan" reads
  // "Plan:2 *". A secured suffix comes before the number.
  title += QStringLiteral(":%1").arg(index + 1);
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
    // The mark travels apart from the text, so the window side can put a view number between them.
    // A null title gets neither suffix nor mark.
    mark = modified() || bBlankDoc_;
  }
  windows_->updateTabTitles(base, mark);
}

// ---- state ----

bool YSDoc::modified() const
{
  // A document with this encryption counts as unmodified whatever its engine flags say.
  if (!pdDoc_ || YuIsDRPEncrypted(pdDoc_))
    return false;
  if (nPDDocGetFlags(pdDoc_) & DD_DOC_MODIFIED)
    return true;
  YSDoc* shown = fromFrameDocument(windows_->shownDocument());
  // The windows may be showing another document, whose changes then count too. Leaving out this
  // one prevents endless recursion, since isModified() calls modified().
  return shown && shown != this ? shown->isModified() : false;
}

bool YSDoc::isModified() const
{
  const bool state = modified();
  if (state != lastModifiedState_) {
    // Stored before the titles are rebuilt, so a nested isModified() call finds no change and does
    // not start another rebuild.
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
    // With unsaved changes the new crypt handler decides, and an index of 0 or more means secured.
    // Otherwise the presence of security data decides.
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
  // Page images are dropped before the redraw, a step the grid setting does not need.
  windows_->clearPageImages();
  invalidatePageViews();
}

// ---- the window side ----

DocViewControllerProtocol* YSDoc::createDocViewController()
{
  return windows_->createDocViewController();
}

QList<YSViewController*> YSDoc::docViewControllers() const
{
  return windows_->docViewControllers();
}

bool YSDoc::hasFrameWindow() const
{
  return windows_->hasFrameWindow();
}

DVWindow YSDoc::frameWindowHandle() const
{
  return windows_->frameWindow();
}

void YSDoc::onActivateView(YSPageView* view)
{
  windows_->onActivateView(view);
}

void YSDoc::invalidatePageViews()
{
  windows_->invalidatePageViews();
}

void YSDoc::show()
{
  windows_->show();
}

void YSDoc::hide()
{
  windows_->hide();
}

void YSDoc::activate()
{
  windows_->activate();
  // Recording starts after the windows are active, and its first sample is requested at once.
  startRecordingViewHistory(true);
}

void YSDoc::deactivate()
{
  windows_->deactivate();
  stopRecordingViewHistory();
}

void YSDoc::requestDocumentScripts()
{
  // Once per opening: a second request would run the scripts again.
  if (scriptsRequested_ || !pdDoc_ || windows_->numDocViewControllers() == 0)
    return;
  // Set before the scripts run, so a request made by a script does not start them again. The early
  // return above leaves it unset, so a document without views can still ask later.
  scriptsRequested_ = true;
  YSDocHooks::runDocumentScripts(pdDoc_);
}

YSPageLabels* YSDoc::pageLabels()
{
  // The document owns the labels, and setPdDoc() deletes them when the engine document changes, so
  // callers should not keep the pointer.
  if (!pageLabels_)
    pageLabels_ = std::make_unique<YSPageLabels>();
  pageLabels_->setPdDoc(pdDoc_);
  return pageLabels_.get();
}

void YSDoc::performOpenAction()
{
  // The hook is optional; without it the open action is not even looked up.
  if (!YSDocHooks::performAction)
    return;
  YuPerformDocOpenAction(pdDoc_,
                         [this](DDAction action) { YSDocHooks::performAction(this, action); });
}
