#include "dd/FileOpen.h"

#include "dd/DeferredCopy.h"

#include "core/Context.h"
#include "core/ErrorMap.h"
#include "core/MuTry.h"

#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane::dd {
namespace {

bool hasPdfHeader(int fd)
{
  char head[1024];
  ssize_t got = 0;
  while (got < static_cast<ssize_t>(sizeof head)) {
    const ssize_t n = ::pread(fd, head + got, sizeof head - got, got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      core::raiseErrno(errno);
    if (n == 0)
      break;
    got += n;
  }
  return std::string_view(head, got).find("%PDF-") != std::string_view::npos;
}

// Deeper than any real layer list nests, and more entries than any holds:
// MuPDF matches each entry against every group.
constexpr int kMaxOrderDepth = 64;
constexpr int kMaxOrderEntries = 4096;

// Whether a layer list nests deeper or holds more entries than the limits;
// an array met again on its own path counts as past them.
bool orderPastLimits(fz_context* ctx, pdf_obj* order)
{
  struct Level {
    pdf_obj* array;
    int next;
  };
  Level path[kMaxOrderDepth + 1];
  int depth = 0;
  int deepest = 0;
  int entries = 0;
  bool loops = false;
  core::muCatch(ctx, [&](fz_context* c) {
    if (!pdf_is_array(c, order))
      return;
    path[0] = {order, 0};
    depth = 1;
    deepest = 1;
    while (depth > 0 && deepest <= kMaxOrderDepth && !loops && entries <= kMaxOrderEntries) {
      Level& top = path[depth - 1];
      if (top.next >= pdf_array_len(c, top.array)) {
        --depth;
        continue;
      }
      pdf_obj* item = pdf_array_get(c, top.array, top.next++);
      ++entries;
      if (!pdf_is_array(c, item))
        continue;
      for (int i = 0; i < depth && !loops; ++i)
        loops = pdf_resolve_indirect(c, path[i].array) == pdf_resolve_indirect(c, item);
      if (depth == kMaxOrderDepth) {
        deepest = kMaxOrderDepth + 1;
        break;
      }
      path[depth++] = {item, 0};
      if (depth > deepest)
        deepest = depth;
    }
  });
  return loops || deepest > kMaxOrderDepth || entries > kMaxOrderEntries;
}

// Security failures of MuPDF's open come as generic errors; their kind is
// only in the message.
DUErrorCode classifyOpenFailure(fz_context* ctx, DUErrorCode mapped)
{
  const char* message = fz_caught_message(ctx);
  if (std::strstr(message, "encryption handler"))
    return DU_ERR_NO_SECURITY_HANDLER;
  if (std::strstr(message, "encryption version") || std::strstr(message, "encryption revision") ||
      std::strstr(message, "crypt filter") || std::strstr(message, "encryption method"))
    return DU_ERR_SECURITY_UNSUPPORTED;
  return mapped;
}

constexpr off_t kPrivateCopyUpTo = off_t(64) << 20;

bool copyBytes(int from, int to, off_t size)
{
  off_t offset = 0;
  while (offset < size) {
    const ssize_t n = ::sendfile(to, from, &offset, static_cast<size_t>(size - offset));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
  }
  return true;
}

} // namespace

int privateCopyOf(int fd, off_t size)
{
  if (size <= 0 || size > kPrivateCopyUpTo)
    return -1;
  const int copy = ::memfd_create("tessarin-document", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (copy < 0)
    return -1;
  if (!copyBytes(fd, copy, size) ||
      ::fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0 ||
      ::lseek(copy, 0, SEEK_SET) != 0) {
    ::close(copy);
    return -1;
  }
  return copy;
}

// MuPDF reads the default configuration's layer list (/Order) recursively
// the first time it looks at layers, matching each entry against every
// group; one nested or long past any real need would overflow the stack or
// take hours, and other readers overflow on it too. Such a list is dropped
// from the document in memory (a save writes the configuration without it),
// so the layers load as a plain list of groups.
void readLayersWithinDepth(fz_context* ctx, pdf_document* pdf)
{
  pdf_obj* config = nullptr;
  pdf_obj* order = nullptr;
  core::muCatch(ctx, [&](fz_context* c) {
    config = pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/OCProperties/D");
    order = pdf_dict_get(c, config, PDF_NAME(Order));
  });
  if (!order || !orderPastLimits(ctx, order))
    return;
  core::muCatch(ctx, [&](fz_context* c) {
    pdf_dict_del(c, config, PDF_NAME(Order));
    pdf_count_layers(c, pdf);
  });
}

void fileIdentity(const std::string& path, dev_t* dev, ino_t* ino)
{
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    core::raiseErrno(errno);
  if (S_ISDIR(st.st_mode))
    core::raiseErrno(EISDIR);
  *dev = st.st_dev;
  *ino = st.st_ino;
}

OpenedFile openPdfFile(const std::string& path)
{
  fz_context* ctx = core::threadContext();
  OpenedFile out;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    core::raiseErrno(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    core::raiseErrno(err);
  }
  int source = fd;
  try {
    if (!hasPdfHeader(fd))
      DURaise(DU_ERR_NOT_PDF);
    if (S_ISREG(st.st_mode) && copiesDeferred()) {
      out.stamp.copyDeferred = st.st_size <= kPrivateCopyUpTo;
    } else if (S_ISREG(st.st_mode)) {
      const int copy = privateCopyOf(fd, st.st_size);
      if (copy >= 0) {
        ::close(fd);
        source = copy;
        out.stamp.privateCopy = true;
      }
    }
    // Of the bytes read: the copy's, when there is one.
    if (!takeStamp(source, st, &out.stamp))
      DURaise(DU_ERR_FILE);
  } catch (...) {
    ::close(source);
    throw;
  }
  fd = source;
  FILE* fp = ::fdopen(fd, "rb");
  if (!fp) {
    const int err = errno;
    ::close(fd);
    core::raiseErrno(err);
  }
  fz_stream* stm = nullptr;
  pdf_document* pdf = nullptr;
  DUErrorCode code = 0;
  fz_try(ctx)
  {
    stm = fz_open_file_ptr_no_close(ctx, fp);
    pdf = pdf_open_document_with_stream(ctx, stm);
  }
  fz_always(ctx)
  {
    fz_drop_stream(ctx, stm);
  }
  fz_catch(ctx)
  {
    code = classifyOpenFailure(ctx, core::mapMuPdfError(ctx, core::MuPhase::Parsing));
  }
  if (code) {
    std::fclose(fp);
    DURaise(code);
  }
  if (!pdf_needs_password(ctx, pdf))
    readLayersWithinDepth(ctx, pdf);
  out.fp = fp;
  out.pdf = pdf;
  out.dev = st.st_dev;
  out.ino = st.st_ino;
  return out;
}

void closeOpenedFile(OpenedFile& file)
{
  if (file.pdf)
    pdf_drop_document(core::threadContext(), file.pdf);
  if (file.fp)
    std::fclose(file.fp);
  file = {};
}

} // namespace folvane::dd
