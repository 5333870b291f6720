/*
 * Turns a PDF member of a portfolio into an open document. The file specification leads to the
 * recorded file, reused while it still exists on disk, or else to a fresh export that is recorded
 * before it is opened. OpenDocumentOnly then does the engine's part, and the result is tied back
 * to the specification and marked temporary.
 */
#include "Package/PackageOpen.h"

#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "DVAPI/DVDocState.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSDoc.h"
#include "Package/CAttachItem.h"
#include "Package/PackageExport.h"
#include "Package/PackageFiles.h"
#include "Package/PackageMemberDocs.h"
#include "Package/PackageTempFile.h"
#include "Package/PackageUtil.h"

#include <folvane/du.h>

#include <QFileInfo>

YSDoc* YuOpenDocumentFromFSObjEx(YSDoc* portfolio, const CAttachItem* item)
{
  if (!portfolio || !item)
    return nullptr;
  const DabObj spec = item->GetFilespecCosObject();
  const std::string name = Wrapper_GetFileNameFromFSObj(spec);
  if (!IsPDFFileName(name.c_str()))
    return nullptr;
  // Declared outside the frame, so the cleanup after it also runs when the frame is left early.
  DUText title = nullptr;
  YSDoc* doc = nullptr;
  CallInEngineFrame([&] {
    title = ASTextFromTString(name.c_str());
    bool opened = false;
    std::string path = YuFindFileNameByObjEx(spec, &opened);
    if (!path.empty() && QFileInfo::exists(QString::fromStdString(path))) {
      // A file already open as a document counts once.
      if (!opened)
        YuAddObjFileNamePairEx(spec, path.c_str(), true);
    } else {
      path = ExportFSObjToTempFile(portfolio, item);
      if (path.empty())
        return;
      YuAddObjFileNamePairEx(spec, path.c_str(), true);
    }
    doc = OpenDocumentOnly(path, title);
    if (!doc) {
      // Only a file of our own private folder goes.
      DeleteTempFileOfPackage(path.c_str());
      return;
    }
    // The portfolio is asked, not the member: its answer makes the member's document read-only.
    if (YuSignatureInDoc(portfolio->pdDoc(), 1))
      DVDocSetReadOnly(doc->dvDoc(), 1);
    YuSetDocFSObj(doc, spec);
    DVDocSetTemp(doc->dvDoc());
  });
  if (title)
    DUTextDestroy(title);
  return doc;
}

YSDoc* OpenDocumentOnly(const std::string& path, DUText title)
{
  DUPathName enginePath = DUPathFromPlatformPath(path.c_str());
  if (!enginePath)
    return nullptr;
  // No return may come between these two calls, or the show lock would stay set.
  YSDoc::lockShow();
  YSDoc* doc = YSDoc::openFromFile(enginePath, DUGetDefaultFileSys(), title);
  YSDoc::unlockShow();
  // A temporary document keeps the path it already has.
  if (doc && !doc->isTemp())
    doc->setFilePath(QString::fromStdString(path));
  DUFileSysReleasePath(DUGetDefaultFileSys(), enginePath);
  return doc;
}
