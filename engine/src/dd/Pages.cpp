// Page records: acquire and release, boxes, rotation, user unit, matrices.
// Reading sizes never loads page content: values come from the page object.
#include "core/Limits.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"
#include "dd/PageBounds.h"
#include "dd/PageEdits.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cmath>
#include <new>

using namespace folvane;
using namespace folvane::dd;

namespace {

const fz_rect kLetter = {0, 0, 612, 792};

// An inheritable page attribute; the /Parent walk is bounded so broken
// trees cannot loop.
pdf_obj* inherited(fz_context* ctx, pdf_obj* page, pdf_obj* key)
{
  pdf_obj* node = page;
  for (int depth = 0; node && depth < core::kMaxStructureDepth; ++depth) {
    pdf_obj* value = pdf_dict_get(ctx, node, key);
    if (value && !pdf_is_null(ctx, value))
      return value;
    node = pdf_dict_get(ctx, node, PDF_NAME(Parent));
  }
  return nullptr;
}

bool rectOf(fz_context* ctx, pdf_obj* value, fz_rect* out)
{
  if (!pdf_is_array(ctx, value) || pdf_array_len(ctx, value) < 4)
    return false;
  *out = pdf_to_rect(ctx, value);
  return true;
}

_t_DUFixedRect toFixed(const fz_rect& r)
{
  return _t_DUFixedRect{FloatToDUFixed(r.x0), FloatToDUFixed(r.y1), FloatToDUFixed(r.x1),
                        FloatToDUFixed(r.y0)};
}

fz_rect fromFixed(const _t_DUFixedRect& r)
{
  const float l = DUFixedToFloat(r.left), t = DUFixedToFloat(r.top);
  const float rr = DUFixedToFloat(r.right), b = DUFixedToFloat(r.bottom);
  return fz_rect{std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b)};
}

enum class Box { Media, Crop, Art, Bleed, Trim };

Box boxOf(DUAtom name)
{
  bool found = false;
  const std::string_view s = du::atomString(name, &found);
  if (found) {
    if (s == "Media")
      return Box::Media;
    if (s == "Crop")
      return Box::Crop;
    if (s == "Art")
      return Box::Art;
    if (s == "Bleed")
      return Box::Bleed;
    if (s == "Trim")
      return Box::Trim;
  }
  DURaise(DU_ERR_BAD_PARAMETER);
}

pdf_obj* boxKey(Box box)
{
  switch (box) {
  case Box::Media:
    return PDF_NAME(MediaBox);
  case Box::Crop:
    return PDF_NAME(CropBox);
  case Box::Art:
    return PDF_NAME(ArtBox);
  case Box::Bleed:
    return PDF_NAME(BleedBox);
  default:
    return PDF_NAME(TrimBox);
  }
}

fz_rect readBox(_t_DDPageRec& page, Box box)
{
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(page);
  fz_rect media = kLetter, out = kLetter;
  core::muTry(
      ctx,
      [&](fz_context* c) {
        fz_rect r;
        pdf_obj* unit = pdf_dict_get(c, obj, PDF_NAME(UserUnit));
        const float u = usableUserUnit(pdf_is_number(c, unit) ? pdf_to_real(c, unit) : 1.0);
        if (rectOf(c, inherited(c, obj, PDF_NAME(MediaBox)), &r) &&
            usablePageBox(r.x0, r.y0, r.x1, r.y1, u))
          media = r;
        if (box == Box::Media) {
          out = media;
          return;
        }
        fz_rect crop = media;
        if (rectOf(c, inherited(c, obj, PDF_NAME(CropBox)), &r))
          crop = fz_intersect_rect(r, media);
        if (!usablePageBox(crop.x0, crop.y0, crop.x1, crop.y1, u))
          crop = media;
        out = crop;
        if (box != Box::Crop && rectOf(c, pdf_dict_get(c, obj, boxKey(box)), &r)) {
          r = fz_intersect_rect(r, media);
          if (usablePageBox(r.x0, r.y0, r.x1, r.y1, u))
            out = r;
        }
      },
      core::MuPhase::Parsing);
  return out;
}

void writeBox(DDPage pageHandle, Box box, const _t_DUFixedRect* r)
{
  _t_DDPageRec& page = checkedPage(pageHandle);
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& doc = *page.doc;
  DocLock lock = lockDoc(doc);
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(page);
  const fz_rect rect = fromFixed(*r);
  core::muTry(ctx, [&](fz_context* c) { pdf_dict_put_rect(c, obj, boxKey(box), rect); });
  markModified(doc);
  pageChanged(doc, page.objNum);
  const int n = pageNumber(page);
  postPagesChanged(doc, box == Box::Crop ? DD_PAGE_OP_CROP_BOX : DD_PAGE_OP_OTHER_BOXES, n, n, 0);
}

void releasePage(_t_DDPageRec& page)
{
  _t_DDDocRec& doc = *page.doc;
  if (--page.refCount > 0)
    return;
  auto& m = modelOf(doc);
  if (page.deleted) {
    m.orphanPages.erase(std::remove(m.orphanPages.begin(), m.orphanPages.end(), &page),
                        m.orphanPages.end());
  } else {
    doc.pages.erase(page.objNum);
  }
  if (page.loaded)
    fz_drop_page(core::threadContext(), reinterpret_cast<fz_page*>(page.loaded));
  unregisterPage(&page);
  page.magic = 0;
  delete &page;
}

} // namespace

namespace folvane::dd {

DDPage acquirePageRecord(_t_DDDocRec& doc, int number)
{
  const int objNum = pageObjNumAt(doc, number);
  if (objNum <= 0)
    DURaise(DU_ERR_DAMAGED); // a direct page dictionary has no identity
  auto it = doc.pages.find(objNum);
  if (it == doc.pages.end()) {
    _t_DDPageRec* rec = nullptr;
    try {
      rec = new _t_DDPageRec;
      rec->doc = &doc;
      rec->objNum = objNum;
      it = doc.pages.emplace(objNum, rec).first;
      registerPage(rec);
    } catch (const std::bad_alloc&) {
      doc.pages.erase(objNum);
      delete rec;
      DURaise(DU_ERR_NO_MEMORY);
    }
  }
  it->second->number = number;
  it->second->numberEpoch = modelOf(doc).pageIndexEpoch;
  ++it->second->refCount;
  return it->second;
}

} // namespace folvane::dd

extern "C" {

int32_t DDDocGetNumPages(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return pageCount(rec);
}

// Owned: release with DDPageRelease. The same record while any count is held.
DDPage DDDocAcquirePage(DDDoc doc, int32_t page)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return acquirePageRecord(rec, page);
}

// Null is fine; a page that left its document can still be released.
void DDPageRelease(DDPage page)
{
  if (!page)
    return;
  if (!isLivePage(page))
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& doc = checkedDoc(page->doc);
  DocLock lock = lockDoc(doc);
  releasePage(*page);
}

DDDoc DDPageGetDoc(DDPage page)
{
  return checkedPage(page).doc;
}

int32_t DDPageGetNumber(DDPage page)
{
  _t_DDPageRec& rec = checkedPage(page);
  DocLock lock = lockDoc(*rec.doc);
  return pageNumber(rec);
}

DabObj DDPageGetDabObj(DDPage page)
{
  _t_DDPageRec& rec = checkedPage(page);
  return dab::indirectHandle(*rec.doc, rec.objNum);
}

// -1 when the object is not a page of its document.
int32_t DDPageNumFromDabObj(DabObj pageObj)
{
  _t_DDDocRec* doc = dab::docOfHandle(pageObj);
  if (!doc || dab::kindOf(pageObj) != dab::kIndirect)
    return -1;
  DocLock lock = lockDoc(*doc);
  dab::objOf(*doc, pageObj);
  ensurePageIndex(*doc);
  const auto& m = modelOf(*doc);
  const auto it = m.pageNumbers.find(static_cast<int>(pageObj.a));
  return it == m.pageNumbers.end() ? -1 : it->second;
}

DabObj DDDocGetPageObjByNum(DDDoc doc, int32_t page)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  const int objNum = pageObjNumAt(rec, page);
  if (objNum <= 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  return dab::indirectHandle(rec, objNum);
}

void DDDocGetPageGeometry(DDDoc doc, int32_t first, int32_t count, _t_DDPageGeometry* out)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  if (count < 0 || (count > 0 && !out))
    DURaise(DU_ERR_BAD_PARAMETER);
  DocLock lock = lockDoc(rec);
  if (first < 0 || first > pageCount(rec) - count)
    DURaise(DU_ERR_BAD_PARAMETER);
  if (count == 0)
    return;
  const int32_t last = first + count - 1;
  walkPageGeometry(rec, [&](int number, const PageGeometry& g) {
    if (number < first || number > last)
      return;
    const fz_rect crop = {g.crop[0], g.crop[1], g.crop[2], g.crop[3]};
    out[number - first] = {toFixed(crop), static_cast<int16_t>(g.rotate), 0, g.userUnit};
  });
  // The walk may count fewer pages than the root claimed (a broken tree).
  if (first > pageCount(rec) - count)
    DURaise(DU_ERR_DAMAGED);
}

int64_t DDDocGetPageReadCount(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return modelOf(rec).pageLoads;
}

// Inherited /MediaBox, US Letter when missing.
void DDPageGetMediaBox(DDPage page, _t_DUFixedRect* r)
{
  _t_DDPageRec& rec = checkedPage(page);
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  DocLock lock = lockDoc(*rec.doc);
  *r = toFixed(readBox(rec, Box::Media));
}

// Inherited /CropBox (else the media box) intersected with the media box.
void DDPageGetCropBox(DDPage page, _t_DUFixedRect* r)
{
  _t_DDPageRec& rec = checkedPage(page);
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  DocLock lock = lockDoc(*rec.doc);
  *r = toFixed(readBox(rec, Box::Crop));
}

// "Media", "Crop", "Art", "Bleed", "Trim"; the last three default to the
// crop box; all clipped to the media box.
void DDPageGetBox(DDPage page, DUAtom box, _t_DUFixedRect* r)
{
  _t_DDPageRec& rec = checkedPage(page);
  const Box which = boxOf(box);
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  DocLock lock = lockDoc(*rec.doc);
  *r = toFixed(readBox(rec, which));
}

// Writes /CropBox normalised (not clipped); posts 24 (5).
void DDPageSetCropBox(DDPage page, const _t_DUFixedRect* r)
{
  writeBox(page, Box::Crop, r);
}

// Posts 24 (5 for "Crop", 10 otherwise).
void DDPageSetBox(DDPage page, DUAtom box, const _t_DUFixedRect* r)
{
  checkedPage(page);
  writeBox(page, boxOf(box), r);
}

// Engine's choice: brought into 0..359 and rounded to a multiple of 90.
int16_t DDPageGetRotate(DDPage page)
{
  _t_DDPageRec& rec = checkedPage(page);
  DocLock lock = lockDoc(*rec.doc);
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(rec);
  int rotate = 0;
  core::muTry(
      ctx, [&](fz_context* c) { rotate = pdf_to_int(c, inherited(c, obj, PDF_NAME(Rotate))); },
      core::MuPhase::Parsing);
  rotate %= 360;
  if (rotate < 0)
    rotate += 360;
  return static_cast<int16_t>(((rotate + 45) / 90 * 90) % 360);
}

// A multiple of 90 of any sign, stored normalised; posts 24 (4).
void DDPageSetRotate(DDPage page, int16_t degrees)
{
  _t_DDPageRec& rec = checkedPage(page);
  if (degrees % 90 != 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& doc = *rec.doc;
  DocLock lock = lockDoc(doc);
  int value = degrees % 360;
  if (value < 0)
    value += 360;
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(rec);
  core::muTry(ctx, [&](fz_context* c) {
    // No rotation where none is inherited is no entry: turning a page back
    // leaves its dictionary as it was read.
    pdf_obj* above = inherited(c, pdf_dict_get(c, obj, PDF_NAME(Parent)), PDF_NAME(Rotate));
    if (value == 0 && (!above || pdf_to_int(c, above) % 360 == 0))
      pdf_dict_del(c, obj, PDF_NAME(Rotate));
    else
      pdf_dict_put_int(c, obj, PDF_NAME(Rotate), value);
  });
  markModified(doc);
  pageChanged(doc, rec.objNum);
  const int n = pageNumber(rec);
  postPagesChanged(doc, DD_PAGE_OP_ROTATION, n, n, 0);
}

// /UserUnit, 1.0 when absent or not positive.
float DDPageGetUserUnitSize(DDPage page)
{
  _t_DDPageRec& rec = checkedPage(page);
  DocLock lock = lockDoc(*rec.doc);
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(rec);
  float unit = 1;
  core::muTry(ctx, [&](fz_context* c) {
    pdf_obj* v = pdf_dict_get(c, obj, PDF_NAME(UserUnit));
    if (pdf_is_number(c, v))
      unit = pdf_to_real(c, v);
  });
  return usableUserUnit(unit);
}

// User space to the default view space (rotated, y down, origin at the top
// left of the rotated crop box), without loading the page.
void DDPageGetDefaultMatrix(DDPage page, _t_DUFixedMatrix* m)
{
  _t_DDPageRec& rec = checkedPage(page);
  if (!m)
    DURaise(DU_ERR_BAD_PARAMETER);
  DocLock lock = lockDoc(*rec.doc);
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(rec);
  fz_matrix ctm = fz_identity;
  core::muTry(
      ctx,
      [&](fz_context* c) {
        fz_rect media;
        pdf_page_obj_transform(c, obj, &media, &ctm);
      },
      core::MuPhase::Parsing);
  *m = _t_DUFixedMatrix{FloatToDUFixed(ctm.a), FloatToDUFixed(ctm.b), FloatToDUFixed(ctm.c),
                        FloatToDUFixed(ctm.d), FloatToDUFixed(ctm.e), FloatToDUFixed(ctm.f)};
}

} // extern "C"

extern "C" {

// The bounding box of the marks of the page contents (annotations left out)
// in user space; zeros when nothing is marked.
void DDPageGetBBox(DDPage page, _t_DUFixedRect* r)
{
  _t_DDPageRec& rec = checkedPage(page);
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  DocLock lock = lockDoc(*rec.doc);
  pdf_page* loaded = loadedPage(rec);
  fz_context* ctx = core::threadContext();
  fz_rect box = fz_empty_rect;
  core::muTry(ctx, [&](fz_context* c) {
    fz_device* dev = fz_new_bbox_device(c, &box);
    fz_try(c)
    {
      fz_matrix pageCtm;
      pdf_page_transform(c, loaded, nullptr, &pageCtm);
      pdf_run_page_contents(c, loaded, dev, fz_invert_matrix(pageCtm), nullptr);
      fz_close_device(c, dev);
    }
    fz_always(c) fz_drop_device(c, dev);
    fz_catch(c) fz_rethrow(c);
  });
  *r = fz_is_empty_rect(box) ? _t_DUFixedRect{0, 0, 0, 0} : toFixed(box);
}

} // extern "C"
