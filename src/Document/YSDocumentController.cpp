#include "Document/YSDocumentController.h"

#include "Common/CanonicalPath.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/YSDocPassword.h"
#include "Dialog/YSPasswordPrompt.h"
#include "DocInfo/YEngineDocAccess.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Notification/YSDocChanges.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameMgr.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace {

QString pathOfUrl(const QUrl& url)
{
  return url.isLocalFile() ? url.toLocalFile() : url.path();
}

void addRecent(const QString& path, bool addFolder)
{
  if (YSGetDocProcs().addRecentFile)
    YSGetDocProcs().addRecentFile(path, addFolder);
}

} // namespace

void YSDocumentController::observeDocuments()
{
  static YSDocChangeSubscription changes =
      YSDocChanges::observe(nullptr, [](const YSDocChange& change) {
        if (change.flags & kYSDocWillClose) {
          YSDocPassword::shared().removePassword(change.doc);
          return;
        }
        YSDoc* doc = YSDoc::fromDVDoc(DVDocFromDDDoc(change.doc));
        if (!doc)
          return;
        if (change.flags & kYSDocWillSave)
          doc->pdDocWillSave();
        else if (change.flags & kYSDocDidSave)
          doc->pdDocDidSave();
      });
}

YSDocumentController& YSDocumentController::shared()
{
  static YSDocumentController* instance = new YSDocumentController;
  return *instance;
}

void YSDocumentController::install()
{
  YSDocumentController& controller = shared();
  DVInstallDocumentRegistry(&controller);
  DVInstallDocModel(&controller);
  YSInstallFrameDocumentRegistry(&controller);
  observeDocuments();
  YSSetPasswordStoreProc(&OVDocAddPassword);
  DVSetAuthPasswordStoreProc(&OVDocAddPassword);
  // Document properties read what the viewer shows of an engine document.
  YEngineDocAccess::setViewerLookup([](DDDoc pdDoc, QString* filePath, bool* readOnly) {
    const YSDoc* doc = shared().documentFor(pdDoc);
    if (!doc)
      return false;
    if (filePath)
      *filePath = doc->getFilePath();
    if (readOnly)
      *readOnly = doc->isReadOnly();
    return true;
  });
}

void YSDocumentController::uninstall()
{
  YSDocumentController& controller = shared();
  if (DVCurrentDocumentRegistry() == &controller)
    DVInstallDocumentRegistry(nullptr);
  if (DVCurrentDocModel() == &controller)
    DVInstallDocModel(nullptr);
  if (YSCurrentFrameDocumentRegistry() == &controller)
    YSInstallFrameDocumentRegistry(nullptr);
  YSSetPasswordStoreProc(nullptr);
  DVSetAuthPasswordStoreProc(nullptr);
  YEngineDocAccess::setViewerLookup({});
}

// ---- lookups ----

YSDoc* YSDocumentController::document(int64_t index) const
{
  return index >= 0 && index < documents_.size() ? documents_.at(index) : nullptr;
}

YSDoc* YSDocumentController::documentBy(const QString& path) const
{
  const QString wanted = YuCanonicalPath(path);
  if (wanted.isEmpty())
    return nullptr;
  for (YSDoc* doc : documents_) {
    const QString own = doc->getFilePath();
    if (!own.isEmpty() && YuCanonicalPath(own) == wanted)
      return doc;
  }
  return nullptr;
}

YSDoc* YSDocumentController::documentWith(const QUrl& url) const
{
  return documentBy(pathOfUrl(url));
}

YSDoc* YSDocumentController::documentFor(DDDoc pdDoc) const
{
  if (!pdDoc)
    return nullptr;
  for (YSDoc* doc : documents_) {
    if (doc->getPDDoc() == pdDoc)
      return doc;
  }
  return nullptr;
}

YSDoc* YSDocumentController::cloudDocumentWith(const CloudItemURL& url) const
{
  if (url.isEmpty())
    return nullptr;
  for (YSDoc* doc : documents_) {
    if (doc->cloudURL() == url)
      return doc;
  }
  return nullptr;
}

YSDoc* YSDocumentController::currentDoc() const
{
  YSFrameController* frame = YSFrameMgr::shared().activeFrame();
  return frame ? YSDoc::fromFrameDocument(frame->getCurrentDocument()) : nullptr;
}

YSDoc* YSDocumentController::getDocument() const
{
  YSFrameController* frame = YSFrameMgr::shared().activeFrame();
  return frame ? YSDoc::fromFrameDocument(frame->getDocument()) : nullptr;
}

// ---- the list ----

void YSDocumentController::addWithDoc(YSDoc* doc)
{
  if (doc && !documents_.contains(doc))
    documents_.append(doc);
}

void YSDocumentController::removeWithDoc(YSDoc* doc)
{
  documents_.removeOne(doc);
}

// ---- open and activate ----

YSDoc* YSDocumentController::openDocumentWithContentsOf(const QUrl& url)
{
  if (YSDoc* open = documentWith(url)) {
    open->show();
    addRecent(pathOfUrl(url), true);
    return open;
  }
  YSDoc* doc = YSDoc::openDocument(url);
  addWithDoc(doc);
  return doc;
}

DVDoc YSDocumentController::activateDocumentWithPath(const QString& path, bool addRecentFile)
{
  YSDoc* doc = documentBy(path);
  if (!doc)
    return nullptr;
  if (addRecentFile)
    addRecent(path, false);
  doc->show();
  return doc->dvDoc();
}

DVDoc YSDocumentController::activateDocumentWithPdDoc(DDDoc pdDoc, bool addRecentFile)
{
  YSDoc* doc = documentFor(pdDoc);
  if (!doc)
    return nullptr;
  if (addRecentFile && !doc->getFilePath().isEmpty())
    addRecent(doc->getFilePath(), true);
  doc->show();
  return doc->dvDoc();
}

DVDoc YSDocumentController::openFromFile(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                                         _t_DVDocOpenParams*, const char*, DDAuthProcEx authProc,
                                         void* authClientData)
{
  YSDoc* doc = YSDoc::openFromFile(path, fileSys, tempTitle, authProc, authClientData);
  return doc ? doc->dvDoc() : nullptr;
}

DVDoc YSDocumentController::openFromPDDoc(DDDoc pdDoc, DUText tempTitle, _t_DVDocOpenParams*,
                                          const char*)
{
  YSDoc* doc = YSDoc::openFromPDDoc(pdDoc, tempTitle);
  return doc ? doc->dvDoc() : nullptr;
}

void YSDocumentController::addWithDoc(DVDoc doc)
{
  addWithDoc(YSDoc::fromDVDoc(doc));
}

// ---- close ----

bool YSDocumentController::closeWithDocument(YSDoc* doc, bool noSave)
{
  if (!doc)
    return false;
  if (!doc->close(noSave))
    return false;
  removeWithDoc(doc);
  return true;
}

bool YSDocumentController::closeWithDocument(DVDoc doc, bool noSave)
{
  return closeWithDocument(YSDoc::fromDVDoc(doc), noSave);
}

bool YSDocumentController::closeWithDocViewController(YSDoc* doc,
                                                      DocViewControllerProtocol* controller)
{
  if (!doc || !controller)
    return false;
  if (!doc->closeDocViewController(controller))
    return false;
  if (!doc->hasFrameWindow())
    removeWithDoc(doc);
  return true;
}

void YSDocumentController::closeWithDocViewController(DocViewControllerProtocol* controller)
{
  if (controller)
    closeWithDocViewController(YSDoc::fromFrameDocument(controller->getDoc()), controller);
}

bool YSDocumentController::closeDocument()
{
  YSDoc* doc = getDocument();
  return doc ? closeWithDocument(doc) : false;
}

bool YSDocumentController::closeAll()
{
  while (!documents_.isEmpty()) {
    YSDoc* first = documents_.first();
    if (!first->close(false))
      return false;
    removeWithDoc(first);
  }
  return true;
}

// ---- viewer registry ----

DVDoc YSDocumentController::currentDocument() const
{
  YSDoc* doc = currentDoc();
  return doc ? doc->dvDoc() : nullptr;
}

int32_t YSDocumentController::numDocs() const
{
  return static_cast<int32_t>(documents_.size());
}

DVDoc YSDocumentController::documentAt(int32_t index) const
{
  YSDoc* doc = document(index);
  return doc ? doc->dvDoc() : nullptr;
}

QString YSDocumentController::filePath(DVDoc doc) const
{
  return doc ? DVDocToImpl(doc)->filePath() : QString();
}

bool YSDocumentController::checkDocCount(bool alert)
{
  return YSDoc::CheckDocCount(alert);
}

void YSDocumentController::removeDocument(YSFrameDocument* document)
{
  removeWithDoc(YSDoc::fromFrameDocument(document));
}
