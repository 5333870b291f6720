// Bookmarks: the root, navigation, linking, unlinking, destruction, search.
#include "action/HandOut.h"
#include "action/Shadow.h"
#include "bookmark/Outline.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Text.h"
#include "notify/Registry.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace folvane;
using namespace folvane::bookmark;
using folvane::action::castHandle;
using folvane::core::muTry;

namespace {

void postLinked(_t_DDDocRec& doc, int num)
{
  notify::post<NTF_DDBookmarkProc>(NTF_DDBookmarkDidChangePosition, itemHandle(doc, num));
}

bool validUtf8(std::string_view s)
{
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80         ? 0
                      : (b >> 5) == 6  ? 1
                      : (b >> 4) == 14 ? 2
                      : (b >> 3) == 30 ? 3
                                       : -1;
    if (extra < 0 || i + extra >= s.size())
      return false;
    if (b == 0xC0 || b == 0xC1 || b > 0xF4)
      return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
        return false;
    i += extra + 1;
  }
  return true;
}

// The PDF text bytes of a zero-terminated title: FE FF marks UTF-16BE up to
// a 00 00 unit; otherwise UTF-8, or PDFDocEncoding bytes when not UTF-8.
std::string titleBytes(const char* title)
{
  const auto* u = reinterpret_cast<const unsigned char*>(title);
  if (u[0] == 0xFE && u[1] == 0xFF) {
    size_t n = 2;
    while (u[n] != 0 || u[n + 1] != 0)
      n += 2;
    return std::string(title, n);
  }
  const std::string_view s(title);
  if (!validUtf8(s))
    return std::string(s);
  return du::encodePdfText(du::decodeUtf8(s));
}

// A new unlinked item with a title; answers its number.
int newItem(_t_DDDocRec& doc, const char* title)
{
  if (!title)
    DURaise(DU_ERR_BAD_PARAMETER);
  const std::string bytes = titleBytes(title);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* dict = pdf_new_dict(c, pdf, 4);
    fz_try(c)
    {
      pdf_dict_put_string(c, dict, PDF_NAME(Title), bytes.data(), bytes.size());
      pdf_obj* ref = pdf_add_object(c, pdf, dict);
      num = pdf_to_num(c, ref);
      pdf_drop_obj(c, ref);
    }
    fz_always(c) pdf_drop_obj(c, dict);
    fz_catch(c) fz_rethrow(c);
  });
  return num;
}

// The checks of linking b at a place under parent: same document, b not
// the root and not linked, b not the parent or one of its ancestors.
void requireLinkable(_t_DDDocRec& doc, int b, int parent)
{
  if (b == rootNum(doc) || linkNum(doc, b, PDF_NAME(Parent)) || !parent)
    DURaise(DU_ERR_BAD_PARAMETER);
  requireNotAncestor(doc, b, parent);
}

struct Pair {
  ItemAccess target;
  int b;
  Pair(DDBookmark existing, DDBookmark item) : target(existing), b(ItemAccess(item).num)
  {
    if (dab::docOfHandle(castHandle<DabObj>(item)) != target.doc || b == target.num)
      DURaise(DU_ERR_BAD_PARAMETER);
  }
};

// Links b before (after = false) or after existing.
void addSibling(DDBookmark existing, DDBookmark item, bool after)
{
  Pair p(existing, item);
  _t_DDDocRec& doc = *p.target.doc;
  const int parent = linkNum(doc, p.target.num, PDF_NAME(Parent));
  requireLinkable(doc, p.b, parent);
  if (after)
    linkItem(doc, p.b, parent, p.target.num, linkNum(doc, p.target.num, PDF_NAME(Next)));
  else
    linkItem(doc, p.b, parent, linkNum(doc, p.target.num, PDF_NAME(Prev)), p.target.num);
  postLinked(doc, p.b);
}

// The children of an item read straight from the objects, for an outline
// whose /First and /Next links are all references (as written by every
// producer); false, with nothing to use, when one is not.
bool listChildren(const ItemAccess& a, std::vector<_t_DDBookmarkChild>& found)
{
  struct Step {
    pdf_obj* dict = nullptr; // the child, or null at the end
    int num = 0;
    bool direct = false; // a direct dictionary on the way
    bool hasChildren = false;
    bool open = false;
  };
  // Each item is resolved once; its first child only to see that it is one.
  auto read = [](fz_context* c, pdf_obj* link, Step& step) {
    step.dict = nullptr;
    if (!link)
      return;
    if (!pdf_is_indirect(c, link)) {
      step.direct = pdf_is_dict(c, link) != 0;
      return;
    }
    pdf_obj* dict = pdf_resolve_indirect_chain(c, link);
    if (!pdf_is_dict(c, dict))
      return;
    pdf_obj* first = pdf_dict_get(c, dict, PDF_NAME(First));
    if (first && !pdf_is_indirect(c, first) && pdf_is_dict(c, first)) {
      step.direct = true;
      return;
    }
    step.dict = dict;
    step.num = pdf_to_num(c, link);
    step.hasChildren = pdf_is_dict(c, first) != 0;
    step.open = pdf_dict_get_int(c, dict, PDF_NAME(Count)) > 0;
  };
  _t_DDDocRec& doc = *a.doc;
  pdf_document* pdf = doc.pdf;
  pdf_obj* parent = a.obj;
  Step step;
  int objects = 0;
  muTry(a.ctx, [&](fz_context* c) {
    objects = pdf_xref_len(c, pdf);
    read(c, pdf_dict_get(c, parent, PDF_NAME(First)), step);
  });
  // A repeated item ends the walk; a number past the table cannot resolve.
  std::vector<bool> seen(static_cast<size_t>(std::max(objects, a.num + 1)));
  seen[static_cast<size_t>(a.num)] = true;
  while (step.dict) {
    if (step.num <= 0 || step.num >= objects || seen[static_cast<size_t>(step.num)])
      break;
    seen[static_cast<size_t>(step.num)] = true;
    found.push_back({itemHandle(doc, step.num), static_cast<DUBool>(step.hasChildren ? 1 : 0),
                     static_cast<DUBool>(step.open ? 1 : 0)});
    pdf_obj* dict = step.dict;
    muTry(a.ctx, [&](fz_context* c) { read(c, pdf_dict_get(c, dict, PDF_NAME(Next)), step); });
  }
  return !step.direct;
}

DDBookmark neighbour(DDBookmark b, pdf_obj* key)
{
  ItemAccess a(b);
  return itemHandle(*a.doc, linkNumIn(*a.doc, a.dict, key));
}

} // namespace

extern "C" {

// The catalog's /Outlines, made (indirect, not a modification) when missing.
DDBookmark DDDocGetBookmarkRoot(DDDoc doc)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  pdf_obj* catalog = nullptr;
  int isDict = 0;
  muTry(ctx, [&](fz_context* c) {
    catalog = pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Root));
    isDict = pdf_is_dict(c, pdf_dict_get(c, catalog, PDF_NAME(Outlines)));
  });
  if (isDict)
    return castHandle<DDBookmark>(action::handOutKey(rec, catalog, "Outlines"));
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* dict = pdf_new_dict(c, pdf, 2);
    fz_try(c)
    {
      pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(Outlines));
      pdf_obj* ref = pdf_add_object(c, pdf, dict);
      num = pdf_to_num(c, ref);
      pdf_dict_put_drop(c, catalog, PDF_NAME(Outlines), ref);
    }
    fz_always(c) pdf_drop_obj(c, dict);
    fz_catch(c) fz_rethrow(c);
  });
  return itemHandle(rec, num);
}

// A live item or the root. Never raises.
DUBool DDBookmarkIsValid(DDBookmark b)
{
  try {
    const DabObj h = castHandle<DabObj>(b);
    bool ok = false;
    _t_DDDocRec* doc = dab::docOfHandleOrNull(h, &ok);
    fz_context* ctx = core::threadContextOrNull();
    if (!ok || !doc || !ctx)
      return 0;
    dd::DocLock lock = dd::lockDoc(*doc);
    pdf_obj* obj = dab::objOfOrNull(*doc, h, &ok);
    int valid = 0;
    if (ok && obj)
      core::muCatch(ctx, [&](fz_context* c) { valid = pdf_is_dict(c, obj); });
    return valid ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

DUBool DDBookmarkEqual(DDBookmark a, DDBookmark b)
{
  return a.a == b.a && a.b == b.b;
}

DabObj DDBookmarkGetDabObj(DDBookmark b)
{
  return castHandle<DabObj>(b);
}

DDBookmark DDBookmarkGetParent(DDBookmark b)
{
  return neighbour(b, PDF_NAME(Parent));
}

DDBookmark DDBookmarkGetFirstChild(DDBookmark b)
{
  return neighbour(b, PDF_NAME(First));
}

DDBookmark DDBookmarkGetLastChild(DDBookmark b)
{
  return neighbour(b, PDF_NAME(Last));
}

DDBookmark DDBookmarkGetNext(DDBookmark b)
{
  return neighbour(b, PDF_NAME(Next));
}

DDBookmark DDBookmarkGetPrev(DDBookmark b)
{
  return neighbour(b, PDF_NAME(Prev));
}

DUBool DDBookmarkHasChildren(DDBookmark b)
{
  ItemAccess a(b);
  return linkNumIn(*a.doc, a.dict, PDF_NAME(First)) ? 1 : 0;
}

// One walk and one lock for a whole level, so that a view can list a
// level without a call per child for each of these answers.
_t_DDBookmarkChild* DDBookmarkGetChildren(DDBookmark b, int32_t* countOut)
{
  if (countOut)
    *countOut = 0;
  ItemAccess a(b);
  _t_DDDocRec& doc = *a.doc;
  std::vector<_t_DDBookmarkChild> found;
  if (!listChildren(a, found)) {
    // A direct link is made indirect on the way, as the single calls do.
    found.clear();
    for (const int num : childrenOf(doc, a.num))
      found.push_back({itemHandle(doc, num),
                       static_cast<DUBool>(linkNum(doc, num, PDF_NAME(First)) ? 1 : 0),
                       static_cast<DUBool>(countOf(doc, num) > 0 ? 1 : 0)});
  }
  if (found.empty())
    return nullptr;
  auto* out = static_cast<_t_DDBookmarkChild*>(DUmalloc(found.size() * sizeof(_t_DDBookmarkChild)));
  if (!out)
    DURaise(DU_ERR_NO_MEMORY);
  std::memcpy(out, found.data(), found.size() * sizeof(_t_DDBookmarkChild));
  if (countOut)
    *countOut = static_cast<int32_t>(found.size());
  return out;
}

DDBookmark DDBookmarkAddNewChild(DDBookmark parent, const char* title)
{
  ItemAccess a(parent);
  _t_DDDocRec& doc = *a.doc;
  const int num = newItem(doc, title);
  linkItem(doc, num, a.num, linkNum(doc, a.num, PDF_NAME(Last)), 0);
  postLinked(doc, num);
  return itemHandle(doc, num);
}

DDBookmark DDBookmarkAddNewSibling(DDBookmark b, const char* title)
{
  ItemAccess a(b);
  _t_DDDocRec& doc = *a.doc;
  const int parent = linkNum(doc, a.num, PDF_NAME(Parent));
  if (!parent)
    DURaise(DU_ERR_BAD_PARAMETER); // the root and unlinked items have no siblings
  const int num = newItem(doc, title);
  linkItem(doc, num, parent, a.num, linkNum(doc, a.num, PDF_NAME(Next)));
  postLinked(doc, num);
  return itemHandle(doc, num);
}

void DDBookmarkAddChild(DDBookmark parent, DDBookmark b)
{
  Pair p(parent, b);
  _t_DDDocRec& doc = *p.target.doc;
  requireLinkable(doc, p.b, p.target.num);
  linkItem(doc, p.b, p.target.num, linkNum(doc, p.target.num, PDF_NAME(Last)), 0);
  postLinked(doc, p.b);
}

void DDBookmarkAddPrev(DDBookmark existing, DDBookmark b)
{
  addSibling(existing, b, false);
}

void DDBookmarkAddNext(DDBookmark existing, DDBookmark b)
{
  addSibling(existing, b, true);
}

// The subtree stays valid for undo; the root raises, an unlinked item does
// nothing.
void DDBookmarkUnlink(DDBookmark b)
{
  ItemAccess a(b);
  _t_DDDocRec& doc = *a.doc;
  if (a.num == rootNum(doc))
    DURaise(DU_ERR_BAD_PARAMETER);
  if (!linkNum(doc, a.num, PDF_NAME(Parent)))
    return;
  unlinkItem(doc, a.num);
  notify::post<NTF_DDBookmarkProc>(NTF_DDBookmarkDidUnlink, b);
}

// Unlinks (posting 82 when it was linked), then deletes the item and its
// descendants; actions they used stay for the next full save.
void DDBookmarkDestroy(DDBookmark b)
{
  if (dab::isNullHandle(castHandle<DabObj>(b)))
    return;
  ItemAccess a(b);
  _t_DDDocRec& doc = *a.doc;
  if (a.num == rootNum(doc))
    DURaise(DU_ERR_BAD_PARAMETER);
  DDBookmarkUnlink(b);
  const std::vector<int> items = subtreeOf(doc, a.num);
  fz_context* ctx = a.ctx;
  pdf_document* pdf = doc.pdf;
  for (const int num : items) {
    action::dropShadows(doc, num);
    muTry(ctx, [&](fz_context* c) { pdf_delete_object(c, pdf, num); });
  }
  dd::markModified(doc);
}

// The first item in depth-first order under root whose title bytes are
// these, at most maxDepth levels down (-1 = all).
DDBookmark DDBookmarkGetByTitle(DDBookmark root, const char* bytes, int32_t length,
                                int32_t maxDepth)
{
  if (length < 0 || (!bytes && length > 0))
    DURaise(DU_ERR_BAD_PARAMETER);
  ItemAccess a(root);
  _t_DDDocRec& doc = *a.doc;
  const std::string_view wanted(bytes ? bytes : "", static_cast<size_t>(length));
  std::vector<std::pair<int, int>> stack; // (item, depth)
  std::unordered_set<int> seen{a.num};
  auto pushChildren = [&](int num, int depth) {
    if (maxDepth >= 0 && depth > maxDepth)
      return;
    const std::vector<int> children = childrenOf(doc, num);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.emplace_back(*it, depth);
  };
  pushChildren(a.num, 1);
  while (!stack.empty()) {
    const auto [num, depth] = stack.back();
    stack.pop_back();
    if (!seen.insert(num).second)
      continue;
    pdf_obj* obj = dab::refFor(doc, num);
    int match = 0;
    muTry(a.ctx, [&](fz_context* c) {
      pdf_obj* t = pdf_dict_get(c, obj, PDF_NAME(Title));
      size_t len = 0;
      const char* s = pdf_is_string(c, t) ? pdf_to_string(c, t, &len) : nullptr;
      match = s && len == wanted.size() && std::memcmp(s, wanted.data(), len) == 0;
    });
    if (match)
      return itemHandle(doc, num);
    pushChildren(num, depth + 1);
  }
  return itemHandle(doc, 0);
}

} // extern "C"
