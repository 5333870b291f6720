/*
 * Keeps the list of open documents and carries out opening, activating and closing on it.
 * openDocumentAt looks for the file among the listed documents first and shows a match; otherwise
 * YSDoc does the opening. Closing asks the document first and drops it from the list only after it
 * agreed. The DVDoc overloads translate handles and forward to the YSDoc methods or to YSDoc
 * itself. install must run before other layers can reach the controller through their registries
 * and hooks.
 */
#include "Document/YSDocumentController.h"

#include "Common/CanonicalPath.h"
#include "Common/StringConv.h"
#include "DVAPI/DVCrypt.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/YSDocPassword.h"
#include "DocInfo/YDocPropDocument.h"
#include "DocInfo/YEngineDocAccess.h"
#include "Document/YSCloudDrive.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocWindows.h"
#include "Notification/YSDocChanges.h"
#include "PDF/NoThrow.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace {

// A URL that is not a local file is reduced to its path part, so scheme and host play no role in
// later lookups.
QString pathOfUrl(const QUrl& url)
{
  return url.isLocalFile() ? url.toLocalFile() : url.path();
}

void addRecent(const QString& path, bool addFolder)
{
  YSDocHooks::addRecentFile(path, addFolder);
}

// A found document is shown; asked to, its file (with its folder) goes to
// the recent lists when it has one.
YSDoc* showFound(YSDoc* doc, bool addRecentFile)
{
  if (!doc)
    return nullptr;
  if (addRecentFile && !doc->getFilePath().isEmpty())
    addRecent(doc->getFilePath(), true);
  doc->show();
  return doc;
}

} // namespace

void YSDocumentController::observeDocuments()
{
  // The static subscription is made once, so a repeated call adds no second observer.
  static YSDocChangeSubscription changes =
      YSDocChanges::observe(nullptr, [](const YSDocChange& change) {
        // Handled before the viewer document is looked up, so the password is dropped even for an
        // engine document that no YSDoc shows.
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
  // Allocated and never deleted, so code running during process exit can still reach it.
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
  DVSetAuthPasswordStoreProc(&OVDocAddPassword);
  // Document properties read what the viewer shows of an engine document.
  YEngineDocAccess::viewerLookup.install([](DDDoc pdDoc, QString* filePath, bool* readOnly) {
    // False means no listed document shows this engine document, and the outputs are then left
    // untouched. Either output pointer may be null.
    const YSDoc* doc = shared().documentFor(pdDoc);
    if (!doc)
      return false;
    if (filePath)
      *filePath = doc->getFilePath();
    if (readOnly)
      *readOnly = doc->isReadOnly();
    return true;
  });
  // The properties dialog shows a cloud document's item and drive.
  YDocPropHooks::cloudURL.install([](DVDoc dvDoc) {
    const YSDoc* doc = YSDoc::fromDVDoc(dvDoc);
    // An empty item URL tells the dialog that the document is not from a cloud drive.
    return doc && doc->isCloudDrive() ? doc->cloudURL() : CloudItemURL();
  });
  YDocPropHooks::cloudName.install([](const CloudItemURL& item) {
    YSCloudDrive* drive = YSGetCloudDrive();
    return drive ? drive->driveName(item) : QString();
  });
}

// Each registry slot is emptied only while it still holds this controller, so one installed later
// by someone else survives. The password procedure and the hooks are cleared unconditionally. The
// change subscription and the document list stay as they are.
void YSDocumentController::uninstall()
{
  YSDocumentController& controller = shared();
  if (DVCurrentDocumentRegistry() == &controller)
    DVInstallDocumentRegistry(nullptr);
  if (DVCurrentDocModel() == &controller)
    DVInstallDocModel(nullptr);
  if (YSCurrentFrameDocumentRegistry() == &controller)
    YSInstallFrameDocumentRegistry(nullptr);
  DVSetAuthPasswordStoreProc(nullptr);
  YEngineDocAccess::viewerLookup.take();
  YDocPropHooks::cloudURL.take();
  YDocPropHooks::cloudName.take();
}

// ---- lookups ----

YSDoc* YSDocumentController::document(int64_t index) const
{
  // With three documents, 0 to 2 are valid; a negative index or 3 gives null.
  return index >= 0 && index < documents_.size() ? documents_.at(index) : nullptr;
}

YSDoc* YSDocumentController::documentBy(const QString& path) const
{
  // Compared canonically: a file opened again through a link or another
  // Unicode form must not become a second document saving over the first.
  const QString wanted = YuCanonicalPath(path);
  // Without this check an empty result would equal that of a listed document whose path also has
  // no canonical form.
  if (wanted.isEmpty())
    return nullptr;
  for (YSDoc* doc : documents_) {
    const QString own = doc->getFilePath();
    // The document's path is read and made canonical at each lookup, so a document saved under a
    // new name is found by its current path.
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
  // A null handle must not match a listed document that has no engine document.
  if (!pdDoc)
    return nullptr;
  for (YSDoc* doc : documents_) {
    if (doc->getPDDoc() == pdDoc)
      return doc;
  }
  return nullptr;
}

// An item that is already open is shown and recorded without a new download, so fileSize matters
// only on the second route.
bool YSDocumentController::openDocumentWithCloudURL(const CloudItemURL& url,
                                                    const QList<CloudDrivePathItem>& parentPath,
                                                    qint64 fileSize)
{
  if (YSDoc* doc = cloudDocumentWith(url)) {
    doc->show();
    YSDocHooks::addRecentCloudFile(url, doc->getFilePath(), parentPath);
    return true;
  }
  return YSDoc::openDocumentFromCloud(url, parentPath, fileSize);
}

YSDoc* YSDocumentController::cloudDocumentWith(const CloudItemURL& url) const
{
  // An empty URL would otherwise match the first document whose own cloud URL is empty.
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
  YSFrameDocument* current = YSDocWindowHooks::currentDocument();
  return current ? YSDoc::fromFrameDocument(current) : nullptr;
}

YSDoc* YSDocumentController::getDocument() const
{
  YSFrameDocument* front = YSDocWindowHooks::frontDocument();
  return front ? YSDoc::fromFrameDocument(front) : nullptr;
}

// ---- the list ----

void YSDocumentController::addWithDoc(YSDoc* doc)
{
  // Listing a document once is what lets removeWithDoc stop at the first occurrence.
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
  // The path is converted here, at the edge, once.
  DUPathName path = ASPathNameFromString(pathOfUrl(url));
  if (!path)
    return nullptr;
  YSDoc* doc = openDocumentAt(path, DUGetDefaultFileSys());
  // The path was made here and is released here, after the open has finished with it.
  nASFileSysReleasePath(nullptr, path);
  return doc;
}

YSDoc* YSDocumentController::openDocumentAt(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                                            DDAuthProcEx authProc, void* authClientData)
{
  const QString file = path ? NSStringFromASPath(fileSys, path) : QString();
  if (file.isEmpty())
    return nullptr;
  // Looked up before the count is checked, so a file that is already open can be shown even when
  // no further document is allowed.
  if (YSDoc* open = documentBy(file)) {
    open->show();
    addRecent(file, true);
    return open;
  }
  if (!YSDoc::CheckDocCount(true))
    return nullptr;
  // Registered by the open itself, unless the caller locked showing.
  return YSDoc::openFromFile(path, fileSys, tempTitle, authProc, authClientData);
}

// The open parameters and the parameter string are not used.
DVDoc YSDocumentController::openDocument(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                                         _t_DVDocOpenParams*, const char*)
{
  YSDoc* doc = openDocumentAt(path, fileSys, tempTitle);
  return doc ? doc->dvDoc() : nullptr;
}

DVDoc YSDocumentController::activateDocumentWithPath(const QString& path, bool addRecentFile)
{
  YSDoc* doc = documentBy(path);
  if (!doc)
    return nullptr;
  // Records the path as the caller spelled it and without its folder, whereas showFound records
  // the document's own path together with the folder.
  if (addRecentFile)
    addRecent(path, false);
  doc->show();
  return doc->dvDoc();
}

DVDoc YSDocumentController::activateDocumentWithPdDoc(DDDoc pdDoc, bool addRecentFile)
{
  YSDoc* doc = showFound(documentFor(pdDoc), addRecentFile);
  return doc ? doc->dvDoc() : nullptr;
}

YSDoc* YSDocumentController::activateCloudDocumentWith(const CloudItemURL& url, bool addRecentFile)
{
  return showFound(cloudDocumentWith(url), addRecentFile);
}

// Goes straight to YSDoc: no search for an open document of the same file and no count check
// happens here, unlike in openDocumentAt.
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

bool YSDocumentController::openDocumentWithRecentItem(const YSRecentDocItem& item)
{
  return YSDoc::openRecentDocument(item);
}

// ---- close ----

bool YSDocumentController::closeWithDocument(YSDoc* doc, bool noSave)
{
  if (!doc)
    return false;
  if (!doc->close(noSave))
    return false;
  // Only the pointer value is compared, so this step does not need the document object to exist
  // after close.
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
  // Closing one of several tabs keeps the document listed; it leaves the list once it reports no
  // frame window.
  if (!doc->hasFrameWindow())
    removeWithDoc(doc);
  return true;
}

void YSDocumentController::closeWithDocViewController(DocViewControllerProtocol* controller)
{
  if (!controller)
    return;
  for (YSDoc* doc : documents_) {
    if (doc->windows()->indexOfDocViewController(controller) >= 0) {
      closeWithDocViewController(doc, controller);
      // Returns at once because the call above may have changed the list this loop walks.
      return;
    }
  }
}

// Acts on the selected tab's own document, so for a portfolio tab that is the portfolio and not
// the member being shown.
bool YSDocumentController::closeDocument()
{
  YSDoc* doc = getDocument();
  return doc ? closeWithDocument(doc) : false;
}

bool YSDocumentController::closeAll()
{
  // The first entry is read afresh each round because closing can alter the list, and the explicit
  // removal makes every successful round shorten it. After a refusal the documents already closed
  // stay closed, and the rest remain listed.
  while (!documents_.isEmpty()) {
    YSDoc* first = documents_.first();
    if (!first->close(false))
      return false;
    removeWithDoc(first);
  }
  return true;
}

// ---- viewer registry ----

namespace {

YSDocumentController::PackageQueryProc gPackageDocOf = nullptr;
YSDocumentController::PackageQueryProc gHostingPackageOf = nullptr;

} // namespace

// Both procedures are replaced together and are shared by the whole process, not held by the
// controller.
void YSDocumentController::setPackageProcs(PackageQueryProc packageDocOf,
                                           PackageQueryProc hostingPackageOf)
{
  gPackageDocOf = packageDocOf;
  gHostingPackageOf = hostingPackageOf;
}

DVDoc YSDocumentController::packageDocOf(DVDoc doc) const
{
  // The installed procedure is never called with a null document.
  return gPackageDocOf && doc ? gPackageDocOf(doc) : nullptr;
}

DVDoc YSDocumentController::hostingPackageOf(DVDoc doc) const
{
  return gHostingPackageOf && doc ? gHostingPackageOf(doc) : nullptr;
}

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

// Asks the document handle directly, so the path is also available for a document that is not in
// the list.
QString YSDocumentController::filePath(DVDoc doc) const
{
  return doc ? DVDocToImpl(doc)->filePath() : QString();
}

bool YSDocumentController::checkDocCount(bool alert)
{
  return YSDoc::CheckDocCount(alert);
}

// Takes the document off the list without closing it.
void YSDocumentController::removeDocument(YSFrameDocument* document)
{
  removeWithDoc(YSDoc::fromFrameDocument(document));
}
