// MuPDF's own PDF writer keeps the whole document until it closes. Here a
// page is drawn into a scratch document and, when it ends, its objects go
// straight to the file under new numbers; what stays in memory is the
// offsets table, the page list and one digest per distinct object written.
// Written objects are dropped from the scratch document, and the scratch
// document itself is replaced now and then, so it never grows with the job.
//
// Everything here runs under MuPDF's exceptions: plain data only.
#include "render/StreamingPdfWriter.h"

#include "core/Limits.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

namespace folvane::render {
namespace {

// A new scratch document after this many pages bounds its object table.
constexpr int kPagesPerScratch = 64;
constexpr size_t kKeptPackRoom = size_t{4} << 20;
constexpr int kCatalogNum = 1;
constexpr int kPagesNum = 2;
// A scratch object being written whose number is not yet known.
constexpr int kVisiting = -1;

// Digests remembered by buffer: how many, and for which sizes (below, the
// digest is cheap; above, keeping the buffer is not).
constexpr int kRememberedDigests = 8;
constexpr size_t kRememberedDigestMin = size_t{16} << 10;
constexpr size_t kRememberedDigestMax = size_t{8} << 20;

struct DataDigest {
  fz_buffer* data; // kept
  unsigned char digest[16];
};

struct Writer {
  fz_document_writer super;
  int fd;
  int64_t written; // bytes handed to the file
  fz_output* out;
  fz_hash_table* shared; // digest -> object number in the file
  int64_t* offsets;      // by object number in the file
  int objectCount;       // the next object number
  int offsetCap;
  int* pages;
  int pageCount;
  int pageCap;
  // The page being drawn and the document its objects are made in.
  pdf_document* scratch;
  int scratchPages;
  pdf_obj* resources;
  fz_buffer* contents;
  fz_rect mediabox;
  int rotate;   // the open page's /Rotate: 0, 90, 180 or 270
  int* numbers; // scratch object number -> file number, 0 = not written
  int numberCap;
  // One compressor and one output buffer for every stream: allocating
  // them per stream makes the heap grow and shrink at each one.
  z_stream zip;
  int zipReady;
  fz_buffer* packed;
  DataDigest dataDigests[kRememberedDigests];
  int nextDataDigest;
  // A page failed half-written: the file cannot be finished.
  int failed;
  // Copies of source objects in the scratch document, by source document;
  // shared by the pages drawn in one scratch document.
  pdf_graft_map* graft;
  pdf_document* graftSource; // kept by the map
  // The page's content is written by the caller, not by a device.
  int rawPage;
  // Optional content groups: noted on the open page by scratch number,
  // then kept by file number for the catalog. Pairs of number and hidden.
  int* notedGroups;
  int notedCount;
  int notedCap;
  int* groups;
  int groupCount;
  int groupCap;
};

// Appends the pair (a, b) to a growing array of pairs.
void pushPair(fz_context* ctx, int** pairs, int* count, int* cap, int a, int b)
{
  if (*count == *cap) {
    const int grown = *cap ? *cap * 2 : 16;
    *pairs = fz_realloc_array(ctx, *pairs, 2 * grown, int);
    *cap = grown;
  }
  (*pairs)[2 * *count] = a;
  (*pairs)[2 * *count + 1] = b;
  ++*count;
}

// The groups noted on the page that the page's objects reached, kept by
// file number (the first state given for a group holds).
void keepNotedGroups(fz_context* ctx, Writer* w)
{
  for (int i = 0; i < w->notedCount; ++i) {
    const int num = w->notedGroups[2 * i];
    const int fileNum = num < w->numberCap ? w->numbers[num] : 0;
    if (fileNum <= 0)
      continue;
    bool known = false;
    for (int k = 0; k < w->groupCount && !known; ++k)
      known = w->groups[2 * k] == fileNum;
    if (!known)
      pushPair(ctx, &w->groups, &w->groupCount, &w->groupCap, fileNum, w->notedGroups[2 * i + 1]);
  }
  w->notedCount = 0;
}

void checkNotFailed(fz_context* ctx, const Writer* w)
{
  if (w->failed)
    fz_throw(ctx, FZ_ERROR_GENERIC, "an earlier page of the PDF file failed");
}

void writeFd(fz_context* ctx, void* state, const void* data, size_t n)
{
  auto* w = static_cast<Writer*>(state);
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t k = ::write(w->fd, p, n);
    if (k < 0 && errno == EINTR)
      continue;
    if (k <= 0)
      fz_throw(ctx, FZ_ERROR_GENERIC, "cannot write the PDF file: %s",
               std::strerror(k < 0 ? errno : EIO));
    p += k;
    n -= static_cast<size_t>(k);
    w->written += k;
  }
}

int64_t tellFd(fz_context*, void* state)
{
  return static_cast<Writer*>(state)->written;
}

int newObjectNumber(fz_context* ctx, Writer* w)
{
  if (w->objectCount >= PDF_MAX_OBJECT_NUMBER)
    fz_throw(ctx, FZ_ERROR_GENERIC, "too many objects for one PDF file");
  if (w->objectCount == w->offsetCap) {
    const int cap = w->offsetCap * 2;
    w->offsets = fz_realloc_array(ctx, w->offsets, cap, int64_t);
    w->offsetCap = cap;
  }
  w->offsets[w->objectCount] = 0;
  return w->objectCount++;
}

void startObject(fz_context* ctx, Writer* w, int num)
{
  w->offsets[num] = fz_tell_output(ctx, w->out);
  fz_write_printf(ctx, w->out, "%d 0 obj\n", num);
}

// Deflates data into w->packed.
void pack(fz_context* ctx, Writer* w, const fz_buffer* data)
{
  if (data->len > UINT32_MAX / 2)
    fz_throw(ctx, FZ_ERROR_GENERIC, "a stream too long for the PDF file");
  z_stream& zip = w->zip;
  const uLong bound = deflateBound(&zip, static_cast<uLong>(data->len));
  if (w->packed->cap < bound)
    fz_resize_buffer(ctx, w->packed, bound);
  deflateReset(&zip);
  zip.next_in = data->data;
  zip.avail_in = static_cast<uInt>(data->len);
  zip.next_out = w->packed->data;
  zip.avail_out = static_cast<uInt>(w->packed->cap);
  if (deflate(&zip, Z_FINISH) != Z_STREAM_END)
    fz_throw(ctx, FZ_ERROR_GENERIC, "cannot compress a stream of the PDF file");
  w->packed->len = w->packed->cap - zip.avail_out;
}

// Writes dict (changed: /Length, and /Filter when packed) with the stream
// data, or dict alone when data is null. Unfiltered data is packed.
void writeObject(fz_context* ctx, Writer* w, int num, pdf_obj* dict, fz_buffer* data)
{
  startObject(ctx, w, num);
  if (!data) {
    pdf_print_obj(ctx, w->out, dict, 1, 0);
    fz_write_string(ctx, w->out, "\nendobj\n");
    return;
  }
  if (data->len > 0 && !pdf_dict_get(ctx, dict, PDF_NAME(Filter))) {
    pack(ctx, w, data);
    data = w->packed;
    pdf_dict_put(ctx, dict, PDF_NAME(Filter), PDF_NAME(FlateDecode));
    pdf_dict_del(ctx, dict, PDF_NAME(DecodeParms));
  }
  pdf_dict_put_int(ctx, dict, PDF_NAME(Length), static_cast<int64_t>(data->len));
  pdf_print_obj(ctx, w->out, dict, 1, 0);
  fz_write_string(ctx, w->out, "\nstream\n");
  fz_write_data(ctx, w->out, data->data, data->len);
  fz_write_string(ctx, w->out, "\nendstream\nendobj\n");
  // A very large stream's room is not kept for the rest of the job.
  if (w->packed->cap > kKeptPackRoom) {
    w->packed->len = 0;
    fz_resize_buffer(ctx, w->packed, kKeptPackRoom);
  }
}

int fileNumber(fz_context* ctx, Writer* w, int num, int depth);

// A copy of obj with every reference renumbered for the file; the objects
// referred to are written first.
pdf_obj* renumbered(fz_context* ctx, Writer* w, pdf_obj* obj, int depth)
{
  if (depth > core::kMaxStructureDepth)
    fz_throw(ctx, FZ_ERROR_GENERIC, "object nesting too deep in a printed page");
  if (pdf_is_indirect(ctx, obj))
    return pdf_new_indirect(ctx, w->scratch, fileNumber(ctx, w, pdf_to_num(ctx, obj), depth), 0);
  pdf_obj* copy = nullptr;
  if (pdf_is_array(ctx, obj)) {
    const int n = pdf_array_len(ctx, obj);
    copy = pdf_new_array(ctx, w->scratch, n);
    fz_try(ctx)
    {
      for (int i = 0; i < n; ++i)
        pdf_array_push_drop(ctx, copy, renumbered(ctx, w, pdf_array_get(ctx, obj, i), depth + 1));
    }
    fz_catch(ctx)
    {
      pdf_drop_obj(ctx, copy);
      fz_rethrow(ctx);
    }
  } else if (pdf_is_dict(ctx, obj)) {
    const int n = pdf_dict_len(ctx, obj);
    copy = pdf_new_dict(ctx, w->scratch, n);
    fz_try(ctx)
    {
      for (int i = 0; i < n; ++i)
        pdf_dict_put_drop(ctx, copy, pdf_dict_get_key(ctx, obj, i),
                          renumbered(ctx, w, pdf_dict_get_val(ctx, obj, i), depth + 1));
    }
    fz_catch(ctx)
    {
      pdf_drop_obj(ctx, copy);
      fz_rethrow(ctx);
    }
  } else {
    copy = pdf_keep_obj(ctx, obj);
  }
  return copy;
}

// The digest of a stream's data. A sheet's image is most often the very
// buffer of the page's image that an earlier sheet had, so digests of
// large buffers are remembered by identity, each buffer kept while it is
// remembered so that its address is not reused.
void dataDigestOf(fz_context* ctx, Writer* w, fz_buffer* data, unsigned char digest[16])
{
  for (const DataDigest& d : w->dataDigests)
    if (d.data == data) {
      std::memcpy(digest, d.digest, 16);
      return;
    }
  fz_md5 md5;
  fz_md5_init(&md5);
  fz_md5_update(&md5, data->data, data->len);
  fz_md5_final(&md5, digest);
  if (data->len < kRememberedDigestMin || data->len > kRememberedDigestMax)
    return;
  DataDigest& slot = w->dataDigests[w->nextDataDigest];
  w->nextDataDigest = (w->nextDataDigest + 1) % kRememberedDigests;
  fz_drop_buffer(ctx, slot.data);
  slot.data = fz_keep_buffer(ctx, data);
  std::memcpy(slot.digest, digest, 16);
}

void digestOf(fz_context* ctx, Writer* w, pdf_obj* dict, fz_buffer* data, unsigned char digest[16])
{
  char local[512];
  size_t len = 0;
  char* text = pdf_sprint_obj(ctx, local, sizeof local, &len, dict, 1, 0);
  fz_md5 md5;
  fz_md5_init(&md5);
  fz_md5_update(&md5, reinterpret_cast<const unsigned char*>(text), len);
  if (text != local)
    fz_free(ctx, text);
  // The marker keeps a dict from matching a stream's dict with its data.
  fz_md5_update(&md5, reinterpret_cast<const unsigned char*>(data ? "S" : "D"), 1);
  if (data) {
    unsigned char dataDigest[16];
    dataDigestOf(ctx, w, data, dataDigest);
    fz_md5_update(&md5, dataDigest, 16);
  }
  fz_md5_final(&md5, digest);
}

// The file's number for the scratch object num, written on first use.
int fileNumber(fz_context* ctx, Writer* w, int num, int depth)
{
  const int xrefLen = pdf_xref_len(ctx, w->scratch);
  if (num <= 0 || num >= xrefLen || depth > core::kMaxStructureDepth)
    fz_throw(ctx, FZ_ERROR_GENERIC, "bad object reference in a printed page");
  if (num >= w->numberCap) {
    const int cap = xrefLen + 64;
    w->numbers = fz_realloc_array(ctx, w->numbers, cap, int);
    std::memset(w->numbers + w->numberCap, 0,
                static_cast<size_t>(cap - w->numberCap) * sizeof(int));
    w->numberCap = cap;
  }
  if (w->numbers[num] > 0)
    return w->numbers[num];
  if (w->numbers[num] == kVisiting) {
    // A cycle: the number is fixed now and the object is not shared.
    w->numbers[num] = newObjectNumber(ctx, w);
    return w->numbers[num];
  }
  w->numbers[num] = kVisiting;
  pdf_obj* obj = nullptr;
  pdf_obj* copy = nullptr;
  fz_buffer* data = nullptr;
  int result = 0;
  fz_var(obj);
  fz_var(copy);
  fz_var(data);
  fz_try(ctx)
  {
    obj = pdf_load_object(ctx, w->scratch, num);
    copy = renumbered(ctx, w, obj, depth + 1);
    if (pdf_obj_num_is_stream(ctx, w->scratch, num))
      data = pdf_load_raw_stream_number(ctx, w->scratch, num);
    if (w->numbers[num] != kVisiting) {
      result = w->numbers[num];
      writeObject(ctx, w, result, copy, data);
    } else {
      unsigned char digest[16];
      digestOf(ctx, w, copy, data, digest);
      result = static_cast<int>(reinterpret_cast<intptr_t>(fz_hash_find(ctx, w->shared, digest)));
      if (!result) {
        result = newObjectNumber(ctx, w);
        writeObject(ctx, w, result, copy, data);
        fz_hash_insert(ctx, w->shared, digest, reinterpret_cast<void*>(intptr_t{result}));
      }
    }
    w->numbers[num] = result;
    // Written: its memory goes; later pages reach it through numbers.
    pdf_delete_object(ctx, w->scratch, num);
  }
  fz_always(ctx)
  {
    fz_drop_buffer(ctx, data);
    pdf_drop_obj(ctx, copy);
    pdf_drop_obj(ctx, obj);
  }
  fz_catch(ctx)
  {
    fz_rethrow(ctx);
  }
  return result;
}

void dropScratch(fz_context* ctx, Writer* w)
{
  pdf_drop_graft_map(ctx, w->graft);
  w->graft = nullptr;
  w->graftSource = nullptr;
  pdf_drop_obj(ctx, w->resources);
  w->resources = nullptr;
  fz_drop_buffer(ctx, w->contents);
  w->contents = nullptr;
  pdf_drop_document(ctx, w->scratch);
  w->scratch = nullptr;
  w->scratchPages = 0;
  fz_free(ctx, w->numbers);
  w->numbers = nullptr;
  w->numberCap = 0;
}

fz_device* beginPage(fz_context* ctx, fz_document_writer* wri, fz_rect mediabox)
{
  auto* w = reinterpret_cast<Writer*>(wri);
  checkNotFailed(ctx, w);
  if (!w->scratch)
    w->scratch = pdf_create_document(ctx);
  w->mediabox = mediabox;
  w->rotate = 0;
  return pdf_page_write(ctx, w->scratch, mediabox, &w->resources, &w->contents);
}

void writePage(fz_context* ctx, Writer* w)
{
  pdf_obj* resources = nullptr;
  pdf_obj* page = nullptr;
  pdf_obj* contentDict = nullptr;
  fz_var(resources);
  fz_var(page);
  fz_var(contentDict);
  fz_try(ctx)
  {
    resources = renumbered(ctx, w, w->resources, 0);
    const int contentNum = newObjectNumber(ctx, w);
    contentDict = pdf_new_dict(ctx, w->scratch, 2);
    writeObject(ctx, w, contentNum, contentDict, w->contents);
    if (w->pageCount == w->pageCap) {
      const int cap = w->pageCap * 2;
      w->pages = fz_realloc_array(ctx, w->pages, cap, int);
      w->pageCap = cap;
    }
    const int pageNum = newObjectNumber(ctx, w);
    page = pdf_new_dict(ctx, w->scratch, 5);
    pdf_dict_put(ctx, page, PDF_NAME(Type), PDF_NAME(Page));
    pdf_dict_put_drop(ctx, page, PDF_NAME(Parent), pdf_new_indirect(ctx, w->scratch, kPagesNum, 0));
    pdf_dict_put_rect(ctx, page, PDF_NAME(MediaBox), w->mediabox);
    if (w->rotate)
      pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), w->rotate);
    pdf_dict_put(ctx, page, PDF_NAME(Resources), resources);
    pdf_dict_put_drop(ctx, page, PDF_NAME(Contents),
                      pdf_new_indirect(ctx, w->scratch, contentNum, 0));
    writeObject(ctx, w, pageNum, page, nullptr);
    w->pages[w->pageCount++] = pageNum;
    keepNotedGroups(ctx, w);
  }
  fz_always(ctx)
  {
    pdf_drop_obj(ctx, contentDict);
    pdf_drop_obj(ctx, page);
    pdf_drop_obj(ctx, resources);
  }
  fz_catch(ctx)
  {
    fz_rethrow(ctx);
  }
}

void endPage(fz_context* ctx, fz_document_writer* wri, fz_device* dev)
{
  auto* w = reinterpret_cast<Writer*>(wri);
  fz_try(ctx)
  {
    if (dev)
      fz_close_device(ctx, dev);
    writePage(ctx, w);
  }
  fz_always(ctx)
  {
    fz_drop_device(ctx, dev);
    w->rawPage = 0;
    w->notedCount = 0;
    pdf_drop_obj(ctx, w->resources);
    w->resources = nullptr;
    fz_drop_buffer(ctx, w->contents);
    w->contents = nullptr;
    if (++w->scratchPages >= kPagesPerScratch)
      dropScratch(ctx, w);
  }
  fz_catch(ctx)
  {
    w->failed = 1;
    fz_rethrow(ctx);
  }
}

void closeWriter(fz_context* ctx, fz_document_writer* wri)
{
  auto* w = reinterpret_cast<Writer*>(wri);
  checkNotFailed(ctx, w);
  fz_output* out = w->out;
  startObject(ctx, w, kCatalogNum);
  fz_write_printf(ctx, out, "<</Type/Catalog/Pages %d 0 R", kPagesNum);
  if (w->groupCount > 0) {
    // The states the groups had when the pages were drawn.
    fz_write_string(ctx, out, "/OCProperties<</OCGs[");
    for (int i = 0; i < w->groupCount; ++i)
      fz_write_printf(ctx, out, i ? " %d 0 R" : "%d 0 R", w->groups[2 * i]);
    fz_write_string(ctx, out, "]/D<</BaseState/ON/OFF[");
    for (int i = 0, n = 0; i < w->groupCount; ++i)
      if (w->groups[2 * i + 1])
        fz_write_printf(ctx, out, n++ ? " %d 0 R" : "%d 0 R", w->groups[2 * i]);
    fz_write_string(ctx, out, "]>>>>");
  }
  fz_write_string(ctx, out, ">>\nendobj\n");
  startObject(ctx, w, kPagesNum);
  fz_write_printf(ctx, out, "<</Type/Pages/Count %d/Kids[", w->pageCount);
  for (int i = 0; i < w->pageCount; ++i)
    fz_write_printf(ctx, out, i ? " %d 0 R" : "%d 0 R", w->pages[i]);
  fz_write_string(ctx, out, "]>>\nendobj\n");
  const int64_t xref = fz_tell_output(ctx, out);
  fz_write_printf(ctx, out, "xref\n0 %d\n0000000000 65535 f \n", w->objectCount);
  char entry[32];
  for (int i = 1; i < w->objectCount; ++i) {
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(w->offsets[i]));
    fz_write_data(ctx, out, entry, 20);
  }
  fz_write_printf(ctx, out, "trailer\n<</Size %d/Root %d 0 R>>\nstartxref\n", w->objectCount,
                  kCatalogNum);
  std::snprintf(entry, sizeof entry, "%lld\n%%%%EOF\n", static_cast<long long>(xref));
  fz_write_string(ctx, out, entry);
  fz_close_output(ctx, out);
  const int fd = w->fd;
  w->fd = -1;
  if (::close(fd) != 0)
    fz_throw(ctx, FZ_ERROR_GENERIC, "cannot write the PDF file: %s", std::strerror(errno));
}

void dropWriter(fz_context* ctx, fz_document_writer* wri)
{
  auto* w = reinterpret_cast<Writer*>(wri);
  dropScratch(ctx, w);
  fz_drop_output(ctx, w->out);
  fz_drop_hash_table(ctx, w->shared);
  fz_free(ctx, w->offsets);
  fz_free(ctx, w->pages);
  fz_free(ctx, w->notedGroups);
  fz_free(ctx, w->groups);
  fz_drop_buffer(ctx, w->packed);
  for (DataDigest& d : w->dataDigests)
    fz_drop_buffer(ctx, d.data);
  if (w->zipReady)
    deflateEnd(&w->zip);
  if (w->fd >= 0)
    ::close(w->fd);
}

} // namespace

RawPage beginRawPage(fz_context* ctx, fz_document_writer* wri, fz_rect mediabox)
{
  auto* w = reinterpret_cast<Writer*>(wri);
  checkNotFailed(ctx, w);
  if (w->resources || w->contents)
    fz_throw(ctx, FZ_ERROR_GENERIC, "a page of the PDF file is already open");
  if (!w->scratch)
    w->scratch = pdf_create_document(ctx);
  w->mediabox = mediabox;
  w->rotate = 0;
  w->resources = pdf_new_dict(ctx, w->scratch, 4);
  fz_try(ctx)
  {
    w->contents = fz_new_buffer(ctx, 1024);
  }
  fz_catch(ctx)
  {
    pdf_drop_obj(ctx, w->resources);
    w->resources = nullptr;
    fz_rethrow(ctx);
  }
  w->rawPage = 1;
  return {w->scratch, w->resources, w->contents};
}

void endRawPage(fz_context* ctx, fz_document_writer* wri)
{
  auto* w = reinterpret_cast<Writer*>(wri);
  if (!w->rawPage)
    fz_throw(ctx, FZ_ERROR_GENERIC, "no page of the PDF file is open");
  endPage(ctx, wri, nullptr);
}

void setRawPageRotation(fz_context* ctx, fz_document_writer* wri, int rotate)
{
  auto* w = reinterpret_cast<Writer*>(wri);
  if (!w->rawPage)
    fz_throw(ctx, FZ_ERROR_GENERIC, "no page of the PDF file is open");
  w->rotate = ((rotate % 360) + 360) % 360 / 90 * 90;
}

pdf_obj* graftIntoPage(fz_context* ctx, fz_document_writer* wri, pdf_obj* obj)
{
  auto* w = reinterpret_cast<Writer*>(wri);
  if (!w->rawPage)
    fz_throw(ctx, FZ_ERROR_GENERIC, "no page of the PDF file is open");
  pdf_document* source = pdf_get_bound_document(ctx, obj);
  if (w->graft && source && source != w->graftSource) {
    pdf_drop_graft_map(ctx, w->graft);
    w->graft = nullptr;
    w->graftSource = nullptr;
  }
  if (!w->graft) {
    w->graft = pdf_new_graft_map(ctx, w->scratch);
    w->graftSource = source;
  }
  return pdf_graft_mapped_object(ctx, w->graft, obj);
}

void noteOptionalContent(fz_context* ctx, fz_document_writer* wri, pdf_obj* group, int hidden)
{
  auto* w = reinterpret_cast<Writer*>(wri);
  if (!w->rawPage)
    fz_throw(ctx, FZ_ERROR_GENERIC, "no page of the PDF file is open");
  const int num = pdf_to_num(ctx, group);
  if (num > 0)
    pushPair(ctx, &w->notedGroups, &w->notedCount, &w->notedCap, num, hidden ? 1 : 0);
}

fz_document_writer* newStreamingPdfWriter(fz_context* ctx, int fd)
{
  Writer* w = nullptr;
  fz_try(ctx)
  {
    w = fz_new_derived_document_writer(ctx, Writer, beginPage, endPage, closeWriter, dropWriter);
  }
  fz_catch(ctx)
  {
    ::close(fd);
    fz_rethrow(ctx);
  }
  w->fd = fd;
  fz_try(ctx)
  {
    w->offsetCap = 256;
    w->offsets = fz_malloc_array(ctx, w->offsetCap, int64_t);
    w->objectCount = kPagesNum + 1;
    w->pageCap = 64;
    w->pages = fz_malloc_array(ctx, w->pageCap, int);
    w->shared = fz_new_hash_table(ctx, 256, 16, -1, nullptr);
    w->packed = fz_new_buffer(ctx, 1 << 16);
    if (deflateInit(&w->zip, Z_DEFAULT_COMPRESSION) != Z_OK)
      fz_throw(ctx, FZ_ERROR_MEMORY, "cannot start the PDF file's compressor");
    w->zipReady = 1;
    w->out = fz_new_output(ctx, 1 << 16, w, writeFd, nullptr, nullptr);
    w->out->tell = tellFd;
    // The binary comment marks the file as binary for transfer programs.
    fz_write_string(ctx, w->out, "%PDF-1.7\n%\xC2\xB5\xC2\xB6\n\n");
  }
  fz_catch(ctx)
  {
    fz_drop_document_writer(ctx, &w->super);
    fz_rethrow(ctx);
  }
  return &w->super;
}

} // namespace folvane::render
