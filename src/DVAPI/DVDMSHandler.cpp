/*
 * Keeps a list of DMS handlers in YSGlobalData and asks them about files. Each query gets a file
 * system and path, directly or from a document's engine file, and firstWith finds the first
 * handler whose flags have the wanted bit. Belonging and committing are separate bits, so
 * different handlers may answer for the same file. Uploading goes to the first handler that
 * commits.
 */
#include "DVAPI/DVDMSHandler.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/YSGlobalData.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <QFileInfo>
#include <QString>

namespace {

// May be null; the functions here then behave as if no handler were registered.
YSPtrArray* handlers()
{
  return YSGlobalData::shared().avDMSHandlers();
}

// Handlers are told apart by address, not by name or contents.
int32_t indexOf(DVDMSHandler handler)
{
  for (std::size_t i = 0; handlers() && i < handlers()->count(); ++i)
    if (handlers()->pointerAtIndex(i) == handler)
      return int32_t(i);
  return -1;
}

// The first handler whose flags for the file have the bit, or null.
DVDMSHandler firstWith(uint32_t bit, DUFileSys fileSys, DUPathName path)
{
  // Asks in list order, so the earliest registered match wins. GetFileFlags is called unchecked
  // because registration refuses a handler without it.
  for (int32_t i = 0; i < GetDMSHandlerCount(); ++i) {
    DVDMSHandler handler = GetDMSHandler(i);
    if (handler->GetFileFlags(handler, fileSys, path) & bit)
      return handler;
  }
  return nullptr;
}

// The document's engine file, or null.
DUFile fileOf(DVDoc doc)
{
  DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  return pd ? nPDDocGetFile(pd) : nullptr;
}

// Runs body with the file's file system and acquired path, released after.
template <class Body> void withPath(DUFile file, Body&& body)
{
  DUFileSys fileSys = nASFileGetFileSys(file);
  DUPathName path = nASFileAcquirePathName(file);
  // Without a path the body does not run, so callers set their result to false beforehand. The
  // path is released after the body, which must not keep it.
  if (!path)
    return;
  body(fileSys, path);
  nASFileSysReleasePath(fileSys, path);
}

} // namespace

// Stores the pointer, not a copy, so the record must stay valid until it is unregistered.
// Registering it again answers 1 without adding a second entry.
DUBool DVAppRegDMSHandler(DVDMSHandler handler)
{
  // Both procedures are called without a check.
  if (!handler || !handler->GetFileFlags || !handler->UploadFile || !handlers())
    return 0;
  if (indexOf(handler) < 0)
    handlers()->addPointer(handler);
  return 1;
}

// Answers 0 for null or a handler that is not registered. Later handlers move down one index.
DUBool DVAppUnregDMSHandler(DVDMSHandler handler)
{
  const int32_t index = handler ? indexOf(handler) : -1;
  if (index < 0)
    return 0;
  handlers()->removePointerAtIndex(std::size_t(index));
  return 1;
}

bool IsDMSFile(DUFileSys fileSys, DUPathName path)
{
  return firstWith(kDVDMSFileBelongs, fileSys, path) != nullptr;
}

// The name is the last component of the path; null when no handler claims the file.
DUText GetTempNameOfDMSFile(DUFileSys fileSys, DUPathName path)
{
  if (!IsDMSFile(fileSys, path))
    return nullptr;
  return ASTextFromString(QFileInfo(NSStringFromASPath(fileSys, path)).fileName());
}

bool DVDocIsFromDMS(DVDoc doc)
{
  bool belongs = false;
  if (DUFile file = fileOf(doc))
    withPath(file, [&](DUFileSys fileSys, DUPathName path) { belongs = IsDMSFile(fileSys, path); });
  return belongs;
}

DUBool DVAppUpDataToDMS(DUFileSys fileSys, DUPathName path)
{
  DVDMSHandler handler = firstWith(kDVDMSFileCommits, fileSys, path);
  if (!handler)
    return 0;
  // The upload's own result is not looked at: 1 means that a committing handler was found and
  // called.
  handler->UploadFile(handler, fileSys, path);
  return 1;
}

// False also for a null document or one without an engine file.
bool CanCommitToDMS(DVDoc doc)
{
  bool commits = false;
  CallInEngineFrame([&] {
    if (DUFile file = fileOf(doc))
      withPath(file, [&](DUFileSys fileSys, DUPathName path) {
        commits = firstWith(kDVDMSFileCommits, fileSys, path) != nullptr;
      });
  });
  return commits;
}

void CommitToDMS(DVDoc doc)
{
  CallInEngineFrame([&] {
    DUFile file = fileOf(doc);
    if (!file)
      return;
    // The reopen comes before the path is acquired and the handler called, so the upload works on
    // the reopened file.
    DUFileReopen(file, 1);
    withPath(file, [](DUFileSys fileSys, DUPathName path) { DVAppUpDataToDMS(fileSys, path); });
  });
}

int32_t GetDMSHandlerCount()
{
  return handlers() ? int32_t(handlers()->count()) : 0;
}

DVDMSHandler GetDMSHandler(int32_t index)
{
  // The upper bound comes from the count, which is 0 without a list, so the list is not touched in
  // that case.
  if (index < 0 || index >= GetDMSHandlerCount())
    return nullptr;
  return static_cast<DVDMSHandler>(handlers()->pointerAtIndex(std::size_t(index)));
}

// GetName is optional. The text it answers passes to this function, which destroys it once the
// QString is made, so a handler must hand out a fresh text on each call.
QString GetDMSHandlerName(int32_t index)
{
  DVDMSHandler handler = GetDMSHandler(index);
  if (!handler || !handler->GetName)
    return QString();
  DUText name = handler->GetName(handler);
  const QString text = name ? NSStringFromASText(name) : QString();
  if (name)
    nASTextDestroy(name);
  return text;
}

// Null for a bad index or a handler without GetIcon; otherwise the handler's pointer is passed on
// untouched.
void* GetDMSHandlerIcon(int32_t index)
{
  DVDMSHandler handler = GetDMSHandler(index);
  return handler && handler->GetIcon ? handler->GetIcon(handler) : nullptr;
}
