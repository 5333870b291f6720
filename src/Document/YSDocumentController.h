// The one registry of open documents, in opening order, with every lookup
// and the entry points that open, activate and close documents. It is the
// viewer layer's registry and document model and the frame's registry.
#pragma once

#include "DVAPI/DVDocModel.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "Document/YSDoc.h"
#include "Document/YSFrameDocument.h"

#include <QList>

#include <cstdint>

class QString;
struct YSRecentDocItem;
class QUrl;

class YSDocumentController final : public DVDocumentRegistry,
                                   public DVDocModel,
                                   public YSFrameDocumentRegistry {
public:
  // Made on first use; never destroyed.
  static YSDocumentController& shared();
  // Installs the shared controller as the viewer layer's registry and
  // document model and as the frame's registry, and sends accepted
  // passwords to the password store. Start-up calls it once.
  static void install();
  // Undoes install (tests).
  static void uninstall();
  // The model's observers of the change signal, kept for the process:
  // documents keep their undo records across saves, and the password store
  // forgets a document that closes. install calls it; once is enough.
  static void observeDocuments();

  const QList<YSDoc*>& documents() const { return documents_; }

  // Lookups: the first match in opening order, or null.
  YSDoc* document(int64_t index) const;
  // The same file, however its path is spelled (links, "." and ".."
  // parts); documents without a path never match.
  YSDoc* documentBy(const QString& path) const;
  YSDoc* documentWith(const QUrl& url) const;
  YSDoc* documentFor(DDDoc pdDoc) const;
  YSDoc* cloudDocumentWith(const CloudItemURL& url) const;
  // The active document of the front frame (a portfolio tab's member).
  YSDoc* currentDoc() const;
  // The front frame's selected tab's own document.
  YSDoc* getDocument() const;

  // Appends unless listed; removes the first occurrence.
  void addWithDoc(YSDoc* doc);
  void removeWithDoc(YSDoc* doc);

  // Shows the open document of the file (recording it in the recent
  // lists) or opens it.
  YSDoc* openDocumentWithContentsOf(const QUrl& url) override;
  // Shows the open document of that cloud item, recording its local copy
  // (with its folder) when asked; null when the item is not open.
  YSDoc* activateCloudDocumentWith(const CloudItemURL& url, bool addRecentFile);
  // The one open route of a file, whatever asked: the open document of
  // that file is shown and recorded in the recent files; otherwise the
  // limit is checked and the new document registered once.
  YSDoc* openDocumentAt(DUPathName path, DUFileSys fileSys, DUText tempTitle = nullptr,
                        DDAuthProcEx authProc = nullptr, void* authClientData = nullptr);
  // Shows the open document of the cloud item (recording it in the recent
  // files) or downloads and opens it; false only when that failed.
  bool openDocumentWithCloudURL(const CloudItemURL& url,
                                const QList<CloudDrivePathItem>& parentPath, qint64 fileSize);

  // Opens or shows the recent entry (YSDoc::openRecentDocument).
  bool openDocumentWithRecentItem(const YSRecentDocItem& item);

  // False when the document refused to close; the list is then unchanged.
  bool closeWithDocument(YSDoc* doc, bool noSave = false);
  bool closeWithDocViewController(YSDoc* doc, DocViewControllerProtocol* controller);
  bool closeDocument();
  // Oldest first; stops at the first refusal.
  bool closeAll();

  // DVDocumentRegistry.
  DVDoc currentDocument() const override;
  int32_t numDocs() const override;
  DVDoc documentAt(int32_t index) const override;
  QString filePath(DVDoc doc) const override;
  DVDoc packageDocOf(DVDoc doc) const override;
  DVDoc hostingPackageOf(DVDoc doc) const override;
  // The portfolio model answers the two above once start-up installs it;
  // without it no document is hosted. Null uninstalls.
  using PackageQueryProc = DVDoc (*)(DVDoc doc);
  static void setPackageProcs(PackageQueryProc packageDocOf, PackageQueryProc hostingPackageOf);

  // DVDocModel.
  DVDoc openDocument(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                     _t_DVDocOpenParams* params, const char* paramString) override;
  DVDoc activateDocumentWithPath(const QString& path, bool addRecent) override;
  DVDoc activateDocumentWithPdDoc(DDDoc pdDoc, bool addRecent) override;
  DVDoc openFromFile(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                     _t_DVDocOpenParams* params, const char* paramString, DDAuthProcEx authProc,
                     void* authClientData) override;
  DVDoc openFromPDDoc(DDDoc pdDoc, DUText tempTitle, _t_DVDocOpenParams* params,
                      const char* paramString) override;
  void addWithDoc(DVDoc doc) override;
  bool closeWithDocument(DVDoc doc, bool noSave) override;

  // YSFrameDocumentRegistry.
  bool checkDocCount(bool alert) override;
  void closeWithDocViewController(DocViewControllerProtocol* controller) override;
  void removeDocument(YSFrameDocument* document) override;

private:
  YSDocumentController() = default;

  QList<YSDoc*> documents_;
};
