// The shared document and page records, the page index and document teardown.
#include "dd/DocRecord.h"

#include "core/Context.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"
#include "dd/FieldParents.h"
#include "dd/PageBounds.h"
#include "dd/PageDictScan.h"
#include "du/Files.h"
#include "notify/Registry.h"

#include <folvane/dd.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

_t_DDDocRec::~_t_DDDocRec() = default;

namespace folvane::dd {

using core::muTry;
using core::threadContext;

_t_DDDocRec& checkedDoc(DDDoc doc)
{
  if (!isLiveDoc(doc) || doc->model->closing)
    DURaise(DU_ERR_BAD_PARAMETER);
  return *doc;
}

_t_DDPageRec& checkedPage(DDPage page)
{
  if (!isLivePage(page))
    DURaise(DU_ERR_BAD_PARAMETER);
  checkedDoc(page->doc);
  if (page->deleted)
    DURaise(DU_ERR_PAGE_GONE);
  return *page;
}

namespace {

const float kLetter[4] = {0, 0, 612, 792};

// Inheritable attributes on the way down the tree, read into values.
struct Inherited {
  ScannedRect media, crop;
  int rotate = 0;
};

struct WalkEntry {
  pdf_obj* node;
  Inherited inherited;
  int parent;    // index of the parent in the walk's node list, -1 for the root
  pdf_obj* kids; // the parent's /Kids and this entry's place in it
  int kidIndex;
};

// The tree nodes a walk met, for setting their /Count to the leaves found.
struct TreeNodes {
  pdf_obj** obj = nullptr;
  int* parent = nullptr;
  int* leaves = nullptr;
  int len = 0, cap = 0;
};

bool present(fz_context* c, pdf_obj* value)
{
  return value && !pdf_is_null(c, value);
}

ScannedRect rectValue(fz_context* c, pdf_obj* value)
{
  ScannedRect out;
  if (!pdf_is_array(c, value) || pdf_array_len(c, value) < 4) {
    out.kind = ScannedRect::Bad;
    return out;
  }
  const fz_rect r = pdf_to_rect(c, value);
  out.kind = ScannedRect::Rect;
  out.r[0] = r.x0;
  out.r[1] = r.y0;
  out.r[2] = r.x1;
  out.r[3] = r.y1;
  return out;
}

// A node's own attributes over those it inherits.
Inherited ownOver(fz_context* c, pdf_obj* node, Inherited in)
{
  pdf_obj* v = pdf_dict_get(c, node, PDF_NAME(MediaBox));
  if (present(c, v))
    in.media = rectValue(c, v);
  v = pdf_dict_get(c, node, PDF_NAME(CropBox));
  if (present(c, v))
    in.crop = rectValue(c, v);
  v = pdf_dict_get(c, node, PDF_NAME(Rotate));
  if (present(c, v))
    in.rotate = pdf_to_int(c, v);
  return in;
}

Inherited scannedOver(const ScannedPage& page, Inherited in)
{
  if (page.media.kind != ScannedRect::Absent)
    in.media = page.media;
  if (page.crop.kind != ScannedRect::Absent)
    in.crop = page.crop;
  if (page.hasRotate)
    in.rotate = page.rotate;
  return in;
}

bool emptyRect(const float r[4])
{
  return !(r[0] < r[2] && r[1] < r[3]);
}

// The same rules the page calls apply to one page (see Pages.cpp).
PageGeometry geometryOf(const Inherited& in, float unit)
{
  PageGeometry g{};
  g.userUnit = usableUserUnit(unit);
  std::memcpy(g.media, kLetter, sizeof g.media);
  if (in.media.kind == ScannedRect::Rect &&
      usablePageBox(in.media.r[0], in.media.r[1], in.media.r[2], in.media.r[3], g.userUnit))
    std::memcpy(g.media, in.media.r, sizeof g.media);
  std::memcpy(g.crop, g.media, sizeof g.crop);
  if (in.crop.kind == ScannedRect::Rect) {
    const float* r = in.crop.r;
    const float x0 = std::max(r[0], g.media[0]), y0 = std::max(r[1], g.media[1]);
    const float x1 = std::min(r[2], g.media[2]), y1 = std::min(r[3], g.media[3]);
    const float crop[4] = {x0, y0, x1, y1};
    if (!emptyRect(crop) && usablePageBox(x0, y0, x1, y1, g.userUnit))
      std::memcpy(g.crop, crop, sizeof crop);
  }
  int rotate = in.rotate % 360;
  if (rotate < 0)
    rotate += 360;
  g.rotate = ((rotate + 45) / 90 * 90) % 360;
  return g;
}

float unitOf(fz_context* c, pdf_obj* page)
{
  pdf_obj* unit = pdf_dict_get(c, page, PDF_NAME(UserUnit));
  return pdf_is_number(c, unit) ? pdf_to_real(c, unit) : 1.0f;
}

// A window on the file for reading page dictionaries without parsing them
// into objects; pages usually sit one after another, so one read serves many.
struct FileWindow {
  static constexpr size_t kSize = 64 * 1024;
  pdf_document* pdf;
  int fd = -1; // the file under pdf->file, read directly when known
  char* bytes = nullptr;
  int64_t start = -1;
  size_t len = 0;
};

// With the file's descriptor, one call per window: MuPDF's file stream reads
// 4 KB at a time, and page dictionaries lie between page contents.
void fillWindow(fz_context* c, FileWindow& w, int64_t ofs)
{
  w.start = -1;
  if (w.fd >= 0) {
    size_t got = 0;
    while (got < FileWindow::kSize) {
      const ssize_t n = ::pread(w.fd, w.bytes + got, FileWindow::kSize - got, ofs + off_t(got));
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        fz_throw(c, FZ_ERROR_GENERIC, "cannot read the page tree");
      if (n == 0)
        break;
      got += size_t(n);
    }
    w.len = got;
  } else {
    fz_seek(c, w.pdf->file, ofs, SEEK_SET);
    w.len = fz_read(c, w.pdf->file, reinterpret_cast<unsigned char*>(w.bytes), FileWindow::kSize);
  }
  w.start = ofs;
}

// Page object `num` read from the file when it is stored there plainly and
// not parsed yet; false sends the caller to the full parser.
bool scanFromFile(fz_context* c, FileWindow& w, int num, ScannedPage* out)
{
  if (!w.pdf->file || num <= 0 || num >= pdf_xref_len(c, w.pdf))
    return false;
  bool done = false;
  fz_try(c)
  {
    pdf_xref_entry* e = pdf_get_xref_entry(c, w.pdf, num);
    if (e && e->type == 'n' && !e->obj && !e->stm_buf && e->ofs > 0) {
      if (e->ofs < w.start || e->ofs >= w.start + static_cast<int64_t>(w.len))
        fillWindow(c, w, e->ofs);
      for (;;) {
        const size_t at = static_cast<size_t>(e->ofs - w.start);
        const ScanResult r = scanPageDict(w.bytes + at, w.len - at, num, out);
        done = r == ScanResult::Done;
        // Cut off: once more from the object's start, unless the file ends.
        if (r != ScanResult::Truncated || at == 0 || w.len < FileWindow::kSize)
          break;
        fillWindow(c, w, e->ofs);
      }
    }
  }
  fz_catch(c)
  {
    done = false;
  }
  return done;
}

int addNode(fz_context* c, TreeNodes& t, pdf_obj* obj, int parent)
{
  if (t.len == t.cap) {
    t.cap = t.cap ? t.cap * 2 : 16;
    t.obj = fz_realloc_array(c, t.obj, t.cap, pdf_obj*);
    t.parent = fz_realloc_array(c, t.parent, t.cap, int);
    t.leaves = fz_realloc_array(c, t.leaves, t.cap, int);
  }
  t.obj[t.len] = obj;
  t.parent[t.len] = parent;
  t.leaves[t.len] = 0;
  return t.len++;
}

// Every node's /Count becomes the number of leaves under it, where it says
// otherwise: MuPDF finds, inserts and deletes pages by these counts.
void settleCounts(fz_context* c, TreeNodes& t)
{
  for (int i = t.len - 1; i > 0; --i)
    t.leaves[t.parent[i]] += t.leaves[i];
  for (int i = 0; i < t.len; ++i) {
    pdf_obj* count = pdf_dict_get(c, t.obj[i], PDF_NAME(Count));
    if (!pdf_is_int(c, count) || pdf_to_int(c, count) != t.leaves[i])
      pdf_dict_put_int(c, t.obj[i], PDF_NAME(Count), t.leaves[i]);
  }
}

// A kid that is no dictionary (an object that cannot be read, a missing
// one, another type) still counts as a page, as other readers count it: it
// becomes a blank page of the box it inherits, else of the previous page's
// size. An unreadable object is replaced under its own number, so links to
// it still lead to the page; anything else gets a new object in /Kids.
// Answers the page's object number.
int blankPage(fz_context* c, pdf_document* pdf, const WalkEntry& entry, pdf_obj* parent,
              const float media[4])
{
  pdf_obj* page = pdf_new_dict(c, pdf, 4);
  pdf_obj* ref = nullptr;
  int num = 0;
  fz_var(ref);
  fz_var(num);
  fz_try(c)
  {
    pdf_dict_put(c, page, PDF_NAME(Type), PDF_NAME(Page));
    if (pdf_is_indirect(c, parent))
      pdf_dict_put(c, page, PDF_NAME(Parent), parent);
    pdf_dict_put_rect(c, page, PDF_NAME(MediaBox),
                      fz_make_rect(media[0], media[1], media[2], media[3]));
    pdf_dict_put_dict(c, page, PDF_NAME(Resources), 0);
    num = pdf_is_indirect(c, entry.node) ? pdf_to_num(c, entry.node) : 0;
    if (num > 0 && num < pdf_xref_len(c, pdf) && pdf_is_null(c, entry.node)) {
      pdf_update_object(c, pdf, num, page);
    } else {
      ref = pdf_add_object(c, pdf, page);
      num = pdf_to_num(c, ref);
      pdf_array_put(c, entry.kids, entry.kidIndex, ref);
    }
  }
  fz_always(c)
  {
    pdf_drop_obj(c, ref);
    pdf_drop_obj(c, page);
  }
  fz_catch(c)
  {
    fz_rethrow(c);
  }
  return num;
}

// Kids met a second time (a node under itself, under two parents, a page
// listed twice), dropped from their /Kids once the walk is done, last
// first so that the places still hold.
struct DroppedKids {
  struct Kid {
    pdf_obj* kids;
    int index;
  };
  Kid* kid = nullptr;
  int len = 0;
  int cap = 0;
  void add(fz_context* c, pdf_obj* kids, int index)
  {
    if (!kids)
      return;
    if (len == cap) {
      cap = cap ? cap * 2 : 16;
      kid = static_cast<Kid*>(fz_realloc(c, kid, cap * sizeof(Kid)));
    }
    kid[len++] = {kids, index};
  }
  void apply(fz_context* c)
  {
    std::sort(kid, kid + len, [](const Kid& a, const Kid& b) {
      return a.kids != b.kids ? a.kids < b.kids : a.index > b.index;
    });
    for (int i = 0; i < len; ++i)
      pdf_array_delete(c, kid[i].kids, kid[i].index);
  }
};

// Walks the page tree once: page object numbers in order and, when asked,
// each page's geometry. Mends what other readers read past: kids that are
// no dictionary become blank pages, counts that lie are set to the leaves
// found. A node met again is a broken tree (a cycle or a shared node),
// unless dropRepeats is set, as for a save: then a node or page met again is
// dropped where it is met again, so the tree written has each page once and
// no loops. Plain MuPDF
// allocations only; the caller frees *numsOut and *geomOut with fz_free.
void walkTree(fz_context* c, pdf_document* pdf, int fd, bool withGeometry, bool dropRepeats,
              int** numsOut, PageGeometry** geomOut, int* countOut)
{
  const int xrefLen = pdf_xref_len(c, pdf);
  unsigned char* seen = nullptr;
  WalkEntry* stack = nullptr;
  TreeNodes nodes;
  FileWindow window{pdf, fd};
  int* nums = nullptr;
  PageGeometry* geom = nullptr;
  int count = 0;
  int stackLen = 0, stackCap = 0, numsCap = 0;
  float lastMedia[4] = {kLetter[0], kLetter[1], kLetter[2], kLetter[3]};
  fz_var(seen);
  fz_var(stack);
  fz_var(nums);
  fz_var(geom);
  fz_var(window.bytes);
  fz_var(nodes.obj);
  fz_var(nodes.parent);
  fz_var(nodes.leaves);
  DroppedKids dropped;
  fz_var(dropped.kid);
  fz_try(c)
  {
    window.bytes = static_cast<char*>(fz_malloc(c, FileWindow::kSize));
    seen = static_cast<unsigned char*>(fz_calloc(c, xrefLen + 1, 1));
    pdf_obj* root = pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/Pages");
    if (pdf_is_dict(c, root)) {
      stackCap = 16;
      stack = static_cast<WalkEntry*>(fz_malloc(c, stackCap * sizeof(WalkEntry)));
      stack[stackLen++] = {root, {}, -1, nullptr, 0};
    }
    while (stackLen > 0) {
      const WalkEntry entry = stack[--stackLen];
      pdf_obj* node = entry.node;
      if (dropRepeats && pdf_is_indirect(c, node)) {
        const int met = pdf_to_num(c, node);
        if (met > 0 && met <= xrefLen) {
          if (seen[met]) {
            dropped.add(c, entry.kids, entry.kidIndex);
            continue;
          }
          seen[met] = 1;
        }
      }
      auto addLeaf = [&](int num, const Inherited& in, float unit) {
        if (count == numsCap) {
          numsCap = numsCap ? numsCap * 2 : 64;
          nums = static_cast<int*>(fz_realloc(c, nums, numsCap * sizeof(int)));
          if (withGeometry)
            geom = static_cast<PageGeometry*>(fz_realloc(c, geom, numsCap * sizeof(PageGeometry)));
        }
        const PageGeometry g = geometryOf(in, unit);
        std::memcpy(lastMedia, g.media, sizeof lastMedia);
        if (withGeometry)
          geom[count] = g;
        nums[count++] = num;
        if (entry.parent >= 0)
          ++nodes.leaves[entry.parent];
      };
      // Pages read from the file's bytes: parsing thousands of page
      // dictionaries (and their resources) into objects is most of the pass.
      ScannedPage scanned;
      if (pdf_is_indirect(c, node) && scanFromFile(c, window, pdf_to_num(c, node), &scanned) &&
          (scanned.isPage || !scanned.hasKids)) {
        addLeaf(pdf_to_num(c, node), scannedOver(scanned, entry.inherited),
                scanned.hasUnit ? scanned.unit : 1.0f);
        continue;
      }
      if (!pdf_is_dict(c, node)) {
        Inherited in = entry.inherited;
        if (in.media.kind != ScannedRect::Rect || emptyRect(in.media.r)) {
          in.media.kind = ScannedRect::Rect;
          std::memcpy(in.media.r, lastMedia, sizeof lastMedia);
        }
        addLeaf(blankPage(c, pdf, entry, nodes.obj[entry.parent], in.media.r), in, 1.0f);
        continue;
      }
      const int num = pdf_to_num(c, node);
      pdf_obj* kids = pdf_dict_get(c, node, PDF_NAME(Kids));
      const Inherited in = ownOver(c, node, entry.inherited);
      const bool leaf = pdf_name_eq(c, pdf_dict_get(c, node, PDF_NAME(Type)), PDF_NAME(Page)) ||
                        !pdf_is_array(c, kids);
      if (leaf) {
        addLeaf(num, in, withGeometry ? unitOf(c, node) : 1.0f);
        continue;
      }
      if (!dropRepeats && num > 0 && num <= xrefLen) {
        if (seen[num])
          fz_throw(c, FZ_ERROR_SYNTAX, "cycle in page tree");
        seen[num] = 1;
      }
      const int self = addNode(c, nodes, node, entry.parent);
      const int n = pdf_array_len(c, kids);
      if (stackLen + n > stackCap) {
        stackCap = (stackLen + n) * 2;
        stack = static_cast<WalkEntry*>(fz_realloc(c, stack, stackCap * sizeof(WalkEntry)));
      }
      for (int i = n - 1; i >= 0; --i)
        stack[stackLen++] = {pdf_array_get(c, kids, i), in, self, kids, i};
    }
    dropped.apply(c);
    settleCounts(c, nodes);
  }
  fz_always(c)
  {
    fz_free(c, dropped.kid);
    fz_free(c, seen);
    fz_free(c, stack);
    fz_free(c, window.bytes);
    fz_free(c, nodes.obj);
    fz_free(c, nodes.parent);
    fz_free(c, nodes.leaves);
  }
  fz_catch(c)
  {
    fz_free(c, nums);
    fz_free(c, geom);
    fz_rethrow(c);
  }
  *numsOut = nums;
  *geomOut = geom;
  *countOut = count;
}

// Walks the tree and installs the index; answers the geometry array when
// asked (fz_malloc'd, the caller frees it).
PageGeometry* buildIndex(_t_DDDocRec& doc, bool withGeometry, bool dropRepeats = false)
{
  auto& m = modelOf(doc);
  fz_context* ctx = threadContext();
  int* nums = nullptr;
  PageGeometry* geom = nullptr;
  int count = 0;
  // The document's own file, which its MuPDF document reads.
  const int fd = m.fp ? ::fileno(m.fp) : -1;
  const DUErrorCode code = core::muCatch(
      ctx,
      [&](fz_context* c) {
        walkTree(c, doc.pdf, fd, withGeometry, dropRepeats, &nums, &geom, &count);
      },
      core::MuPhase::Parsing);
  if (code != 0)
    DURaise(code == DU_ERR_FILE ? DU_ERR_DAMAGED : code);
  m.pageLoads += count;
  try {
    m.pageObjNums.assign(nums, nums + count);
    m.pageNumbers.clear();
    m.pageNumbers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      m.pageNumbers.emplace(nums[i], i);
  } catch (const std::bad_alloc&) {
    fz_free(ctx, nums);
    fz_free(ctx, geom);
    DURaise(DU_ERR_NO_MEMORY);
  }
  fz_free(ctx, nums);
  m.pageIndexValid = true;
  m.treeCount = -1;
  return geom;
}

} // namespace

void ensurePageIndex(_t_DDDocRec& doc)
{
  if (!modelOf(doc).pageIndexValid)
    buildIndex(doc, false);
}

void mendPageTree(_t_DDDocRec& doc)
{
  try {
    buildIndex(doc, false, true);
  } catch (const EngineError&) {
  }
}

void walkPageGeometry(_t_DDDocRec& doc, const std::function<void(int, const PageGeometry&)>& visit)
{
  PageGeometry* geom = buildIndex(doc, true);
  const int count = static_cast<int>(modelOf(doc).pageObjNums.size());
  struct Free {
    PageGeometry* p;
    ~Free() { fz_free(threadContext(), p); }
  } owner{geom};
  for (int i = 0; i < count; ++i)
    visit(i, geom[i]);
}

int pageCount(_t_DDDocRec& doc)
{
  auto& m = modelOf(doc);
  if (m.pageIndexValid)
    return static_cast<int>(m.pageObjNums.size());
  if (m.treeCount >= 0)
    return m.treeCount;
  int count = -1;
  fz_context* ctx = threadContext();
  // Every page is an object of its own, and an object takes bytes of the
  // file: a count beyond either is no count.
  int64_t fileSize = -1;
  struct stat st {};
  if (m.fp && ::fstat(::fileno(m.fp), &st) == 0)
    fileSize = st.st_size;
  core::muCatch(
      ctx,
      [&](fz_context* c) {
        pdf_obj* pages = pdf_dict_getp(c, pdf_trailer(c, doc.pdf), "Root/Pages");
        pdf_obj* n = pdf_dict_get(c, pages, PDF_NAME(Count));
        if (pdf_is_dict(c, pages) && pdf_is_int(c, n) &&
            pdf_is_array(c, pdf_dict_get(c, pages, PDF_NAME(Kids))))
          count = pdf_to_int(c, n);
        if (count > pdf_xref_len(c, doc.pdf) || (fileSize >= 0 && count > fileSize))
          count = -1;
      },
      core::MuPhase::Parsing);
  if (count < 0) {
    // No usable count at the root: the walk decides (and finds broken trees).
    ensurePageIndex(doc);
    return static_cast<int>(m.pageObjNums.size());
  }
  m.treeCount = count;
  return count;
}

int pageObjNumAt(_t_DDDocRec& doc, int number)
{
  auto& m = modelOf(doc);
  if (!m.pageIndexValid) {
    if (number < 0 || number >= pageCount(doc))
      DURaise(DU_ERR_BAD_PARAMETER);
    int num = -1;
    fz_context* ctx = threadContext();
    const DUErrorCode code = core::muCatch(
        ctx,
        [&](fz_context* c) {
          pdf_obj* page = pdf_lookup_page_obj(c, doc.pdf, number);
          num = pdf_is_dict(c, page) ? pdf_to_num(c, page) : -1;
        },
        core::MuPhase::Parsing);
    if (code == 0 && num >= 0) {
      ++m.pageLoads;
      return num;
    }
    // The counts on the way lie: the walk decides.
    ensurePageIndex(doc);
  }
  if (number < 0 || number >= static_cast<int>(m.pageObjNums.size()))
    DURaise(DU_ERR_BAD_PARAMETER);
  return m.pageObjNums[number];
}

void dropLoadedPages(_t_DDDocRec& doc)
{
  fz_context* ctx = core::threadContextOrNull();
  for (auto& [num, page] : doc.pages) {
    if (page->loaded && ctx)
      fz_drop_page(ctx, reinterpret_cast<fz_page*>(page->loaded));
    page->loaded = nullptr;
  }
}

void forgetPageIndex(_t_DDDocRec& doc)
{
  auto& m = modelOf(doc);
  m.pageIndexValid = false;
  m.treeCount = -1;
  ++m.pageIndexEpoch;
}

void invalidatePageIndex(_t_DDDocRec& doc)
{
  dropLoadedPages(doc);
  forgetPageIndex(doc);
}

void markDeletedPages(_t_DDDocRec& doc)
{
  ensurePageIndex(doc);
  auto& m = modelOf(doc);
  for (auto it = doc.pages.begin(); it != doc.pages.end();) {
    if (m.pageNumbers.count(it->first)) {
      ++it;
      continue;
    }
    // The record lives on for its holders; calls on it raise 0x400403E8.
    it->second->deleted = true;
    m.orphanPages.push_back(it->second);
    it = doc.pages.erase(it);
  }
}

namespace {

// MuPDF loads a page's annotations, and makes appearances for those without,
// whatever their number. The page is loaded here from a copy without /Annots
// held in a private local xref, so the document itself is left as it was.
pdf_page* loadWithoutAnnots(fz_context* ctx, pdf_document* pdf, int number)
{
  pdf_xref* const savedLocal = pdf->local_xref;
  const int savedNesting = pdf->local_xref_nesting;
  pdf_xref* local = pdf_new_local_xref(ctx, pdf);
  pdf->local_xref = local;
  pdf->local_xref_nesting = 1;
  pdf_page* loaded = nullptr;
  fz_try(ctx)
  {
    pdf_dict_del(ctx, pdf_lookup_page_obj(ctx, pdf, number), PDF_NAME(Annots));
    loaded = pdf_load_page(ctx, pdf, number);
  }
  fz_always(ctx)
  {
    pdf->local_xref = savedLocal;
    pdf->local_xref_nesting = savedNesting;
    pdf_drop_local_xref(ctx, local);
  }
  fz_catch(ctx) fz_rethrow(ctx);
  return loaded;
}

} // namespace

pdf_page* loadPdfPage(fz_context* ctx, pdf_document* pdf, int number, bool& annotsLeftOut)
{
  pdf_obj* pageObj = pdf_lookup_page_obj(ctx, pdf, number);
  breakFieldParentLoops(ctx, pageObj);
  annotsLeftOut =
      pdf_array_len(ctx, pdf_dict_get(ctx, pageObj, PDF_NAME(Annots))) > DD_PAGE_ANNOTS_MAX;
  return annotsLeftOut ? loadWithoutAnnots(ctx, pdf, number) : pdf_load_page(ctx, pdf, number);
}

pdf_page* loadedPage(_t_DDPageRec& page)
{
  if (page.loaded)
    return page.loaded;
  _t_DDDocRec& doc = *page.doc;
  const int number = pageNumber(page);
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_page* loaded = nullptr;
  int loadedNum = 0;
  ++modelOf(doc).pageLoads;
  muTry(
      ctx,
      [&](fz_context* c) {
        loaded = loadPdfPage(c, pdf, number, page.annotsLeftOut);
        loadedNum = pdf_to_num(c, loaded->obj);
      },
      core::MuPhase::Parsing);
  if (modelOf(doc).heldAnnots.find(ctx, pdf, loadedNum))
    page.annotsLeftOut = true;
  if (loadedNum != page.objNum) {
    // MuPDF counts pages through /Count; a tree whose counts lie differs from ours.
    fz_drop_page(ctx, reinterpret_cast<fz_page*>(loaded));
    DURaise(DU_ERR_DAMAGED);
  }
  page.loaded = loaded;
  return loaded;
}

int pageNumber(_t_DDPageRec& page)
{
  _t_DDDocRec& doc = *page.doc;
  auto& m = modelOf(doc);
  if (!m.pageIndexValid && page.numberEpoch == m.pageIndexEpoch && page.number >= 0)
    return page.number;
  ensurePageIndex(doc);
  const auto it = m.pageNumbers.find(page.objNum);
  if (it == m.pageNumbers.end()) {
    page.deleted = true;
    DURaise(DU_ERR_PAGE_GONE);
  }
  return it->second;
}

pdf_obj* pageObject(_t_DDPageRec& page)
{
  return dab::refFor(*page.doc, page.objNum);
}

void pageChanged(_t_DDDocRec& doc, int pageObjNum)
{
  ++doc.edits;
  const auto it = doc.pages.find(pageObjNum);
  if (it != doc.pages.end() && it->second->loaded) {
    if (fz_context* ctx = core::threadContextOrNull())
      fz_drop_page(ctx, reinterpret_cast<fz_page*>(it->second->loaded));
    it->second->loaded = nullptr;
  }
  for (auto& [tag, cache] : doc.caches)
    cache->pageChanged(pageObjNum);
}

void documentChanged(_t_DDDocRec& doc)
{
  ++doc.edits;
  dropLoadedPages(doc);
  for (auto& [tag, cache] : doc.caches)
    cache->documentChanged();
}

namespace {

void dropCopyTablesFrom(_t_DDDocRec* source, fz_context* ctx)
{
  for (_t_DDDocRec* other : liveDocs()) {
    other->model->pageCopies.erase(source);
    auto& tables = other->model->copyTables;
    const auto it = tables.find(source);
    if (it == tables.end())
      continue;
    if (ctx)
      fz_free(ctx, it->second.map);
    tables.erase(it);
  }
}

bool insideTempFolder(const std::string& path)
{
  const std::string& temp = core::tempFolder();
  return !temp.empty() && path.size() > temp.size() + 1 &&
         path.compare(0, temp.size(), temp) == 0 && path[temp.size()] == '/';
}

} // namespace

void dropCopyTables(_t_DDDocRec& doc)
{
  fz_context* ctx = core::threadContextOrNull();
  for (auto& [src, table] : modelOf(doc).copyTables)
    if (ctx)
      fz_free(ctx, table.map);
  modelOf(doc).copyTables.clear();
  modelOf(doc).pageCopies.clear();
  dropCopyTablesFrom(&doc, ctx);
}

void destroyDocument(_t_DDDocRec* doc, bool postDidClose)
{
  fz_context* ctx = core::threadContextOrNull();
  unregisterDoc(doc);
  {
    DocLock lock = lockDoc(*doc);
    auto& m = modelOf(*doc);
    m.closing = true;
    dropLoadedPages(*doc);
    for (auto& [num, page] : doc->pages) {
      unregisterPage(page);
      delete page;
    }
    doc->pages.clear();
    for (_t_DDPageRec* page : m.orphanPages) {
      unregisterPage(page);
      delete page;
    }
    m.orphanPages.clear();
    doc->caches.clear();
    dab::clearHandles(*doc);
    dropCopyTables(*doc);
    if (ctx && doc->pdf) {
      // The store keeps what was loaded for the document (fonts, images and
      // their decoded pixels, colour spaces) until it fills up, and the
      // glyph cache keeps the fonts alive: given back with the document.
      // Decoded pixels are not keyed by the document: the last document
      // closed empties the whole store.
      const bool last = liveDocs().empty();
      try {
        core::muTry(ctx, [&](fz_context* c) {
          pdf_empty_store(c, doc->pdf);
          if (last) {
            fz_empty_store(c);
            fz_purge_glyph_cache(c);
          }
        });
      } catch (const EngineError&) {
      }
      pdf_drop_document(ctx, doc->pdf);
    }
    doc->pdf = nullptr;
    if (m.fp)
      std::fclose(m.fp);
    m.fp = nullptr;
    if ((doc->flags & 0x8u) && !m.path.empty() && insideTempFolder(m.path))
      ::unlink(m.path.c_str());
    du::destroyDocumentFile(m.file);
    m.file = nullptr;
    m.password.clear();
    m.security.current.reset();
    if (m.security.pending)
      explicit_bzero(m.security.pending.get(), sizeof(_t_StdSecurityDataV7));
    m.security.pending.reset();
    doc->magic = 0;
  }
  // The pointer is only an identity now: engine calls on it raise.
  if (postDidClose)
    notify::post<NTF_DDDocProc>(NTF_DDDocDidClose, doc);
  delete doc;
}

} // namespace folvane::dd
