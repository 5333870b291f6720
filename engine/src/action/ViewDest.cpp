// View destinations: explicit arrays [page /Fit ...], and names or strings
// resolved through the "Dests" name tree and the catalog's /Dests.
#include "action/HandOut.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

using namespace folvane;
using namespace folvane::action;
using folvane::core::muCatch;
using folvane::core::muTry;

namespace {

// The order must match kFitNames, because values are cast to and from its indexes: "FitR" is entry
// 4 and so is Fit::FitR. None comes last, has no name and must never be used as an index.
enum class Fit { XYZ, Fit, FitH, FitV, FitR, FitB, FitBH, FitBV, None };
const char* const kFitNames[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};

Fit fitOf(std::string_view name)
{
  for (int i = 0; i < 8; ++i)
    if (name == kFitNames[i])
      return static_cast<Fit>(i);
  return Fit::None;
}

// The fit of an explicit destination array, None for anything else.
Fit explicitFit(fz_context* c, pdf_obj* d)
{
  // The shortest explicit destination is a page and a fit name, as in [3 /Fit]. Coordinates are
  // not checked here; numberAt copes with missing ones.
  if (!pdf_is_array(c, d) || pdf_array_len(c, d) < 2)
    return Fit::None;
  pdf_obj* page = pdf_array_get(c, d, 0);
  // The page may be an integer or a page dictionary, directly or through a reference. A dictionary
  // whose /Type is not /Page makes the whole array invalid.
  const bool pageOk = pdf_is_int(c, page) ||
                      (pdf_is_dict(c, page) &&
                       pdf_name_eq(c, pdf_dict_get(c, page, PDF_NAME(Type)), PDF_NAME(Page)));
  pdf_obj* fit = pdf_array_get(c, d, 1);
  return pageOk && pdf_is_name(c, fit) ? fitOf(pdf_to_name(c, fit)) : Fit::None;
}

// A missing, null or non-numeric entry reads as 0, so a null coordinate cannot be told from a real
// zero.
float numberAt(fz_context* c, pdf_obj* d, int i)
{
  pdf_obj* v = pdf_array_get(c, d, i);
  return pdf_is_number(c, v) ? pdf_to_real(c, v) : 0.0f;
}

// found is separate from bytes because an empty name or string is still a key to look up.
struct Key {
  std::string bytes;
  bool found = false;
};

// The name or string a destination names, read under its own document's lock.
Key keyOf(DabObj d, DabObj* explicitOut)
{
  dab::ObjAccess a(d);
  Key key;
  pdf_obj* inner = nullptr;
  int isArray = 0;
  muTry(a.ctx, [&](fz_context* c) {
    pdf_obj* o = a.obj;
    if (pdf_is_dict(c, o)) {
      inner = pdf_dict_get(c, o, PDF_NAME(D));
      o = inner;
    }
    isArray = pdf_is_array(c, o);
  });
  // An array, or whatever a dictionary has under /D, is passed back through explicitOut with found
  // left false. A dictionary without /D falls through and leaves explicitOut as the caller set it.
  if (inner || isArray) {
    *explicitOut = inner ? dab::valueHandle(*a.doc, inner) : d;
    return key;
  }
  const char* bytes = nullptr;
  size_t len = 0;
  muTry(a.ctx, [&](fz_context* c) {
    if (pdf_is_name(c, a.obj)) {
      bytes = pdf_to_name(c, a.obj);
      len = std::strlen(bytes);
    } else if (pdf_is_string(c, a.obj)) {
      bytes = pdf_to_string(c, a.obj, &len);
    }
  });
  if (bytes) {
    // Copied with its length, as a PDF string may contain zero bytes and the buffer belongs to an
    // object of the document being read.
    key.bytes.assign(bytes, len);
    key.found = true;
  }
  return key;
}

bool sameBytes(fz_context* c, pdf_obj* s, const std::string& key)
{
  if (!pdf_is_string(c, s))
    return false;
  size_t len = 0;
  const char* b = pdf_to_string(c, s, &len);
  return len == key.size() && std::memcmp(b, key.data(), len) == 0;
}

// Orders by the common prefix, then by length, the shorter first. For "ab" against the key "abc",
// two bytes compare equal and 2 < 3 gives -1. The caller must have checked that s is a string.
int compareBytes(fz_context* c, pdf_obj* s, const std::string& key)
{
  size_t len = 0;
  const char* b = pdf_to_string(c, s, &len);
  const int r = std::memcmp(b, key.data(), std::min(len, key.size()));
  return r != 0 ? r : len < key.size() ? -1 : len > key.size() ? 1 : 0;
}

// Looks key up in the "Dests" name tree; every node is visited at most once.
pdf_obj* lookUpNameTree(_t_DDDocRec& doc, const std::string& key)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_obj* root = nullptr;
  muTry(ctx, [&](fz_context* c) {
    root = pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/Names/Dests");
    if (!pdf_is_dict(c, root))
      root = nullptr;
  });
  // The containers are changed only outside the muTry lambdas: MuPDF errors leave by longjmp,
  // which does not run C++ destructors.
  std::vector<pdf_obj*> stack;
  std::unordered_set<int> seenNums;
  std::unordered_set<pdf_obj*> seenDirect;
  if (root)
    stack.push_back(root);
  while (!stack.empty()) {
    pdf_obj* node = stack.back();
    stack.pop_back();
    pdf_obj* value = nullptr;
    pdf_obj* kids = nullptr;
    int nKids = 0;
    muTry(ctx, [&](fz_context* c) {
      pdf_obj* names = pdf_dict_get(c, node, PDF_NAME(Names));
      const int n = pdf_array_len(c, names);
      // Names holds key and value in turn. With five entries only the pairs at 0 and 2 are read;
      // the odd last one is ignored.
      for (int i = 0; i + 1 < n && !value; i += 2)
        if (sameBytes(c, pdf_array_get(c, names, i), key))
          value = pdf_array_get(c, names, i + 1);
      kids = pdf_dict_get(c, node, PDF_NAME(Kids));
      nKids = pdf_array_len(c, kids);
    });
    if (value)
      return value;
    // Pushed from last to first, so that the stack pops the first kid first and the tree is
    // searched in its own order.
    for (int k = nKids - 1; k >= 0; --k) {
      pdf_obj* kid = nullptr;
      int num = 0, wanted = 0;
      muTry(ctx, [&](fz_context* c) {
        kid = pdf_array_get(c, kids, k);
        num = pdf_to_num(c, kid);
        pdf_obj* limits = pdf_dict_get(c, kid, PDF_NAME(Limits));
        pdf_obj* lo = pdf_array_get(c, limits, 0);
        pdf_obj* hi = pdf_array_get(c, limits, 1);
        wanted = pdf_is_dict(c, kid);
        // Limits only rule kids out: for the key "b", a kid with limits "c" to "f" is skipped
        // because "c" already sorts after it. A kid without two string limits is searched anyway.
        if (wanted && pdf_is_string(c, lo) && pdf_is_string(c, hi))
          wanted = compareBytes(c, lo, key) <= 0 && compareBytes(c, hi, key) >= 0;
      });
      if (!wanted)
        continue;
      // Numbered kids are remembered by object number, since separate references to one object are
      // different pointers; direct kids have no number and go by pointer. This ends the walk when
      // Kids entries form a loop.
      const bool first = num > 0 ? seenNums.insert(num).second : seenDirect.insert(kid).second;
      if (first)
        stack.push_back(kid);
    }
  }
  return nullptr;
}

} // namespace

extern "C" {

// An explicit array, or a name or string still to be resolved. Never raises.
DUBool DDViewDestIsValid(DDViewDest d)
{
  try {
    const DabObj h = castHandle<DabObj>(d);
    bool ok = false;
    _t_DDDocRec* doc = dab::docOfHandleOrNull(h, &ok);
    fz_context* ctx = core::threadContextOrNull();
    if (!ok || !doc || !ctx)
      return 0;
    dd::DocLock lock = dd::lockDoc(*doc);
    pdf_obj* obj = dab::objOfOrNull(*doc, h, &ok);
    if (!ok || !obj)
      return 0;
    int valid = 0;
    // A << /D ... >> dictionary fails here; DDViewDestFromDabObj unwraps it first. If MuPDF fails
    // midway, valid stays 0.
    muCatch(ctx, [&](fz_context* c) {
      valid = pdf_is_name(c, obj) || pdf_is_string(c, obj) || explicitFit(c, obj) != Fit::None;
    });
    return valid ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// A << /D ... >> dictionary answers its /D.
DDViewDest DDViewDestFromDabObj(DabObj obj)
{
  if (dab::isNullHandle(obj))
    return castHandle<DDViewDest>(obj);
  dab::ObjAccess a(obj);
  pdf_obj* inner = nullptr;
  muTry(a.ctx, [&](fz_context* c) {
    if (pdf_is_dict(c, a.obj))
      inner = pdf_dict_get(c, a.obj, PDF_NAME(D));
  });
  return castHandle<DDViewDest>(inner ? dab::valueHandle(*a.doc, inner) : obj);
}

// The same bits under another type; unlike the conversion the other way, nothing is looked up or
// unwrapped.
DabObj DDViewDestGetDabObj(DDViewDest d)
{
  return castHandle<DabObj>(d);
}

// Borrowed. Names and strings through the "Dests" tree, then the catalog's
// /Dests; unresolvable: the null object.
DDViewDest DDViewDestResolve(DDViewDest d, DDDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  const DabObj h = castHandle<DabObj>(d);
  if (dab::isNullHandle(h))
    return d;
  DabObj explicitDest = dab::nullHandle();
  const Key key = keyOf(h, &explicitDest);
  // An explicit destination comes back without any lookup in doc; a value that is neither explicit
  // nor a key gives the null object.
  if (!key.found)
    return castHandle<DDViewDest>(explicitDest);
  // keyOf has let go of the destination's own document by now, so the two document locks are not
  // held together. The key survives because it was copied.
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  pdf_obj* value = lookUpNameTree(rec, key.bytes);
  const char* k = key.bytes.c_str();
  muTry(ctx, [&](fz_context* c) {
    if (!value) {
      pdf_obj* dests = pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/Dests");
      if (pdf_is_dict(c, dests))
        value = pdf_dict_gets(c, dests, k);
    }
    // An entry may be the array itself or a dictionary with the array under /D. Anything else
    // becomes null below, so an entry that names another destination is not followed.
    if (pdf_is_dict(c, value))
      value = pdf_dict_get(c, value, PDF_NAME(D));
    if (!pdf_is_array(c, value))
      value = nullptr;
  });
  return castHandle<DDViewDest>(dab::valueHandle(rec, value));
}

// Explicit arrays only; never raises for a bad destination.
void DDViewDestGetAttr(DDViewDest d, int32_t* page, DUAtom* fitType, _t_DUFixedRect* rect,
                       DUFixed* zoom)
{
  // Stays -1 unless a page is found, and is written at the end even after an exception. The other
  // outputs are written only for a valid destination, and only the parts its fit uses, so the
  // caller should preset them.
  int32_t pageOut = -1;
  try {
    const DabObj h = castHandle<DabObj>(d);
    bool ok = false;
    _t_DDDocRec* doc = dab::docOfHandleOrNull(h, &ok);
    fz_context* ctx = core::threadContextOrNull();
    if (ok && doc && ctx) {
      dd::DocLock lock = dd::lockDoc(*doc);
      pdf_obj* obj = dab::objOfOrNull(*doc, h, &ok);
      Fit fit = Fit::None;
      int pageInt = -1, pageObj = 0;
      float v[4] = {0, 0, 0, 0};
      if (ok && obj)
        muCatch(ctx, [&](fz_context* c) {
          fit = explicitFit(c, obj);
          if (fit == Fit::None)
            return;
          pdf_obj* p = pdf_array_get(c, obj, 0);
          if (pdf_is_int(c, p))
            pageInt = pdf_to_int(c, p);
          else
            pageObj = pdf_to_num(c, p);
          // Reads four entries whatever the fit: [5 0 R /XYZ 72 720 1.5] gives 72, 720, 1.5 and 0,
          // and the switch below picks left 72, top 720 and zoom 1.5.
          for (int i = 0; i < 4; ++i)
            v[i] = numberAt(c, obj, 2 + i);
        });
      if (fit != Fit::None) {
        pageOut = pageInt;
        if (pageObj > 0) {
          // The index must be built before pageNumbers is searched. A page object that is not in
          // it gives -1.
          dd::ensurePageIndex(*doc);
          const auto& numbers = dd::modelOf(*doc).pageNumbers;
          const auto it = numbers.find(pageObj);
          pageOut = it == numbers.end() ? -1 : it->second;
        }
        if (fitType)
          *fitType = du::internAtom(kFitNames[static_cast<int>(fit)]);
        switch (fit) {
        case Fit::XYZ:
          if (rect) {
            rect->left = FloatToDUFixed(v[0]);
            rect->top = FloatToDUFixed(v[1]);
          }
          if (zoom)
            *zoom = FloatToDUFixed(v[2]);
          break;
        case Fit::FitH:
        case Fit::FitBH:
          if (rect)
            rect->top = FloatToDUFixed(v[0]);
          break;
        case Fit::FitV:
        case Fit::FitBV:
          if (rect)
            rect->left = FloatToDUFixed(v[0]);
          break;
        case Fit::FitR:
          // The array runs left, bottom, right, top, while the rectangle is filled as left, top,
          // right, bottom, hence the indexes 0, 3, 2, 1.
          if (rect)
            *rect = _t_DUFixedRect{FloatToDUFixed(v[0]), FloatToDUFixed(v[3]), FloatToDUFixed(v[2]),
                                   FloatToDUFixed(v[1])};
          break;
        default:
          break;
        }
      }
    }
  } catch (...) {
  }
  if (page)
    *page = pageOut;
}

// A new indirect explicit destination; page null: the integer pageNum.
DDViewDest DDViewDestCreate(DDDoc doc, DDPage page, DUAtom fitType, const _t_DUFixedRect* rect,
                            DUFixed zoom, int32_t pageNum)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  bool found = false;
  const Fit fit = fitOf(du::atomString(fitType, &found));
  if (!found || fit == Fit::None)
    DURaise(DU_ERR_BAD_PARAMETER);
  int pageObj = 0;
  if (page) {
    _t_DDPageRec& p = dd::checkedPage(page);
    // A page of another document would leave its object number pointing at an unrelated object in
    // this one.
    if (p.doc != &rec)
      DURaise(DU_ERR_BAD_PARAMETER);
    pageObj = p.objNum;
  }
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  const char* fitName = kFitNames[static_cast<int>(fit)];
  const bool hasRect = rect != nullptr;
  const _t_DUFixedRect r = rect ? *rect : _t_DUFixedRect{};
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    // Six is the longest form: page, fit name and the four sides of FitR.
    pdf_obj* d = pdf_new_array(c, pdf, 6);
    fz_try(c)
    {
      pdf_array_push_drop(c, d,
                          pageObj ? pdf_new_indirect(c, pdf, pageObj, 0) : pdf_new_int(c, pageNum));
      pdf_array_push_drop(c, d, pdf_new_name(c, fitName));
      // Without a rectangle each coordinate becomes null, which keeps later entries in position:
      // XYZ with only a zoom of 2 gives [page /XYZ null null 2].
      auto push = [&](DUFixed v) {
        if (hasRect)
          pdf_array_push_real(c, d, DUFixedToFloat(v));
        else
          pdf_array_push(c, d, PDF_NULL);
      };
      switch (fit) {
      case Fit::XYZ:
        push(r.left);
        push(r.top);
        // A zoom of 0 is stored as null, and DDViewDestGetAttr reads that null back as 0.
        if (zoom)
          pdf_array_push_real(c, d, DUFixedToFloat(zoom));
        else
          pdf_array_push(c, d, PDF_NULL);
        break;
      case Fit::FitH:
      case Fit::FitBH:
        push(r.top);
        break;
      case Fit::FitV:
      case Fit::FitBV:
        push(r.left);
        break;
      case Fit::FitR:
        push(r.left);
        push(r.bottom);
        push(r.right);
        push(r.top);
        break;
      // Fit and FitB take no coordinates, so the array ends after the name.
      default:
        break;
      }
      pdf_obj* ref = pdf_add_object(c, pdf, d);
      num = pdf_to_num(c, ref);
      pdf_drop_obj(c, ref);
    }
    // The new object holds its own reference to the array, so the local one is dropped on success
    // and failure alike.
    fz_always(c) pdf_drop_obj(c, d);
    fz_catch(c) fz_rethrow(c);
  });
  dd::markModified(rec);
  return castHandle<DDViewDest>(dab::indirectHandle(rec, num));
}

} // extern "C"
