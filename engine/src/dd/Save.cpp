// Saving: full (temporary file in the target's folder, fsync, rename, fsync
// the folder, re-bind), incremental (a copy of the current file with a
// revision appended, then the same), save as, copies. A scratch copy, made
// to be read once and deleted, skips the flushes: nothing of it has to
// outlive a crash.
#include "core/Context.h"
#include "core/ErrorMap.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/CompactWrite.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"
#include "dd/FileOpen.h"
#include "dd/FileStamp.h"
#include "dd/LinearWrite.h"
#include "dd/RevisionWrite.h"
#include "dd/SaveTemp.h"
#include "dd/Security.h"
#include "du/Files.h"
#include "du/Paths.h"
#include "notify/Registry.h"

#include <folvane/dd.h>
#include <folvane/ddsave.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace folvane;
using namespace folvane::dd;

namespace {

struct SaveRequest {
  uint16_t flags = 0;
  DUPathName newPath = nullptr;
  const _t_ProgressMonitor* monitor = nullptr;
  void* monitorData = nullptr;
  DUCancelProc cancel = nullptr;
  void* cancelData = nullptr;
  bool durable = true;
};

// Copies the bytes the document was read from into the temporary file,
// through its own descriptor: exactly as many as were read, whatever
// another program appended since.
void copyOpenedFile(FILE* from, const FileStamp& stamp, const TempFile& dest)
{
  const int in = ::fileno(from);
  char buf[65536];
  off_t offset = 0;
  while (offset < stamp.size) {
    const size_t want = static_cast<size_t>(std::min<off_t>(sizeof buf, stamp.size - offset));
    const ssize_t n = ::pread(in, buf, want, offset);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      core::raiseErrno(errno);
    if (n == 0)
      DURaise(DU_ERR_FILE_REWRITTEN);
    writeAll(dest.fd(), buf, static_cast<size_t>(n));
    offset += n;
  }
}

// Every save reads what the document was read from (a full save the objects
// not loaded yet): that must still be there. A private copy always is.
void checkSourceHeld(_t_DDDocRec& doc)
{
  auto& m = modelOf(doc);
  if (m.fp && !m.stamp.privateCopy && !stampedBytesHeld(::fileno(m.fp), m.stamp))
    DURaise(DU_ERR_FILE_REWRITTEN);
}

// The file a save writes: the target, or the file a link there points to
// (followed as editors do, so that the link stays a link).
std::string writtenPath(const std::string& target)
{
  std::string path = target;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return path;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size())
      core::raiseErrno(n < 0 ? errno : ENAMETOOLONG);
    link.resize(static_cast<size_t>(n));
    path = link[0] == '/' ? link : du::parentFolder(path) + "/" + link;
  }
  core::raiseErrno(ELOOP);
}

// What is at an existing target must be a regular file; a folder answers
// as before (EISDIR). Never opens it.
void checkRegular(const struct stat& st)
{
  if (S_ISDIR(st.st_mode))
    core::raiseErrno(EISDIR);
  if (!S_ISREG(st.st_mode))
    DURaise(DU_ERR_NOT_REGULAR_FILE);
}

// The target is locked when another process holds a conflicting lock. Opened
// without waiting and checked again: a pipe put there since is not opened
// for good.
void checkNotLocked(const std::string& target)
{
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    DURaise(DU_ERR_NOT_REGULAR_FILE);
  }
  struct flock lk {};
  lk.l_type = F_WRLCK;
  lk.l_whence = SEEK_SET;
  const bool locked = ::fcntl(fd, F_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
  ::close(fd);
  if (locked)
    DURaise(DU_ERR_FILE_LOCKED);
}

// Cuts a password to 127 bytes at a UTF-8 character boundary.
void copyPassword(char* dst, const char* src)
{
  size_t len = strnlen(src, DD_STD_SECURITY_PASSWORD_SIZE - 1);
  if (len > 127) {
    len = 127;
    while (len > 0 && (static_cast<unsigned char>(src[len]) & 0xC0) == 0x80)
      --len;
  }
  std::memcpy(dst, src, len);
  dst[len] = 0;
}

// Write options; the passwords of pending security go in (wiped by the caller).
void fillOptions(_t_DDDocRec& doc, bool incremental, pdf_write_options* opts)
{
  *opts = pdf_default_write_options;
  opts->do_incremental = incremental ? 1 : 0;
  // MuPDF's garbage collection recurses along references (a long /Next
  // chain overflows the stack); MuPDF now writes only encrypted whole
  // files, which keep their unused objects.
  opts->do_garbage = 0;
  // Streams stay compressed and new ones are compressed, so that a small
  // edit does not grow the file.
  opts->do_compress = 1;
  opts->do_compress_images = 1;
  opts->do_compress_fonts = 1;
  opts->do_encrypt = PDF_ENCRYPT_KEEP;
  const auto& sec = modelOf(doc).security;
  if (incremental)
    return;
  if (sec.pendingRemoval) {
    opts->do_encrypt = PDF_ENCRYPT_NONE;
    return;
  }
  if (!sec.pending)
    return;
  const _t_StdSecurityDataV7& p = *sec.pending;
  if (p.attachmentsOnly)
    DURaise(DU_ERR_SECURITY_UNSUPPORTED);
  switch (p.revision) {
  case 2:
    opts->do_encrypt = PDF_ENCRYPT_RC4_40;
    break;
  case 3:
    opts->do_encrypt = PDF_ENCRYPT_RC4_128;
    break;
  case 4:
    opts->do_encrypt =
        p.cryptMethod == DD_CRYPT_METHOD_RC4 ? PDF_ENCRYPT_RC4_128 : PDF_ENCRYPT_AES_128;
    break;
  case 5:
  case 6:
    opts->do_encrypt = PDF_ENCRYPT_AES_256;
    break;
  default:
    DURaise(DU_ERR_SECURITY_UNSUPPORTED);
  }
  opts->permissions = static_cast<int>(p.permissions);
  if (p.hasOpenPassword)
    copyPassword(opts->upwd_utf8, p.openPassword);
  if (p.hasPermissionPassword)
    copyPassword(opts->opwd_utf8, p.permissionPassword);
}

// MuPDF writes the file; errno tells what went wrong.
void muSave(_t_DDDocRec& doc, const std::string& path, const pdf_write_options* opts)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  const char* p = path.c_str();
  int err = 0;
  errno = 0;
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    fz_try(c) pdf_save_document(c, pdf, p, opts);
    fz_catch(c)
    {
      err = errno;
      fz_rethrow(c);
    }
  });
  if (code == 0)
    return;
  const DUErrorCode mapped = err ? core::errnoToCode(err) : 0;
  DURaise(mapped && mapped != DU_ERR_FILE_NOT_FOUND ? mapped : code);
}

bool hasUnsavedSignatures(_t_DDDocRec& doc)
{
  int has = 1;
  pdf_document* pdf = doc.pdf;
  core::muCatch(core::threadContext(), [&](fz_context* c) { has = pdf_has_unsaved_sigs(c, pdf); });
  return has != 0;
}

// The bytes read, then the revision, compared with a second reading of
// those bytes.
void appendRevision(_t_DDDocRec& doc, TempFile& temp)
{
  auto& m = modelOf(doc);
  copyOpenedFile(m.fp, m.stamp, temp);
  fz_context* ctx = core::threadContext();
  const std::string self = "/proc/self/fd/" + std::to_string(::fileno(m.fp));
  pdf_document* original = nullptr;
  const DUErrorCode code = core::muCatch(
      ctx, [&](fz_context* c) { original = pdf_open_document(c, self.c_str()); },
      core::MuPhase::Parsing);
  if (code)
    DURaise(code);
  // Read as the document was, so that a held page is compared without its array.
  HeldAnnotsTable originalHeld;
  struct Drop {
    fz_context* ctx;
    pdf_document* doc;
    HeldAnnotsTable& held;
    ~Drop()
    {
      held.clear(ctx);
      pdf_drop_document(ctx, doc);
    }
  } drop{ctx, original, originalHeld};
  originalHeld.holdAside(ctx, original, ::fileno(m.fp));
  writeRevision(ctx, doc.pdf, original, temp.fd(), m.stamp.size, doc.pdf->startxref, m.heldAnnots);
}

// Makes the written file durable, gives it the target's mode, and renames it
// over the target; then makes the folder entry durable. A link or another
// file put in the temporary file's place is never followed nor moved.
// sameFile: the file must still be the one made (MuPDF's full save writes a
// new file of that name); reopened: the file must be the one opened to
// become the document's; durable false: neither is flushed (a scratch copy).
void commit(TempFile& temp, const std::string& target, bool sameFile,
            const OpenedFile* reopened = nullptr, bool durable = true)
{
  struct stat st {};
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const int fd = ::open(temp.path().c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    core::raiseErrno(errno);
  struct stat now {
  }, made{};
  if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_nlink != 1 ||
      (sameFile && (::fstat(temp.fd(), &made) != 0 || made.st_dev != now.st_dev ||
                    made.st_ino != now.st_ino)) ||
      (reopened && (reopened->dev != now.st_dev || reopened->ino != now.st_ino))) {
    ::close(fd);
    DURaise(DU_ERR_FILE);
  }
  const bool ok = ::fchmod(fd, mode) == 0 && (!durable || ::fsync(fd) == 0);
  const int err = errno;
  ::close(fd);
  if (!ok)
    core::raiseErrno(err);
  if (::rename(temp.path().c_str(), target.c_str()) != 0)
    core::raiseErrno(errno);
  temp.release();
  if (!durable)
    return;
  const int dir = ::open(du::parentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// A folder that refuses new files while the file itself may be written (a
// shared folder where the user owns only the file) is saved in place.
bool savesInPlace(const std::string& target, bool exists)
{
  if (!exists || ::access(target.c_str(), W_OK) != 0)
    return false;
  return ::access(du::parentFolder(target).c_str(), W_OK | X_OK) != 0 && errno == EACCES;
}

// Copies from's bytes over to's, from the start, and cuts to to their
// length; false with errno set on a failure.
bool copyOver(int from, int to)
{
  char buf[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(from, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(to, buf + done, static_cast<size_t>(n - done), at + done);
      if (w < 0 && errno == EINTR)
        continue;
      if (w < 0)
        return false;
      done += w;
    }
    at += n;
  }
  return ::ftruncate(to, at) == 0;
}

// Writes the saved file over the target itself. A copy of the target's
// bytes is kept in the user's cache folder until the new bytes are on
// disk; a write that fails puts them back. Should that fail too, the copy
// stays there for the user.
void commitInPlace(TempFile& temp, const std::string& target, const struct stat& expected,
                   bool durable)
{
  const std::string folder = privateSaveFolder();
  if (folder.empty())
    core::raiseErrno(EACCES);
  const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    core::raiseErrno(errno);
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != expected.st_dev ||
      st.st_ino != expected.st_ino)
    DURaise(DU_ERR_FILE);
  TempFile backup(TempFile::InFolder{folder});
  if (!copyOver(fd, backup.fd()) || (durable && ::fsync(backup.fd()) != 0))
    core::raiseErrno(errno);
  if (copyOver(temp.fd(), fd) && (!durable || ::fsync(fd) == 0))
    return;
  const int err = errno;
  if (!copyOver(backup.fd(), fd) || ::fsync(fd) != 0)
    backup.release();
  core::raiseErrno(err);
}

// The written file opened and authenticated as the document's next MuPDF
// document, before it replaces anything: a file that cannot be read back
// never takes the target's place.
struct Reopened {
  OpenedFile file;
  int bits = 1;
  Reopened() = default;
  Reopened(const Reopened&) = delete;
  Reopened& operator=(const Reopened&) = delete;
  ~Reopened() { closeOpenedFile(file); }
};

void reopenSaved(const std::string& path, const char* password, Reopened* out)
{
  out->file = openPdfFile(path);
  fz_context* ctx = core::threadContext();
  int bits = 1;
  pdf_document* pdf = out->file.pdf;
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    if (pdf->crypt) {
      bits = pdf_authenticate_password(c, pdf, password);
      if (!bits)
        bits = pdf_authenticate_password(c, pdf, "");
    }
  });
  if (code || bits == 0)
    DURaise(code ? code : DU_ERR_PASSWORD);
  out->bits = bits;
}

// Makes the reopened file the document's MuPDF document, keeping the
// record, page records, open count and indirect handles. The file is in
// place already: what the document itself cannot mend (a broken page tree
// it had before) does not undo the save.
void rebind(_t_DDDocRec& doc, Reopened& saved, const std::string& target, const char* password)
{
  auto& m = modelOf(doc);
  fz_context* ctx = core::threadContext();
  OpenedFile file = saved.file;
  saved.file = {};
  documentChanged(doc);
  dab::clearHandles(doc); // reference objects point into the old document
  m.heldAnnots.clear(ctx);
  pdf_drop_document(ctx, doc.pdf);
  if (m.fp)
    std::fclose(m.fp);
  doc.pdf = file.pdf;
  m.fp = file.fp;
  m.stamp = file.stamp;
  m.heldAnnots.holdAside(ctx, doc.pdf, ::fileno(m.fp));
  doc.epoch = nextEpoch(doc.slot);
  forgetPageIndex(doc);
  m.path = target;
  if (m.file)
    du::setDocumentFilePath(m.file, target);
  else
    m.file = du::newDocumentFile(target);
  bindFile(&doc, file.dev, file.ino);
  m.repairedAtOpen = false;
  // Authentication of the new document: the level may only stay or rise.
  const int bits = saved.bits;
  const int level = (bits & 4) ? 4 : (bits & 2) ? 2 : 1;
  m.security.authLevel = 0;
  m.password.clear();
  acceptAuthentication(doc, level, password);
  captureSecurity(doc, tryPassword(doc, nullptr));
  if (m.security.authLevel < level)
    acceptAuthentication(doc, level, password);
  try {
    markDeletedPages(doc);
  } catch (const EngineError&) {
    // The page records stay as they were; the tree is read again on demand.
  }
  doc.editsAtRead = doc.edits;
}

bool cancelled(const SaveRequest& req)
{
  return req.cancel && req.cancel(req.cancelData);
}

// The target is the document's own file: its path, or the file it was read
// from under another name.
bool isOwnFile(_t_DDDocRec& doc, const std::string& target, const struct stat* st)
{
  const auto& m = modelOf(doc);
  if (!m.fp)
    return false;
  return target == m.path || (st && st->st_dev == m.stamp.dev && st->st_ino == m.stamp.ino);
}

void save(_t_DDDocRec& doc, const SaveRequest& req, const _t_DDDocSaveParams* params)
{
  auto& m = modelOf(doc);
  const bool copy = (req.flags & DD_SAVE_COPY) != 0;
  const bool incremental = !(req.flags & DD_SAVE_FULL) || (req.flags & DD_SAVE_FORCE_INCREMENTAL);
  std::string named;
  if (req.newPath)
    named = du::pathRecord(req.newPath)->path;
  else if (!m.path.empty())
    named = m.path;
  else
    DURaise(DU_ERR_BAD_PARAMETER);
  const std::string target = writtenPath(named);

  // Saving onto another open document's file would corrupt that document.
  struct stat st {};
  const bool exists = ::lstat(target.c_str(), &st) == 0;
  if (exists) {
    checkRegular(st);
    _t_DDDocRec* other = docForFile(st.st_dev, st.st_ino);
    if (other && other != &doc)
      DURaise(DU_ERR_FILE_IN_USE_BY_DOC);
    checkNotLocked(target);
  }
  checkSourceHeld(doc);
  // Another program's file in our file's place, or our file written since
  // it was read, is replaced only when the caller says so.
  if ((isOwnFile(doc, target, exists ? &st : nullptr) || (m.fp && named == m.path)) &&
      !(req.flags & DD_SAVE_OVERWRITE_CHANGED) && pathState(target, m.stamp) == PathState::Changed)
    DURaise(DU_ERR_FILE_CHANGED);
  if (incremental) {
    if (!m.fp || m.repairedAtOpen)
      DURaise(DU_ERR_NEEDS_FULL_SAVE);
    if (m.security.pending || m.security.pendingRemoval)
      DURaise(DU_ERR_NOT_PERMITTED);
    fz_context* ctx = core::threadContext();
    int can = 0;
    pdf_document* pdf = doc.pdf;
    core::muTry(ctx, [&](fz_context* c) { can = pdf_can_be_saved_incrementally(c, pdf); });
    if (!can)
      DURaise(DU_ERR_NEEDS_FULL_SAVE);
  }
  if (cancelled(req))
    DURaise(DU_ERR_SAVE_CANCELLED);

  if (req.monitor && req.monitor->beginOperation)
    req.monitor->beginOperation(req.monitorData);
  if (req.monitor && req.monitor->setDuration)
    req.monitor->setDuration(2, req.monitorData);
  struct MonitorEnd {
    const SaveRequest& req;
    ~MonitorEnd()
    {
      if (req.monitor && req.monitor->endOperation)
        req.monitor->endOperation(req.monitorData);
    }
  } monitorEnd{req};

  mendPageTree(doc);
  const bool inPlace = savesInPlace(target, exists);
  std::optional<TempFile> written;
  if (inPlace) {
    const std::string folder = privateSaveFolder();
    if (folder.empty())
      core::raiseErrno(EACCES);
    written.emplace(TempFile::InFolder{folder});
  } else {
    written.emplace(target);
  }
  TempFile& temp = *written;
  pdf_write_options opts;
  fillOptions(doc, incremental, &opts);
  struct Wipe {
    pdf_write_options& o;
    ~Wipe() { explicit_bzero(&o, sizeof o); }
  } wipe{opts};
  // An incremental write into the empty temporary file starts with MuPDF
  // copying the bytes it read (checked held below); bytes already there
  // would be compared piece by piece, which costs several times the copy.
  // MuPDF moves its start of the cross-reference chain to the section it
  // appended; a copy leaves the document reading its own file, so later
  // incremental writes must still chain to that file's last section.
  struct KeepChainStart {
    pdf_document* pdf;
    int64_t startxref;
    ~KeepChainStart()
    {
      if (pdf)
        pdf->startxref = startxref;
    }
  } keepChainStart{copy && incremental ? doc.pdf : nullptr, doc.pdf->startxref};
  // Without encryption we write: a whole file compactly, a revision with
  // only what changed in value. MuPDF writes encrypted files and revisions
  // with signatures to finish.
  const bool plainOutput = opts.do_encrypt == PDF_ENCRYPT_NONE ||
                           (opts.do_encrypt == PDF_ENCRYPT_KEEP && !doc.pdf->crypt);
  // A document that cannot be linearized is written without; the saved
  // document's DDDocIsOptimizedDoc tells which.
  if (!incremental && plainOutput) {
    // The linear writer numbers objects anew; held arrays keep their references.
    if (!(req.flags & DD_SAVE_LINEARIZE) || !m.heldAnnots.empty() ||
        !writeLinear(core::threadContext(), doc.pdf, temp.fd()))
      writeCompact(core::threadContext(), doc.pdf, temp.fd(), m.heldAnnots);
  } else if (incremental && plainOutput && !hasUnsavedSignatures(doc))
    appendRevision(doc, temp);
  else {
    // MuPDF writes only what it holds in memory.
    m.heldAnnots.restore(core::threadContext(), doc.pdf);
    muSave(doc, temp.path(), &opts);
  }
  // What MuPDF read while writing must have been the document's bytes.
  checkSourceHeld(doc);
  if (req.monitor && req.monitor->setCurrValue)
    req.monitor->setCurrValue(1, req.monitorData);
  if (cancelled(req))
    DURaise(DU_ERR_SAVE_CANCELLED);
  (void)params;
  if (copy) {
    if (inPlace)
      commitInPlace(temp, target, st, req.durable);
    else
      commit(temp, target, incremental, nullptr, req.durable);
    if (req.monitor && req.monitor->setCurrValue)
      req.monitor->setCurrValue(2, req.monitorData);
    return;
  }

  // The password that opens the new file with the rights we had.
  core::Secret password = m.password;
  if (!incremental && m.security.pending) {
    const auto& p = *m.security.pending;
    password.assign(p.hasPermissionPassword ? p.permissionPassword
                    : p.hasOpenPassword     ? p.openPassword
                                            : "");
  } else if (!incremental && m.security.pendingRemoval) {
    password.clear();
  }
  std::optional<Reopened> reopened;
  reopened.emplace();
  reopenSaved(temp.path(), password.c_str(), &*reopened);
  if (inPlace) {
    // The written bytes read back; the document then reads the target.
    commitInPlace(temp, target, st, true);
    reopened.emplace();
    reopenSaved(target, password.c_str(), &*reopened);
  } else {
    commit(temp, target, incremental, &reopened->file);
  }
  Reopened& saved = *reopened;
  if (req.monitor && req.monitor->setCurrValue)
    req.monitor->setCurrValue(2, req.monitorData);

  const bool hadPending = m.security.pending || m.security.pendingRemoval;
  rebind(doc, saved, named, password.c_str());
  if (hadPending) {
    if (m.security.pending)
      explicit_bzero(m.security.pending.get(), sizeof(_t_StdSecurityDataV7));
    m.security.pending.reset();
    m.security.pendingRemoval = false;
  }
  doc.flags &= ~(DD_DOC_MODIFIED | DD_DOC_NO_FILE);
  if (!incremental)
    doc.flags &= ~(DD_DOC_REPAIRED | DD_DOC_NEEDS_FULL_SAVE);
}

void saveWithNotifications(DDDoc handle, const SaveRequest& req, const _t_DDDocSaveParams* params)
{
  _t_DDDocRec& doc = checkedDoc(handle);
  DocLock lock = lockDoc(doc);
  if (req.newPath)
    du::pathRecord(req.newPath);
  notify::post<NTF_DDDocProc>(NTF_DDDocWillSave, handle);
  notify::post<NTF_DDDocWillSaveExProc>(NTF_DDDocWillSaveEx, handle, params);
  DUErrorCode code = 0;
  try {
    save(doc, req, params);
  } catch (const EngineError& e) {
    code = e.code();
  } catch (const std::bad_alloc&) {
    code = DU_ERR_NO_MEMORY;
  }
  notify::post<NTF_DDDocDidSaveProc>(NTF_DDDocDidSave, handle, code);
  if (code)
    DURaise(code);
}

} // namespace

extern "C" {

// Posts 32, 56 before and 33 after (also after a failure). The target is
// never left half-written.
void DDDocSave(DDDoc doc, uint16_t flags, DUPathName newPath, DUFileSys fs,
               const _t_ProgressMonitor* monitor, void* monitorData)
{
  du::requireFileSys(fs);
  _t_DDDocSaveParams params{};
  params.size = sizeof params;
  params.saveFlags = flags;
  params.newPath = newPath;
  params.fileSys = fs;
  params.monitor = monitor;
  params.monitorData = monitorData;
  SaveRequest req;
  req.flags = flags;
  req.newPath = newPath;
  req.monitor = monitor;
  req.monitorData = monitorData;
  saveWithNotifications(doc, req, &params);
}

// A record of at least 72 bytes; a cancel raises 0x40030041 and leaves the
// target untouched.
void DDDocSaveWithParams(DDDoc doc, const _t_DDDocSaveParams* params)
{
  if (!params || params->size < 72)
    DURaise(DU_ERR_BAD_PARAMETER);
  du::requireFileSys(params->fileSys);
  SaveRequest req;
  req.flags = params->saveFlags;
  req.newPath = params->newPath;
  req.monitor = params->monitor;
  req.monitorData = params->monitorData;
  req.cancel = params->cancelProc;
  req.cancelData = params->cancelProcData;
  saveWithNotifications(doc, req, params);
}

} // extern "C"

namespace {

// A copy elsewhere; the document, its path and flags stay; no
// notifications; the current encryption is kept.
void copyToFile(DDDoc doc, const _t_DDDocCopyParams* params, bool durable)
{
  if (!params || params->size < 58 || !params->newPath)
    DURaise(DU_ERR_BAD_PARAMETER);
  du::requireFileSys(params->fileSys);
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  auto& m = modelOf(rec);
  const std::string target = writtenPath(du::pathRecord(params->newPath)->path);
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    checkRegular(st);
    checkNotLocked(target);
    _t_DDDocRec* other = docForFile(st.st_dev, st.st_ino);
    if (other)
      DURaise(DU_ERR_FILE_IN_USE_BY_DOC); // the document's own file included
  }
  if (params->cancelProc && params->cancelProc(params->cancelProcData))
    DURaise(DU_ERR_SAVE_CANCELLED);
  // Without changes to carry, the file's bytes are the copy (a repaired
  // file is written anew).
  const bool unchanged =
      m.fp && !(rec.flags & (DD_DOC_MODIFIED | DD_DOC_REPAIRED)) && rec.edits == rec.editsAtRead;
  if (!params->saveChanges || unchanged) {
    if (!m.fp)
      DURaise(DU_ERR_BAD_PARAMETER);
    checkSourceHeld(rec);
    TempFile temp(target);
    copyOpenedFile(m.fp, m.stamp, temp);
    commit(temp, target, true, nullptr, durable);
    return;
  }
  // Appending the changes to the file's bytes is far cheaper than a
  // rewrite, where the file read is sound and still as it was read.
  int appendable = 0;
  if (m.fp && !m.repairedAtOpen && !(rec.flags & (DD_DOC_REPAIRED | DD_DOC_NEEDS_FULL_SAVE))) {
    pdf_document* pdf = rec.pdf;
    core::muTry(core::threadContext(),
                [&](fz_context* c) { appendable = pdf_can_be_saved_incrementally(c, pdf); });
  }
  SaveRequest req;
  req.flags = appendable ? DD_SAVE_COPY : DD_SAVE_FULL | DD_SAVE_COPY;
  req.newPath = params->newPath;
  req.monitor = params->monitor;
  req.monitorData = params->monitorData;
  req.cancel = params->cancelProc;
  req.cancelData = params->cancelProcData;
  req.durable = durable;
  // Pending security is for the document's own next save, not for copies.
  auto pending = std::move(m.security.pending);
  const bool removal = m.security.pendingRemoval;
  m.security.pendingRemoval = false;
  try {
    save(rec, req, nullptr);
  } catch (...) {
    m.security.pending = std::move(pending);
    m.security.pendingRemoval = removal;
    throw;
  }
  m.security.pending = std::move(pending);
  m.security.pendingRemoval = removal;
}

} // namespace

extern "C" {

void DDDocCopyToFile(DDDoc doc, const _t_DDDocCopyParams* params)
{
  copyToFile(doc, params, true);
}

void DDDocCopyToScratchFile(DDDoc doc, const _t_DDDocCopyParams* params)
{
  copyToFile(doc, params, false);
}

void DDRemoveUnfinishedSaves(void)
{
  removeUnfinishedSaves();
}

} // extern "C"
