// Contents and elements: counting, the per-page cache, and the element
// queries (type, matrix, bounds, hit test, copies, nested contents).
#include "dde/Model.h"

#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"

#include <folvane/dde.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

using namespace folvane;

namespace folvane::dde {

namespace {

// Guards the two sets below, not the objects they list.
std::mutex gMutex;
// Live elements and contents by address. The checked functions search these before dereferencing,
// so a stale handle raises instead of being read.
std::unordered_set<const void*> gObjects;
std::unordered_set<const void*> gContents;

DUFixed fx(float v)
{
  return FloatToDUFixed(v);
}

} // namespace

_t_DDEObjectRec& checkedObject(DDEObject o)
{
  std::lock_guard<std::mutex> lock(gMutex);
  if (!o || !gObjects.count(o))
    DURaise(DU_ERR_BAD_PARAMETER);
  return *o;
}

_t_DDEContentRec& checkedContent(DDEContent c)
{
  std::lock_guard<std::mutex> lock(gMutex);
  if (!c || !gContents.count(c))
    DURaise(DU_ERR_BAD_PARAMETER);
  return *c;
}

// The new element has one reference, which belongs to the caller, and no holders. If it cannot be
// registered it is freed here, because nobody else knows it yet.
_t_DDEObjectRec* newObject(int32_t type)
{
  auto* o = new _t_DDEObjectRec;
  o->type = type;
  try {
    std::lock_guard<std::mutex> lock(gMutex);
    gObjects.insert(o);
  } catch (...) {
    delete o;
    throw;
  }
  return o;
}

_t_DDEContentRec* newContent(_t_DDDocRec* doc)
{
  auto* c = new _t_DDEContentRec;
  c->doc = doc;
  try {
    std::lock_guard<std::mutex> lock(gMutex);
    gContents.insert(c);
  } catch (...) {
    delete c;
    throw;
  }
  return c;
}

// Gives back one reference of either kind and does not look at holders; a content lowers that
// count itself before it calls this.
void releaseObject(_t_DDEObjectRec* o)
{
  if (!o || --o->refCount > 0)
    return;
  // Must stay outside the lock: destroyContent takes gMutex again, and a std::mutex cannot be
  // locked twice by one thread.
  if (o->nested)
    destroyContent(o->nested);
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gObjects.erase(o);
  }
  delete o;
}

void destroyContent(_t_DDEContentRec* c)
{
  if (!c)
    return;
  for (_t_DDEObjectRec* e : c->elems) {
    // Lowered first so that an element a caller still holds ends with correct counts. With
    // refCount 2 and holders 1 it goes to 1 and 0, and the caller's DDERelease can then free it.
    --e->holders;
    releaseObject(e);
  }
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gContents.erase(c);
  }
  delete c;
}

_t_DDEContentRec* formContent(_t_DDEObjectRec& form)
{
  // The content is created once and kept by the form element, so later calls return the same
  // pointer.
  if (!form.nested) {
    form.nested = newContent(form.doc);
    form.nested->formNum = form.xobjNum;
  }
  _t_DDEContentRec* c = form.nested;
  // A parsed content is returned before the document is examined, so it remains readable through a
  // held element. A form without an object number has nothing to parse and gives an empty content.
  if (c->parsed || !c->formNum)
    return c;
  // An element can outlive its document, so the pointer is tested before parsing needs the file.
  if (!dd::isLiveDoc(form.doc))
    DURaise(DU_ERR_BAD_PARAMETER);
  dd::DocLock lock = dd::lockDoc(dd::checkedDoc(form.doc));
  parseForm(*c);
  return c;
}

// An image fills the unit square of its own space: a matrix of 200 0 0 100 50 60 gives the bounds
// 50, 60, 250, 160. A form's box passes through the form's own matrix before the element's.
// Containers and groups join the bounds of their children recursively, and a childless one stays
// empty.
fz_rect elementBounds(const _t_DDEObjectRec& e)
{
  switch (e.type) {
  case DDE_IMAGE:
    return fz_transform_rect(fz_unit_rect, e.matrix);
  case DDE_FORM:
    return fz_transform_rect(fz_transform_rect(e.formBBox, e.formMatrix), e.matrix);
  case DDE_GROUP:
  case DDE_CONTAINER: {
    fz_rect r = fz_empty_rect;
    if (e.nested)
      for (const _t_DDEObjectRec* child : e.nested->elems)
        r = fz_union_rect(r, elementBounds(*child));
    return fz_transform_rect(r, e.matrix);
  }
  default:
    return fz_transform_rect(e.marks, e.matrix);
  }
}

namespace {

// The document's contents by page: the current one and those replaced while
// still held.
class ContentCache final : public dd::DocCache {
public:
  explicit ContentCache(_t_DDDocRec&) {}
  // Frees the contents whatever their counts, so a content handle ends with the cache. An element
  // that a caller acquired separately survives through its own reference.
  ~ContentCache() override
  {
    for (auto& [num, entry] : entries)
      destroyContent(entry.content);
    for (auto& [num, entry] : retired)
      destroyContent(entry.content);
  }
  // Only marks the entry, since callers may be using the content. The next acquisition decides
  // whether to retire or destroy it.
  void pageChanged(int num) override
  {
    const auto it = entries.find(num);
    if (it != entries.end())
      it->second.stale = true;
  }
  void documentChanged() override
  {
    for (auto& [num, entry] : entries)
      entry.stale = true;
  }

  // Count is the number of acquisitions not yet given back. An entry with count 0 may still have a
  // content, kept for reuse.
  struct Entry {
    _t_DDEContentRec* content = nullptr;
    int count = 0;
    bool stale = false;
  };
  std::unordered_map<int, Entry> entries;
  std::vector<std::pair<int, Entry>> retired;
};

ContentCache& cacheOf(_t_DDDocRec& doc)
{
  return dd::cacheOf<ContentCache>(doc, dd::CacheTag::ContentElements);
}

// Makes an independent element with one reference for the caller. It names the same XObject by
// number, so no image or form data is duplicated.
_t_DDEObjectRec* copyObject(const _t_DDEObjectRec& e)
{
  _t_DDEObjectRec* o = newObject(e.type);
  try {
    o->matrix = e.matrix;
    o->marks = e.marks;
    // This is what lets DDEElementSetMatrix accept the copy.
    o->parsed = false;
    o->doc = e.doc;
    o->xobjNum = e.xobjNum;
    o->imageAttrs = e.imageAttrs;
    o->formBBox = e.formBBox;
    o->formMatrix = e.formMatrix;
    o->tag = e.tag;
    // A form's nested content is not copied: the copy parses its own from xobjNum when first
    // asked. Containers and groups have no such source, so their children are copied in depth.
    if (e.nested && e.type != DDE_FORM) {
      o->nested = newContent(e.doc);
      o->nested->parsed = true;
      for (const _t_DDEObjectRec* child : e.nested->elems) {
        // The slot is made before the child, so a failing push_back cannot lose a child that was
        // just created.
        o->nested->elems.push_back(nullptr);
        o->nested->elems.back() = copyObject(*child);
        o->nested->elems.back()->holders = 1;
      }
    }
  } catch (...) {
    if (o->nested) {
      // A child copy that failed leaves its null slot behind, and destroyContent dereferences
      // every entry, so the nulls go before the release.
      auto& elems = o->nested->elems;
      elems.erase(std::remove(elems.begin(), elems.end(), nullptr), elems.end());
    }
    releaseObject(o);
    throw;
  }
  return o;
}

} // namespace

// The page's held content, for the writer (null when none is held).
_t_DDEContentRec* heldContent(_t_DDDocRec& doc, int pageObjNum)
{
  ContentCache& cache = cacheOf(doc);
  const auto it = cache.entries.find(pageObjNum);
  // A content that is merely cached, with count 0, is not reported, and neither is a retired one.
  return it != cache.entries.end() && it->second.count > 0 ? it->second.content : nullptr;
}

} // namespace folvane::dde

using namespace folvane::dde;

extern "C" {

// Owned (counted per page): release with DDPageReleaseDDEContent.
DDEContent DDPageAcquireDDEContent(DDPage page, DUExtension /*owner*/)
{
  _t_DDPageRec& pg = dd::checkedPage(page);
  _t_DDDocRec& doc = *pg.doc;
  dd::DocLock lock = dd::lockDoc(doc);
  ContentCache& cache = cacheOf(doc);
  ContentCache::Entry& entry = cache.entries[pg.objNum];
  if (entry.content) {
    // Elements added but never written make a cached content wrong.
    const bool reusable = !entry.stale && (entry.count > 0 || entry.content->added.empty());
    if (reusable) {
      ++entry.count;
      return entry.content;
    }
    // Callers still holding the old content keep it through the retired list with its count. If
    // two hold it when the page changes, the next acquisition retires it with count 2 and starts a
    // new content at 1.
    if (entry.count > 0)
      cache.retired.emplace_back(pg.objNum, entry);
    else
      destroyContent(entry.content);
    entry = ContentCache::Entry{};
  }
  _t_DDEContentRec* c = newContent(&doc);
  try {
    parsePage(*c, pg);
  } catch (...) {
    destroyContent(c);
    // The empty entry made above must not remain once parsing has failed.
    cache.entries.erase(pg.objNum);
    throw;
  }
  entry.content = c;
  entry.count = 1;
  return c;
}

// Gives one count back (replaced contents first); answers 0.
int32_t DDPageReleaseDDEContent(DDPage page, DUExtension /*owner*/)
{
  _t_DDPageRec& pg = dd::checkedPage(page);
  _t_DDDocRec& doc = *pg.doc;
  dd::DocLock lock = dd::lockDoc(doc);
  ContentCache& cache = cacheOf(doc);
  // A release names a page and not a content, so counts are taken from the oldest retired content
  // of that page first. In the case of two old holders and one new, the first two releases empty
  // the retired entry and the third reaches the current one.
  for (auto it = cache.retired.begin(); it != cache.retired.end(); ++it) {
    if (it->first != pg.objNum)
      continue;
    if (--it->second.count == 0) {
      destroyContent(it->second.content);
      cache.retired.erase(it);
    }
    return 0;
  }
  const auto it = cache.entries.find(pg.objNum);
  if (it == cache.entries.end() || it->second.count == 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  --it->second.count; // kept cached for the next acquisition
  return 0;
}

int32_t DDEContentGetNumElems(DDEContent c)
{
  return static_cast<int32_t>(checkedContent(c).elems.size());
}

// Borrowed while the content is held.
DDEElement DDEContentGetElem(DDEContent c, int32_t index)
{
  _t_DDEContentRec& rec = checkedContent(c);
  if (index < 0 || index >= static_cast<int32_t>(rec.elems.size()))
    DURaise(DU_ERR_BAD_PARAMETER);
  return rec.elems[static_cast<size_t>(index)];
}

// after: -2 at the end, -1 first, else after that index.
void DDEContentAddElem(DDEContent c, int32_t after, DDEElement e)
{
  _t_DDEContentRec& rec = checkedContent(c);
  _t_DDEObjectRec& elem = checkedObject(e);
  const auto n = static_cast<int32_t>(rec.elems.size());
  if (after < DDE_AFTER_LAST || after >= n)
    DURaise(DU_ERR_BAD_PARAMETER);
  // With 3 elements, -2 gives position 3, -1 gives 0 and 1 gives 2. In an empty content only the
  // two special values pass the check above.
  const int32_t at = after == DDE_AFTER_LAST ? n : after + 1;
  // Room is reserved before elems changes, so the push_back below cannot fail and leave the
  // element in one list only.
  rec.added.reserve(rec.added.size() + 1);
  rec.elems.insert(rec.elems.begin() + at, &elem);
  rec.added.push_back(&elem);
  ++elem.refCount;
  // The content takes a reference of its own; the caller keeps his and still has to release it.
  ++elem.holders;
}

int32_t DDEObjectGetType(DDEObject o)
{
  return checkedObject(o).type;
}

void DDEElementGetMatrix(DDEElement e, _t_DUFixedMatrix* m)
{
  const _t_DDEObjectRec& rec = checkedObject(e);
  if (!m)
    DURaise(DU_ERR_BAD_PARAMETER);
  *m = _t_DUFixedMatrix{fx(rec.matrix.a), fx(rec.matrix.b), fx(rec.matrix.c),
                        fx(rec.matrix.d), fx(rec.matrix.e), fx(rec.matrix.f)};
}

// Copies and added elements only; parsed elements raise 0x40030028.
void DDEElementSetMatrix(DDEElement e, const _t_DUFixedMatrix* m)
{
  _t_DDEObjectRec& rec = checkedObject(e);
  if (!m)
    DURaise(DU_ERR_BAD_PARAMETER);
  if (rec.parsed)
    DURaise(DU_ERR_NOT_PERMITTED);
  rec.matrix = fz_make_matrix(DUFixedToFloat(m->a), DUFixedToFloat(m->b), DUFixedToFloat(m->c),
                              DUFixedToFloat(m->d), DUFixedToFloat(m->h), DUFixedToFloat(m->v));
}

void DDEElementGetBBox(DDEElement e, _t_DUFixedRect* r)
{
  const _t_DDEObjectRec& rec = checkedObject(e);
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  const fz_rect b = elementBounds(rec);
  // An empty rectangle is reported as zeros, because its raw limits are not usable coordinates.
  // Otherwise the larger y goes second, as the top.
  if (fz_is_empty_rect(b)) {
    *r = _t_DUFixedRect{0, 0, 0, 0};
    return;
  }
  *r = _t_DUFixedRect{fx(b.x0), fx(b.y1), fx(b.x1), fx(b.y0)};
}

// Inside the element's transformed quad (images and forms), else its bounds.
DUBool DDEElementIsAtPoint(DDEElement e, const _t_DUFixedPoint* p)
{
  const _t_DDEObjectRec& rec = checkedObject(e);
  if (!p)
    DURaise(DU_ERR_BAD_PARAMETER);
  const fz_point pt{DUFixedToFloat(p->h), DUFixedToFloat(p->v)};
  fz_rect local;
  fz_matrix m;
  if (rec.type == DDE_IMAGE) {
    local = fz_unit_rect;
    m = rec.matrix;
  } else if (rec.type == DDE_FORM) {
    local = rec.formBBox;
    m = fz_concat(rec.formMatrix, rec.matrix);
  } else {
    return fz_is_point_inside_rect(pt, elementBounds(rec)) ? 1 : 0;
  }
  // A matrix that flattens the element to a line or point has no inverse, so nothing counts as a
  // hit.
  if (fz_matrix_expansion(m) == 0)
    return 0;
  // The point is taken back into the element's own space, which stays exact for rotated elements.
  // With the matrix 200 0 0 100 50 60, the point 150, 110 becomes 0.5, 0.5 and hits the unit
  // square; edges count as inside.
  const fz_point q = fz_transform_point(pt, fz_invert_matrix(m));
  return q.x >= local.x0 && q.x <= local.x1 && q.y >= local.y0 && q.y <= local.y1 ? 1 : 0;
}

// Owned: release with DDERelease.
DDEElement DDEElementCopy(DDEElement e, int32_t /*flags*/)
{
  return copyObject(checkedObject(e));
}

// Borrowed while the form is held; parsed on first use.
DDEContent DDEFormGetContent(DDEForm f)
{
  _t_DDEObjectRec& rec = checkedObject(f);
  if (rec.type != DDE_FORM)
    DURaise(DU_ERR_BAD_PARAMETER);
  return formContent(rec);
}

// Borrowed: the form XObject.
DabObj DDEFormGetDabObj(DDEForm f)
{
  const _t_DDEObjectRec& rec = checkedObject(f);
  if (rec.type != DDE_FORM || !rec.xobjNum)
    DURaise(DU_ERR_BAD_PARAMETER);
  return dab::indirectHandle(dd::checkedDoc(rec.doc), rec.xobjNum);
}

namespace {

DDEContent nestedOf(DDEObject o, int32_t type)
{
  _t_DDEObjectRec& rec = checkedObject(o);
  if (rec.type != type)
    DURaise(DU_ERR_BAD_PARAMETER);
  // An element with no nested content gets an empty one, marked parsed because there is no stream
  // to read it from.
  if (!rec.nested) {
    rec.nested = newContent(rec.doc);
    rec.nested->parsed = true;
  }
  return rec.nested;
}

} // namespace

DDEContent DDEContainerGetContent(DDEContainer c)
{
  return nestedOf(c, DDE_CONTAINER);
}

DDEContent DDEGroupGetContent(DDEElement g)
{
  return nestedOf(g, DDE_GROUP);
}

// Read when the element was parsed, without decoding the image.
void DDEImageGetAttrs(DDEImage img, _t_DDEImageAttrs* attrs, int32_t size)
{
  const _t_DDEObjectRec& rec = checkedObject(img);
  // The size is the caller's idea of the structure: a shorter one receives only the leading
  // fields, and 0 copies nothing.
  if (rec.type != DDE_IMAGE || !attrs || size < 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  std::memcpy(attrs, &rec.imageAttrs,
              std::min(static_cast<size_t>(size), sizeof(_t_DDEImageAttrs)));
}

// Borrowed; the null object for an inline image.
DabObj DDEImageGetDabObj(DDEImage img)
{
  const _t_DDEObjectRec& rec = checkedObject(img);
  if (rec.type != DDE_IMAGE)
    DURaise(DU_ERR_BAD_PARAMETER);
  if (!rec.xobjNum)
    return dab::nullHandle();
  return dab::indirectHandle(dd::checkedDoc(rec.doc), rec.xobjNum);
}

void DDEAcquire(DDEObject o)
{
  ++checkedObject(o).refCount;
}

// A reference held by a content is not the caller's to give back.
void DDERelease(DDEObject o)
{
  if (!o)
    return;
  _t_DDEObjectRec& rec = checkedObject(o);
  // A parsed element starts at refCount 1 and holders 1, so a release without a matching
  // DDEAcquire is ignored. After one DDEAcquire the count is 2 and exactly one release takes
  // effect.
  if (rec.refCount > rec.holders)
    releaseObject(&rec);
}

} // extern "C"
