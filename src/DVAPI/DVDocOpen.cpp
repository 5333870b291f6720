/*
 * Funnels the open variants into two routes and finds open documents by engine document or path.
 * Files go to the installed model's openDocument; engine documents are handled here in the same
 * order: show an open one, test the limit, open, register. Opening in place of another document
 * skips the limit test. Without an installed model the open calls answer null.
 */
#include "DVAPI/DVDocOpen.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocModel.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "PDF/NoThrow.h"

#include <QString>

namespace {

QString pathString(DUPathName path, DUFileSys fileSys)
{
  return path ? NSStringFromASPath(fileSys, path) : QString();
}

// The path is borrowed and must outlive the enumeration.
struct PathMatch {
  const QString* path;
  DVDoc found;
};

// Answers 0 to end the enumeration at a match and 1 to go on. The comparison is exact, so another
// spelling or letter case of the same path does not match.
DUBool matchPath(DVDoc doc, void* clientData)
{
  auto* match = static_cast<PathMatch*>(clientData);
  if (doc && DVDocToImpl(doc)->filePath() == *match->path) {
    match->found = doc;
    return 0;
  }
  return 1;
}

} // namespace

// True without a registry. With kDVMaxOpenDocs documents open it is already false, so callers ask
// before they add one.
bool DVDocBelowOpenLimit(bool alert)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  if (!registry || registry->numDocs() < kDVMaxOpenDocs)
    return true;
  if (alert)
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("error_open_file_max")));
  return false;
}

DVDoc DVDocOpenFromFileWithParamString(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                                       _t_DVDocOpenParams* params, const char* paramString)
{
  DVDocModel* model = DVCurrentDocModel();
  return path && model ? model->openDocument(path, fileSys, tempTitle, params, paramString)
                       : nullptr;
}

DVDoc DVDocOpenFromFileWithParams(DUPathName path, DUFileSys fileSys, DUText tempTitle,
                                  _t_DVDocOpenParams* params)
{
  return DVDocOpenFromFileWithParamString(path, fileSys, tempTitle, params, nullptr);
}

DVDoc DVDocOpenFromFile(DUPathName path, DUFileSys fileSys, DUText tempTitle)
{
  return DVDocOpenFromFileWithParamString(path, fileSys, tempTitle, nullptr, nullptr);
}

DVDoc DVDocOpenFromDUFileWithParamString(DUFile file, DUText tempTitle, _t_DVDocOpenParams* params,
                                         const char* paramString)
{
  if (!file)
    return nullptr;
  DUFileSys fileSys = nASFileGetFileSys(file);
  // The acquired path is released here, with the file system it came from, and only after the open
  // call has finished using it. A null path makes that call answer null.
  DUPathName path = nASFileAcquirePathName(file);
  DVDoc doc = DVDocOpenFromFileWithParamString(path, fileSys, tempTitle, params, paramString);
  if (path)
    nASFileSysReleasePath(fileSys, path);
  return doc;
}

DVDoc DVDocOpenFromDUFileWithParams(DUFile file, DUText tempTitle, _t_DVDocOpenParams* params)
{
  return DVDocOpenFromDUFileWithParamString(file, tempTitle, params, nullptr);
}

DVDoc DVDocOpenFromDDDocWithParamString(DDDoc pdDoc, DUText tempTitle, _t_DVDocOpenParams* params,
                                        const char* paramString)
{
  DVDocModel* model = DVCurrentDocModel();
  if (!pdDoc || !model)
    return nullptr;
  // An engine document already shown is not taken over a second time.
  if (DVDoc open = model->activateDocumentWithPdDoc(pdDoc, true))
    return open;
  // A refusal here, like a null from openFromPDDoc, leaves pdDoc with the caller.
  if (!DVDocBelowOpenLimit(true))
    return nullptr;
  DVDoc doc = model->openFromPDDoc(pdDoc, tempTitle, params, paramString);
  if (doc)
    model->addWithDoc(doc);
  return doc;
}

DVDoc DVDocOpenFromDDDocWithParams(DDDoc pdDoc, DUText tempTitle, _t_DVDocOpenParams* params)
{
  return DVDocOpenFromDDDocWithParamString(pdDoc, tempTitle, params, nullptr);
}

DVDoc DVDocOpenFromDDDoc(DDDoc pdDoc, DUText tempTitle)
{
  return DVDocOpenFromDDDocWithParamString(pdDoc, tempTitle, nullptr, nullptr);
}

DVDoc DVDocOpenAnotherFileWithRaiseWhenSaveCancel(DVDoc doc, DUPathName path, DUBool noSave,
                                                  DUFileSys fileSys, DUBool* cancel)
{
  const QString file = pathString(path, fileSys);
  DVDocModel* model = DVCurrentDocModel();
  if (file.isEmpty() || !model)
    return nullptr;
  // When the file is open already, that document is shown and doc stays as it is: openAnotherFile
  // is not called and *cancel is not written. This works with a null doc too, which is why doc is
  // tested only afterwards.
  if (DVDoc open = model->activateDocumentWithPath(file, true))
    return open;
  if (!doc)
    return nullptr;
  DVDoc replacement = DVDocToImpl(doc)->openAnotherFile(path, noSave != 0, fileSys, cancel);
  // The answer is doc itself when path is its own file; only a different document needs
  // registering.
  if (replacement && replacement != doc)
    model->addWithDoc(replacement);
  return replacement;
}

DVDoc DVDocOpenAnotherFile(DVDoc doc, DUPathName path, DUBool noSave, DUFileSys fileSys)
{
  return DVDocOpenAnotherFileWithRaiseWhenSaveCancel(doc, path, noSave, fileSys, nullptr);
}

DVDoc DVDocFromDDDoc(DDDoc pdDoc)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  if (!pdDoc || !registry)
    return nullptr;
  const int32_t count = registry->numDocs();
  for (int32_t i = 0; i < count; ++i) {
    DVDoc doc = registry->documentAt(i);
    if (doc && DVDocToImpl(doc)->pdDoc() == pdDoc)
      return doc;
  }
  return nullptr;
}

DVDoc DVDocFromPathName(const QString& path)
{
  // Documents without a file have an empty path too, so an empty search would match the first of
  // them.
  if (path.isEmpty())
    return nullptr;
  PathMatch match{&path, nullptr};
  DVAppEnumDocs(matchPath, &match);
  return match.found;
}

DDDoc DVDocGetDDDoc(DVDoc doc)
{
  // The engine document stays the viewer document's; the caller must not close it.
  return doc ? DVDocToImpl(doc)->pdDoc() : nullptr;
}
