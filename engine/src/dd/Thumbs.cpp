// Embedded page thumbnails (/Thumb): reading their size, storing caller
// pixels, rendering them for a page range, and removing them.
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"
#include "dd/PageEdits.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

using namespace folvane;
using namespace folvane::dd;
using folvane::core::muTry;

namespace {

// One set serves the tables of every document, so it has a lock of its own instead of relying on
// lockDoc, which is taken for a single document.
std::mutex gLiveMutex;
// Addresses of the records that exist now. A handle is looked up here before it is dereferenced,
// so a pointer kept after its document closed is refused without being read.
std::unordered_set<const void*> gLive;

} // namespace

// One record per page, kept until the document closes (callers hold the
// pointer while they hold the page).
struct _t_DDThumbRec {
  _t_DDDocRec* doc;
  // The page is known by its object number and not by its position, so the record still names the
  // same page after others are inserted before it.
  int pageObjNum;
};

namespace {

// Holds the identity of pages only, no size and no pixels. That is why the two change callbacks
// have nothing to invalidate: thumbSize reads the page again at each query.
class ThumbTable final : public DocCache {
public:
  explicit ThumbTable(_t_DDDocRec&) {}
  // The body runs before records_ is destroyed, so each address leaves gLive while its record
  // still exists.
  ~ThumbTable() override
  {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    for (auto& [num, rec] : records_)
      gLive.erase(rec.get());
  }
  void pageChanged(int) override {}
  void documentChanged() override {}

  // Creates the record at the first request and returns the same pointer for that page afterwards.
  // The map has no lock of its own; DDPageGetThumb calls this under the document lock.
  _t_DDThumbRec* recordFor(_t_DDDocRec& doc, int pageObjNum)
  {
    auto& slot = records_[pageObjNum];
    if (!slot) {
      slot = std::make_unique<_t_DDThumbRec>(_t_DDThumbRec{&doc, pageObjNum});
      std::lock_guard<std::mutex> lock(gLiveMutex);
      gLive.insert(slot.get());
    }
    return slot.get();
  }

private:
  std::unordered_map<int, std::unique_ptr<_t_DDThumbRec>> records_;
};

bool isLiveThumb(DDThumb t)
{
  std::lock_guard<std::mutex> lock(gLiveMutex);
  return t && gLive.count(t);
}

// The page's /Thumb size; false unless it is a stream with positive sides.
bool thumbSize(_t_DDDocRec& doc, int pageObjNum, int* w, int* h)
{
  // A page without /Thumb yields a null object, which is not a stream, so the result is false and
  // w and h stay as the caller set them.
  fz_context* ctx = core::threadContext();
  pdf_obj* page = dab::refFor(doc, pageObjNum);
  int ok = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* thumb = pdf_dict_gets(c, page, "Thumb");
    if (!pdf_is_stream(c, thumb))
      return;
    *w = pdf_dict_get_int(c, thumb, PDF_NAME(Width));
    *h = pdf_dict_get_int(c, thumb, PDF_NAME(Height));
    ok = *w > 0 && *h > 0;
  });
  return ok != 0;
}

// Stores packed RGB rows as the page's /Thumb, Flate-compressed.
void storeThumb(_t_DDDocRec& doc, int pageObjNum, int width, int height, const unsigned char* rgb,
                size_t stride, const char* colorSpace, int bpc)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_obj* page = dab::refFor(doc, pageObjNum);
  muTry(ctx, [&](fz_context* c) {
    fz_buffer* raw = nullptr;
    fz_buffer* packed = nullptr;
    pdf_obj* dict = nullptr;
    pdf_obj* ref = nullptr;
    // These are assigned inside fz_try and read in fz_always. An error jumps there with longjmp,
    // and without fz_var the compiler could leave old values in them.
    fz_var(raw);
    fz_var(packed);
    fz_var(dict);
    fz_var(ref);
    fz_try(c)
    {
      // Rows are copied one at a time because stride may exceed the pixel bytes. For a width of 77
      // a row is 231 bytes, and any padding after them is left out.
      const size_t row = static_cast<size_t>(width) * 3;
      raw = fz_new_buffer(c, row * height);
      for (int y = 0; y < height; ++y)
        fz_append_data(c, raw, rgb + y * stride, row);
      size_t packedLen = 0;
      unsigned char* data =
          fz_new_deflated_data_from_buffer(c, &packedLen, raw, FZ_DEFLATE_DEFAULT);
      // The buffer takes over the compressed data, so only the buffer is dropped below and data is
      // not freed separately.
      packed = fz_new_buffer_from_data(c, data, packedLen);
      dict = pdf_new_dict(c, pdf, 5);
      pdf_dict_put_int(c, dict, PDF_NAME(Width), width);
      pdf_dict_put_int(c, dict, PDF_NAME(Height), height);
      pdf_dict_put_name(c, dict, PDF_NAME(ColorSpace), colorSpace);
      pdf_dict_put_int(c, dict, PDF_NAME(BitsPerComponent), bpc);
      pdf_dict_put(c, dict, PDF_NAME(Filter), PDF_NAME(FlateDecode));
      // The final 1 says that the bytes are compressed already: MuPDF stores them as they are, and
      // the Filter entry set above tells readers how to decode them.
      ref = pdf_add_stream(c, pdf, packed, dict, 1);
      pdf_dict_puts(c, page, "Thumb", ref);
    }
    // Runs on success and on error. The page keeps its own reference to the stream, and the drops
    // accept whatever is still null.
    fz_always(c)
    {
      pdf_drop_obj(c, ref);
      pdf_drop_obj(c, dict);
      fz_drop_buffer(c, packed);
      fz_drop_buffer(c, raw);
    }
    fz_catch(c) fz_rethrow(c);
  });
  markModified(doc);
}

// The index must be built first, since pageObjNums supplies the page count. With 10 pages, 0 to 9
// passes, while 3 to 2 or a last page of 10 raises.
void checkRange(_t_DDDocRec& doc, int32_t first, int32_t last)
{
  ensurePageIndex(doc);
  const int count = static_cast<int>(modelOf(doc).pageObjNums.size());
  if (first < 0 || last < first || last >= count)
    DURaise(DU_ERR_BAD_PARAMETER);
}

// The caller's progress callbacks, borrowed for one operation. The table and each callback in it
// may be null.
struct Monitor {
  const _t_ProgressMonitor* m;
  void* data;
  void begin(int duration) const
  {
    if (m && m->beginOperation)
      m->beginOperation(data);
    if (m && m->setDuration)
      m->setDuration(duration, data);
  }
  void step(int value) const
  {
    if (m && m->setCurrValue)
      m->setCurrValue(value, data);
  }
  void end() const
  {
    if (m && m->endOperation)
      m->endOperation(data);
  }
};

} // namespace

extern "C" {

// Borrowed while the page is held.
DDThumb DDPageGetThumb(DDPage page)
{
  _t_DDPageRec& pg = checkedPage(page);
  DocLock lock = lockDoc(*pg.doc);
  return cacheOf<ThumbTable>(*pg.doc, CacheTag::Thumbnails).recordFor(*pg.doc, pg.objNum);
}

// Read from the page each time, so a thumbnail set or removed since is seen.
DUBool DDThumbIsValid(DDThumb t)
{
  // The liveness test must come first, because t->doc can be read only from a record that still
  // exists.
  if (!isLiveThumb(t) || !isLiveDoc(t->doc) || !core::threadContextOrNull())
    return 0;
  try {
    DocLock lock = lockDoc(*t->doc);
    int w = 0, h = 0;
    return thumbSize(*t->doc, t->pageObjNum, &w, &h) ? 1 : 0;
  } catch (const EngineError&) {
    return 0;
  }
}

void DDThumbGetSize(DDThumb t, int32_t* width, int32_t* height)
{
  if (!isLiveThumb(t))
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& doc = checkedDoc(t->doc);
  DocLock lock = lockDoc(doc);
  int w = 0, h = 0;
  // A missing or unusable thumbnail is reported as 0 x 0 and not as an error.
  if (!thumbSize(doc, t->pageObjNum, &w, &h))
    w = h = 0;
  if (width)
    *width = w;
  if (height)
    *height = h;
}

// Copies width x height RGB pixels (rows of 3 x width bytes); posts 24 (6).
void DDThumbSet(DDDoc doc, DDPage page, int32_t width, int32_t height, const void* data,
                DabObj colorSpace, int32_t bitsPerComponent)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  _t_DDPageRec& pg = checkedPage(page);
  if (pg.doc != &rec || width <= 0 || height <= 0 || !data || width > 0x4000 || height > 0x4000)
    DURaise(DU_ERR_BAD_PARAMETER);
  DocLock lock = lockDoc(rec);
  if (!dab::isNullHandle(colorSpace))
    DabNameValue(colorSpace); // a name; the pixels are RGB whatever it says
  storeThumb(rec, pg.objNum, width, height, static_cast<const unsigned char*>(data),
             static_cast<size_t>(width) * 3, "DeviceRGB",
             bitsPerComponent > 0 ? bitsPerComponent : 8);
  const int n = pageNumber(pg);
  postPagesChanged(rec, DD_PAGE_OP_THUMBS_ADDED, n, n, 0);
}

// Engine's choice: one eighth of the page size in points, RGB; further
// arguments are ignored. Posts 24 (6, first, last).
void DDDocCreateThumbs(DDDoc doc, int32_t first, int32_t last, const _t_ProgressMonitor* m,
                       void* md, DUAtom /*colorSpace*/, int32_t /*bitsPerComponent*/, ...)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  checkRange(rec, first, last);
  const Monitor monitor{m, md};
  monitor.begin(last - first + 1);
  // The destructor ends the progress operation on the normal path and also when a page raises part
  // way.
  struct End {
    const Monitor& m;
    ~End() { m.end(); }
  } end{monitor};
  fz_context* ctx = core::threadContext();
  for (int32_t n = first; n <= last; ++n) {
    DDPage page = acquirePageRecord(rec, n);
    struct Release {
      DDPage p;
      ~Release() { DDPageRelease(p); }
    } release{page};
    pdf_page* loaded = loadedPage(*page);
    fz_pixmap* pix = nullptr;
    muTry(ctx, [&](fz_context* c) {
      // One eighth scale turns a 612 x 792 page into about 77 x 99 pixels. The last argument
      // leaves out alpha, which gives the three bytes per pixel that storeThumb expects.
      pix = fz_new_pixmap_from_page(c, reinterpret_cast<fz_page*>(loaded), fz_scale(0.125f, 0.125f),
                                    fz_device_rgb(c), 0);
    });
    const int w = fz_pixmap_width(ctx, pix), h = fz_pixmap_height(ctx, pix);
    // The pixmap has no owner object, so an exception from storeThumb must be caught to drop it
    // before going on.
    try {
      if (w > 0 && h > 0)
        storeThumb(rec, page->objNum, w, h, fz_pixmap_samples(ctx, pix),
                   static_cast<size_t>(fz_pixmap_stride(ctx, pix)), "DeviceRGB", 8);
    } catch (...) {
      fz_drop_pixmap(ctx, pix);
      throw;
    }
    fz_drop_pixmap(ctx, pix);
    // Progress counts pages done, not page numbers: for pages 5 to 7 the values are 1, 2 and 3 of
    // a duration of 3.
    monitor.step(n - first + 1);
  }
  postPagesChanged(rec, DD_PAGE_OP_THUMBS_ADDED, first, last, 0);
}

// Posts 24 (7, first, last).
void DDDocDeleteThumbs(DDDoc doc, int32_t first, int32_t last, const _t_ProgressMonitor* m,
                       void* md)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  checkRange(rec, first, last);
  const Monitor monitor{m, md};
  monitor.begin(last - first + 1);
  struct End {
    const Monitor& m;
    ~End() { m.end(); }
  } end{monitor};
  fz_context* ctx = core::threadContext();
  const auto& nums = modelOf(rec).pageObjNums;
  for (int32_t n = first; n <= last; ++n) {
    pdf_obj* page = dab::refFor(rec, nums[n]);
    // Removes the page's reference only; a page without the key is left as it is.
    muTry(ctx, [&](fz_context* c) { pdf_dict_dels(c, page, "Thumb"); });
    monitor.step(n - first + 1);
  }
  markModified(rec);
  postPagesChanged(rec, DD_PAGE_OP_THUMBS_REMOVED, first, last, 0);
}

} // extern "C"
