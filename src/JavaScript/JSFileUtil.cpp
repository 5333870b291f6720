/*
 * Moves attachments between a document's EmbeddedFiles name tree and files on disk, with path,
 * dialog, mail and string helpers beside it. A name leads to a file specification, whose UF or F
 * entry gives the file name and whose EF entry leads to the stream to write out. In the other
 * direction a disk file or an existing stream becomes a new stream object. Much of the engine work
 * runs in CallInEngineFrame, which returns false on a raise, so handles that need cleanup are
 * declared outside the frame.
 */
#include "JavaScript/JSFileUtil.h"

#include "Common/EngineFrame.h"
#include "Common/PathUtil.h"
#include "Common/TString.h"
#include "Common/TempFile.h"
#include "Common/TimeConv.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVAppMail.h"
#include "DVAPI/DVAttachmentPanels.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t kBlock = 256;
constexpr size_t kTempNameSize = 8192;
using PathFromDIPathProc = DUPathName (*)(DUText diPath, DUPathName base);
// Index into the default file system's table of function pointers, which GetAbsolutePath reads as
// a plain array. It has to match that table's layout, or a different function is called.
constexpr size_t kPathFromDIPathSlot = 57;

bool isNull(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_NULL;
}

DabObj get(DabObj dict, const char* key)
{
  return DabDictGet(dict, DUAtomFromString(key));
}

// The folder of the document's file with its last "/".
std::string folderOf(DDDoc doc)
{
  const std::string path = PDDocGetPathName(doc);
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Our private temporary folder, where only we make files.
std::string privateTempRoot()
{
  char buffer[kTempNameSize] = {};
  Util_GetTempPath(int32_t(kTempNameSize - 1), buffer, 0);
  std::string root(buffer);
  const size_t slash = root.rfind('/');
  return slash == std::string::npos ? std::string() : root.substr(0, slash + 1);
}

bool writeAll(int fd, const char* data, size_t size)
{
  // One write may take fewer bytes than asked, so the loop goes on from there. An interrupted
  // write is retried; 0 counts as failure, since retrying it could loop forever.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Copies the stream into the descriptor in blocks.
bool copyStream(DUStm stm, int fd)
{
  char block[kBlock];
  for (;;) {
    const size_t n = DUStmRead(block, 1, kBlock, stm);
    if (n == 0)
      return true;
    if (!writeAll(fd, block, n))
      return false;
  }
}

// The file of a temporary path is ours and already there: written through
// its descriptor, never through a link. Any other target gets a new file
// beside it that then replaces it, so a link at the target is replaced
// rather than followed.
void writeStreamToPath(const std::string& target, DUStm stm)
{
  const std::string root = privateTempRoot();
  // The root ends in "/", so "/tmp/a/" does not match "/tmp/ab/x". An empty root would match every
  // target and is ruled out first.
  if (!root.empty() && target.compare(0, root.size(), root) == 0) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      return;
    copyStream(stm, fd);
    ::close(fd);
    return;
  }
  // The new file sits in the target's folder because rename cannot cross file systems. mkostemp
  // fills in the X's in place, so beside then holds the real name.
  std::string beside = target + ".XXXXXX";
  const int fd = ::mkostemp(beside.data(), O_CLOEXEC);
  if (fd < 0)
    return;
  const bool written = copyStream(stm, fd);
  ::fchmod(
      fd, 0644 & ~[] {
        // mkostemp gives the file mode 0600, so the usual mode is set by hand: mask 022 leaves
        // 0644, 077 leaves 0600. Reading the mask means setting it, hence the second call that
        // puts it back.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
      }());
  // The rename runs after a complete copy and a successful close, so a failure leaves the old
  // target as it was and removes the partial file.
  if (::close(fd) != 0 || !written || ::rename(beside.c_str(), target.c_str()) != 0)
    ::unlink(beside.c_str());
}

} // namespace

std::string PDDocGetPathName(DDDoc doc)
{
  std::string out;
  if (!doc)
    return out;
  CallInEngineFrame([&] {
    DUFile file = DDDocGetFile(doc);
    if (!file)
      return;
    DUPathName path = DUFileAcquirePathName(file);
    out = ASPathNameToTString(nullptr, path);
    DUFileSysReleasePath(nullptr, path);
  });
  return out;
}

std::string GetAbsolutePath(DDDoc doc, DUText text)
{
  const std::string fallback = text ? ASTextGetTString(text) : std::string();
  const auto fs = reinterpret_cast<void* const*>(DUGetDefaultFileSys());
  const auto proc = fs ? reinterpret_cast<PathFromDIPathProc>(fs[kPathFromDIPathSlot]) : nullptr;
  if (!proc || !text)
    return fallback;
  std::string out = fallback;
  DUPathName base = nullptr;
  DUPathName path = nullptr;
  CallInEngineFrame([&] {
    // The engine resolves against the folder of the base it is given, so
    // the document's own path stands for its folder.
    const std::string documentPath = PDDocGetPathName(doc);
    base = documentPath.empty() ? nullptr : ASPathNameFromTString(documentPath.c_str());
    path = proc(text, base);
    if (path)
      out = ASPathNameToTString(nullptr, path);
  });
  // Both paths are released outside the frame, so a raise between making them and using them does
  // not leak them.
  if (path)
    DUFileSysReleasePath(nullptr, path);
  if (base)
    DUFileSysReleasePath(nullptr, base);
  return out;
}

// Plain string joining, without the engine's resolver: a name that starts with "/" is returned as
// it is, and another is joined to the document's folder, "/docs/" for "/docs/a.pdf".
std::string GetAbsolutePathEx(DDDoc doc, DUText text)
{
  std::string name = text ? ASTextGetTString(text) : std::string();
  if (!name.empty() && name[0] == '/')
    return name;
  std::string folder = folderOf(doc);
  StrPathCombine(folder, name.c_str());
  return folder;
}

// Tries the name as bytes in the application's language encoding, then as DDText bytes, so a key
// stored in either form is found. A null object means not found. It has no engine frame of its
// own; the callers here run it inside theirs.
DabObj GetValueFromNameTree(DDDoc doc, DUText name)
{
  const DDNameTree tree = DDDocGetNameTree(doc, DUAtomFromString("EmbeddedFiles"));
  if (!DDNameTreeIsValid(tree) || !name)
    return DabNewNull();
  const char* local = DUTextGetEncoded(name, DVAppGetLanguageEncoding());
  DabObj value = local ? DDNameTreeGet(tree, local, int32_t(std::strlen(local))) : DabNewNull();
  if (!isNull(value))
    return value;
  int32_t length = 0;
  char* bytes = DUTextGetDDTextCopy(name, &length);
  value = DDNameTreeGet(tree, bytes, length);
  DUfree(bytes);
  return value;
}

std::string GetDataFileName(DDDoc doc, DUText name)
{
  std::string out;
  if (!doc)
    return out;
  CallInEngineFrame([&] {
    const DabObj spec = GetValueFromNameTree(doc, name);
    if (isNull(spec))
      return;
    // UF is the Unicode file name of a PDF file specification and is preferred; F is used when it
    // is absent.
    const DabObj uf = get(spec, "UF");
    out = GetCosStringValue(isNull(uf) ? get(spec, "F") : uf);
  });
  return out;
}

// With flag 1 the user picks a file to open; otherwise a save dialog starts from the document's
// path and the attachment's own name. An empty string means that no path was chosen.
std::string LocateDataFile(DDDoc doc, int32_t flag, DUText name)
{
  _t_DVOpenSaveDialogParams params{};
  params.size = sizeof params;
  params.flags = kDVOpenSaveAllowAllFlag;
  std::string out;
  if (flag == 1) {
    DUPathName* paths = nullptr;
    uint16_t count = 0;
    if (HFT_AVAppOpenDialog(&params, nullptr, &paths, &count, nullptr) && paths) {
      if (count > 0)
        out = ASPathNameToTString(nullptr, paths[0]);
      for (uint16_t i = 0; i < count; ++i)
        DUFileSysReleasePath(nullptr, paths[i]);
      DUfree(paths);
    }
    return out;
  }
  const std::string documentPath = PDDocGetPathName(doc);
  params.initialPath = documentPath.empty() ? nullptr : ASPathNameFromTString(documentPath.c_str());
  params.initialFileName = ASTextFromTString(GetDataFileName(doc, name).c_str());
  DUPathName chosen = nullptr;
  if (HFT_AVAppSaveDialog(&params, nullptr, &chosen, nullptr) && chosen)
    out = ASPathNameToTString(nullptr, chosen);
  if (chosen)
    DUFileSysReleasePath(nullptr, chosen);
  if (params.initialPath)
    DUFileSysReleasePath(nullptr, params.initialPath);
  DUTextDestroy(params.initialFileName);
  return out;
}

std::string JS_GetTempPath(const char* name)
{
  // One sanitised name in a fresh folder of our own, made exclusively.
  return YuGetTempFilePath(QString::fromUtf8(name ? name : "")).toStdString();
}

// Makes a temporary path for an attachment whose F name ends in .pdf. The answer is 0 with out
// set, -1 without a specification or F entry, and -2 for another extension. A raise also gives 0,
// with out left unchanged.
int32_t GetDataObjectTempPath(DDDoc doc, DUText name, std::string& out)
{
  int32_t answer = 0;
  std::string fileName;
  const bool ok = CallInEngineFrame([&] {
    const DabObj spec = GetValueFromNameTree(doc, name);
    const DabObj f = isNull(spec) ? DabNewNull() : get(spec, "F");
    if (isNull(f)) {
      answer = -1;
      return;
    }
    fileName = GetCosStringValue(f);
    const size_t dot = fileName.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
    // The dot is part of the extension and case is ignored, so "Report.PDF" passes; a name without
    // a dot gets -2.
    Util_MakeLower(extension);
    if (extension != ".pdf")
      answer = -2;
  });
  if (ok && answer == 0)
    out = JS_GetTempPath(fileName.c_str());
  return ok ? answer : 0;
}

std::string FileTimeToString(const QDateTime& date)
{
  return PDFTimeFromNSDate(date).toStdString();
}

// Builds an embedded file stream from a disk file, with its size and dates in the dictionary. A
// path that is no regular file, a failed open or a raise gives a null object.
DabObj AttachFileGenerateEF_F(DabDoc doc, const char* path)
{
  const QFileInfo info(QString::fromUtf8(path ? path : ""));
  if (!path || !info.isFile())
    return DabNewNull();
  DabObj result = DabNewNull();
  DUPathName duPath = ASPathNameFromTString(path);
  DUFile file = nullptr;
  DUStm stm = nullptr;
  const bool ok = CallInEngineFrame([&] {
    const DabObj dict = DabNewDict(doc, 0, 6);
    const char* fileName = PathFindFileName(path);
    const char* extension = PathFindExtension(fileName ? fileName : path);
    if (extension && extension[1])
      DabDictPut(
          dict, DUAtomFromString("Subtype"),
          DabNewName(doc, 0,
                     DUAtomFromString((std::string("application/") + (extension + 1)).c_str())));
    DabDictPut(dict, DUAtomFromString("Filter"),
               DabNewName(doc, 0, DUAtomFromString("FlateDecode")));
    const int32_t size = int32_t(info.size());
    DabDictPut(dict, DUAtomFromString("DL"), DabNewInteger(doc, 0, size));
    DabDictPut(dict, DUAtomFromString("Length"), DabNewInteger(doc, 0, size));
    const DabObj params = DabNewDict(doc, 0, 3);
    DabDictPut(params, DUAtomFromString("Size"), DabNewInteger(doc, 0, size));
    const std::string modified = FileTimeToString(info.lastModified());
    const std::string created =
        FileTimeToString(info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime());
    DabDictPut(params, DUAtomFromString("ModDate"),
               DabNewString(doc, 0, modified.data(), int32_t(modified.size())));
    DabDictPut(params, DUAtomFromString("CreationDate"),
               DabNewString(doc, 0, created.data(), int32_t(created.size())));
    DabDictPut(dict, DUAtomFromString("Params"), params);
    if (DUFileSysOpenFile(nullptr, duPath, 1, &file) != 0 || !file)
      return;
    stm = DUFileStmRdOpen(file, 0);
    result = DabNewStream(doc, 1, stm, 0, 1, dict, DabNewNull(), -1);
  });
  // Runs after the frame so that a raise cannot skip it. The stream is closed before the file it
  // reads from.
  CallInEngineFrame([&] {
    if (stm)
      DUStmClose(stm);
    if (file)
      DUFileClose(file);
  });
  DUFileSysReleasePath(nullptr, duPath);
  return ok ? result : DabNewNull();
}

void EF_FWrtieToPath(DUPathName path, DDDoc doc, DUText name)
{
  if (!path || !doc)
    return;
  std::string target;
  CallInEngineFrame([&] { target = ASPathNameToTString(nullptr, path); });
  if (target.empty())
    return;
  DUStm stm = nullptr;
  CallInEngineFrame([&] {
    const DabObj spec = GetValueFromNameTree(doc, name);
    if (isNull(spec))
      return;
    const DabObj ef = get(spec, "EF");
    const DabObj stream = isNull(ef) ? DabNewNull() : get(ef, "F");
    if (DabObjGetType(stream) != DAB_T_STREAM)
      return;
    stm = DabStreamOpenStm(stream, DAB_STM_DECODED);
    writeStreamToPath(target, stm);
  });
  if (stm)
    CallInEngineFrame([&] { DUStmClose(stm); });
}

// Copies the decoded content of source into a new stream stored under F in dict. The answer is the
// number of decoded bytes, or 0 after a raise.
int64_t SetContent(DabObj source, DabObj dict, DabDoc doc, DabObj attributes)
{
  int64_t count = 0;
  DUStm stm = nullptr;
  const bool ok = CallInEngineFrame([&] {
    // Read twice: once to count, once into the new stream.
    stm = DabStreamOpenStm(source, DAB_STM_DECODED);
    char block[kBlock];
    for (size_t n; (n = DUStmRead(block, 1, kBlock, stm)) > 0;)
      count += int64_t(n);
    DUStmClose(stm);
    stm = DabStreamOpenStm(source, DAB_STM_DECODED);
    const DabObj stream = DabNewStream(doc, 1, stm, 0, 1, attributes, DabNewNull(), -1);
    DUStmClose(stm);
    // Cleared because DabDictPut can still raise, and the cleanup below closes whatever stm holds.
    stm = nullptr;
    DabDictPut(dict, DUAtomFromString("F"), stream);
  });
  if (stm)
    CallInEngineFrame([&] { DUStmClose(stm); });
  return ok ? count : 0;
}

void ReloadAttachPanel(DVDoc doc)
{
  DVDocReLoadAttachments(doc);
}

void OpenNonPDF(DVDoc, const char*, int32_t) {}

bool MacMailTo(const tagMAIL_OPTIONS& options)
{
  return DVAppSendEmail(options.to.c_str(), options.subject.c_str(), options.message.c_str(),
                        options.attachmentPath.empty() ? nullptr
                                                       : options.attachmentPath.c_str()) != 0;
}

// Resumes after the text it put in, so a replacement that contains find is not matched again: "a"
// to "aa" turns "aba" into "aabaa". A null put deletes the matches. An empty find would match
// without end and is refused.
void Util_ReplaceString(std::string& text, const char* find, const char* put)
{
  if (!find || !*find)
    return;
  const std::string replacement = put ? put : "";
  const size_t findLength = std::strlen(find);
  for (size_t at = text.find(find); at != std::string::npos;
       at = text.find(find, at + replacement.size())) {
    text.replace(at, findLength, replacement);
  }
}

void Util_TrimLeft(std::string& text, char c)
{
  // For a text made up of c alone the search gives npos, and erase then clears the whole string.
  text.erase(0, text.find_first_not_of(c));
}

// Null is taken as an empty path. A raise gives a null answer, and the text is still destroyed
// because that happens after the frame.
DUPathName ASPathNameFromUTF8String(const char* path)
{
  DUText text = DUTextFromEncoded(path ? path : "", DVAppGetLanguageEncoding());
  DUPathName out = nullptr;
  CallInEngineFrame([&] {
    out = DUFileSysCreatePathName(nullptr, DUAtomFromString("DIPathWithASText"), text, nullptr);
  });
  DUTextDestroy(text);
  return out;
}
