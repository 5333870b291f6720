/*
 * Answers questions about annotations by reading their dictionaries: which page and document they
 * are on, which pop-up belongs to them, and which annotation they reply to. Replies are linked by
 * "IRT", pop-ups by "Parent" and "Popup", and the walks along "IRT" remember what they passed so
 * that they end. Some functions run in an engine frame and return a null, false or -1 result on
 * failure; others have no frame, and their callers must expect engine errors.
 */
#include "Common/YuAnnot.h"

#include "Common/EngineFrame.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <utility>

namespace {

DabObj entry(DabObj dict, const char* key)
{
  return DabDictGet(dict, DUAtomFromString(key));
}

bool isNull(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_NULL;
}

bool hasEntry(DabObj dict, const char* key)
{
  return !isNull(entry(dict, key));
}

bool isName(DabObj obj, const char* name)
{
  return DabObjGetType(obj) == DAB_T_NAME && DabNameValue(obj) == DUAtomFromString(name);
}

bool subtypeIs(DabObj dict, const char* name)
{
  return isName(entry(dict, "Subtype"), name);
}

// Follows "IRT" from dict, once or to the chain's end. A chain that comes
// back to a dictionary already passed ends there, so that a cycle cannot
// walk forever.
DabObj followIRT(DabObj dict, bool toEnd)
{
  // Starts with dict itself, so an annotation that answers itself is caught at the first step. For
  // a chain A to B to C, one step from A gives B and the whole walk gives C; without "IRT" the
  // result is dict.
  std::vector<DabObj> passed{dict};
  for (;;) {
    const DabObj next = entry(dict, "IRT");
    if (isNull(next))
      return dict;
    for (const DabObj& seen : passed)
      if (DabObjEqual(seen, next))
        return dict;
    dict = next;
    if (!toEnd)
      return dict;
    passed.push_back(dict);
  }
}

// An acquired page, released on every path.
class PageHold {
public:
  explicit PageHold(DDPage page) : page_(page) {}
  ~PageHold()
  {
    if (page_)
      nPDPageRelease(page_);
  }
  PageHold(const PageHold&) = delete;
  PageHold& operator=(const PageHold&) = delete;
  DDPage get() const { return page_; }
  // Passes the page to the caller: the destructor then finds null and releases nothing.
  DDPage release() { return std::exchange(page_, nullptr); }

private:
  DDPage page_;
};

} // namespace

DDAnnot YuNullAnnot()
{
  return DDAnnotFromDabObj(DabNewNull());
}

DDDoc YuGetPDDocFromAnnot(DDAnnot annot)
{
  return DDDocFromDabDoc(DabObjGetDoc(DDAnnotGetDabObj(annot)));
}

DDDoc YuAnnotGetDoc(DDAnnot annot)
{
  DDDoc doc = nullptr;
  CallInEngineFrame([&] { doc = YuGetPDDocFromAnnot(annot); });
  return doc;
}

// The caller must release the page returned. "P" decides when present; otherwise the pages are
// searched one by one, and null means that none lists the annotation. There is no frame here, so
// errors reach the caller.
DDPage YuAcquirePDPageFromAnnot(DDAnnot annot)
{
  DDDoc doc = YuGetPDDocFromAnnot(annot);
  if (!doc)
    return nullptr;
  const DabObj pageObj = entry(DDAnnotGetDabObj(annot), "P");
  if (!isNull(pageObj))
    return DDDocAcquirePage(doc, DDPageNumFromDabObj(pageObj));
  const int32_t count = DDDocGetNumPages(doc);
  for (int32_t i = 0; i < count; ++i) {
    PageHold page(DDDocAcquirePage(doc, i));
    if (DDPageGetAnnotIndex(page.get(), annot) >= 0)
      return page.release();
  }
  return nullptr;
}

int32_t YuAnnotGetPage(DDAnnot annot)
{
  int32_t found = -1;
  const bool ok = CallInEngineFrame([&] {
    PageHold page(YuAcquirePDPageFromAnnot(annot));
    if (page.get())
      found = DDPageGetNumber(page.get());
  });
  return ok ? found : -1;
}

// A count above the limit gives 0, not the limit, so such a page counts as showing no annotations.
int32_t YuPageGetNumShownAnnots(DDPage page)
{
  const int32_t count = DDPageGetNumAnnots(page);
  return count <= DD_PAGE_ANNOTS_MAX ? count : 0;
}

bool YuAnnotInPage(DDDoc doc, DDAnnot annot, int32_t page)
{
  bool in = false;
  const bool ok = CallInEngineFrame([&] {
    PageHold held(DDDocAcquirePage(doc, page));
    in = DDPageGetAnnotIndex(held.get(), annot) != -1;
  });
  return ok && in;
}

// Gives the null annotation when popup is not a pop-up. With toRoot set, it goes on from the
// parent along its replies to the annotation at the top.
DDAnnot YuGetPopupParent(DDAnnot popup, int16_t toRoot)
{
  DDAnnot parent = YuNullAnnot();
  CallInEngineFrame([&] {
    const DabObj dict = DDAnnotGetDabObj(popup);
    if (!subtypeIs(dict, "Popup"))
      return;
    DabObj found = entry(dict, "Parent");
    if (toRoot && !isNull(found))
      found = followIRT(found, true);
    parent = DDAnnotFromDabObj(found);
  });
  return parent;
}

// An annotation that answers nothing is returned itself, not the null annotation.
DDAnnot YuGetReplyToAnnot(DDAnnot annot, int16_t toRoot)
{
  DDAnnot target = YuNullAnnot();
  CallInEngineFrame(
      [&] { target = DDAnnotFromDabObj(followIRT(DDAnnotGetDabObj(annot), toRoot != 0)); });
  return target;
}

// With toRoot, the pop-up of the annotation at the top of the thread; otherwise that of the
// annotation one step above the pop-up's own parent.
DDAnnot YuGetPopupParentPopup(DDAnnot popup, int32_t toRoot)
{
  const DDAnnot target =
      toRoot ? YuGetPopupParent(popup, 1) : YuGetReplyToAnnot(YuGetPopupParent(popup, 0), 0);
  return nPDAnnotIsValid(target) ? YuGetAnnotPopup(target) : YuNullAnnot();
}

DDAnnot YuGetAnnotPopup(DDAnnot annot)
{
  DDAnnot popup = YuNullAnnot();
  CallInEngineFrame([&] {
    DabObj dict = DDAnnotGetDabObj(annot);
    const DabObj irt = entry(dict, "IRT");
    // A reply in a group shows the pop-up of the annotation it answers.
    if (!isNull(irt) && isName(entry(dict, "RT"), "Group"))
      dict = irt;
    const DabObj found = entry(dict, "Popup");
    if (!isNull(found))
      popup = DDAnnotFromDabObj(found);
  });
  return popup;
}

// Looks for a stream in order: "AP" itself, then its "N", then the state in "N" that "AS" names.
// Anything else leaves the null object.
DabObj YuGetAnnotAppearance(DDAnnot annot)
{
  DabObj appearance = DabNewNull();
  CallInEngineFrame([&] {
    const DabObj dict = DDAnnotGetDabObj(annot);
    const DabObj ap = entry(dict, "AP");
    if (DabObjGetType(ap) == DAB_T_STREAM) {
      appearance = ap;
      return;
    }
    if (DabObjGetType(ap) != DAB_T_DICT)
      return;
    const DabObj n = entry(ap, "N");
    if (DabObjGetType(n) == DAB_T_STREAM) {
      appearance = n;
      return;
    }
    const DabObj as = entry(dict, "AS");
    if (DabObjGetType(n) != DAB_T_DICT || DabObjGetType(as) != DAB_T_NAME)
      return;
    const DabObj state = DabDictGet(n, DabNameValue(as));
    if (DabObjGetType(state) == DAB_T_STREAM)
      appearance = state;
  });
  return appearance;
}

// Replies and state annotations are both "Text"; the "State" entry separates them, so no
// annotation is both.
bool YuIsReplyAnnot(DDAnnot annot)
{
  bool reply = false;
  CallInEngineFrame([&] {
    const DabObj dict = DDAnnotGetDabObj(annot);
    reply = subtypeIs(dict, "Text") && !hasEntry(dict, "State") && hasEntry(dict, "IRT");
  });
  return reply;
}

bool YuIsStateAnnot(DDAnnot annot)
{
  bool state = false;
  CallInEngineFrame([&] {
    const DabObj dict = DDAnnotGetDabObj(annot);
    state = subtypeIs(dict, "Text") && hasEntry(dict, "State");
  });
  return state;
}

bool YuIsPopupAnnotReply(DDAnnot annot)
{
  const DabObj dict = DDAnnotGetDabObj(annot);
  if (!subtypeIs(dict, "Popup"))
    return false;
  const DabObj parent = entry(dict, "Parent");
  return !isNull(parent) && YuIsReplyAnnot(DDAnnotFromDabObj(parent));
}

bool YuIsPopupAnnotInitOpen(DDAnnot popup)
{
  bool open = false;
  CallInEngineFrame([&] {
    const DabObj value = entry(DDAnnotGetDabObj(popup), "Open");
    open = DabObjGetType(value) == DAB_T_BOOLEAN && DabBooleanValue(value);
  });
  return open;
}

// Climbs from candidate towards annot: one step when deep is 0, otherwise up to the chain's end.
// If C answers B and B answers A, C is a reply of A only when deep is set.
bool YuIsReplyOfAnnot(DDAnnot annot, DDAnnot candidate, int32_t deep)
{
  if (!YuIsReplyAnnot(candidate))
    return false;
  const DabObj target = DDAnnotGetDabObj(annot);
  DabObj dict = DDAnnotGetDabObj(candidate);
  // Through a cycle an annotation would answer itself.
  if (DabObjEqual(dict, target))
    return false;
  std::vector<DabObj> passed{dict};
  for (;;) {
    const DabObj next = entry(dict, "IRT");
    if (isNull(next))
      return false;
    if (DabObjEqual(next, target))
      return true;
    if (!deep)
      return false;
    for (const DabObj& seen : passed)
      if (DabObjEqual(seen, next))
        return false;
    passed.push_back(next);
    dict = next;
  }
}

// No value means that the page was not found, while an empty list means that it holds no replies.
// Only the annotation's own page is searched, and the replies come in page order.
std::optional<std::vector<DDAnnot>> YuGetReplyAnnots(DDAnnot annot, int32_t deep)
{
  PageHold page(YuAcquirePDPageFromAnnot(annot));
  if (!page.get())
    return std::nullopt;
  std::vector<DDAnnot> replies;
  const int32_t count = DDPageGetNumAnnots(page.get());
  for (int32_t i = 0; i < count; ++i) {
    const DDAnnot candidate = DDPageGetAnnot(page.get(), i);
    if (YuIsReplyOfAnnot(annot, candidate, deep))
      replies.push_back(candidate);
  }
  return replies;
}

// Both a missing page and a page without replies count as 0 here.
int32_t YuGetNumReplyAnnots(DDAnnot annot, int32_t deep)
{
  const auto replies = YuGetReplyAnnots(annot, deep);
  return replies ? static_cast<int32_t>(replies->size()) : 0;
}

DDAction YuPDLinkAnnotGetAction(DDAnnot link)
{
  return nPDLinkAnnotGetAction(link);
}
