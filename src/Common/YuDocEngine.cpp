/*
 * Reads facts about a document through the engine, mostly from its catalog, its page tree and its
 * optional-content groups. Most queries set a default first and then read inside
 * CallInEngineFrame, so an engine error leaves that default as the answer. The small helpers at
 * the top open no frame for the catalog and page reads and count on their caller's. The attachment
 * icon builds on two of the other queries.
 */
#include "Common/YuDocEngine.h"

#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Must run inside an engine frame, as both callers arrange. The value comes back untyped, so they
// test it with nameIs.
DabObj viewerPreference(DDDoc doc, const char* key)
{
  const DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
  const DabObj prefs = DabDictGet(root, DUAtomFromString("ViewerPreferences"));
  return DabDictGet(prefs, DUAtomFromString(key));
}

// The type test comes first so that DabNameValue is asked only of a name; a value of another type
// answers false.
bool nameIs(DabObj obj, const char* name)
{
  return DabObjGetType(obj) == DAB_T_NAME && DabNameValue(obj) == DUAtomFromString(name);
}

bool cryptHandlerIs(DDDoc doc, const char* name)
{
  bool is = false;
  CallInEngineFrame([&] { is = DDDocGetCryptHandler(doc) == DUAtomFromString(name); });
  return is;
}

bool hasFileAttachmentAnnot(DabObj page)
{
  const DabObj annots = DabDictGet(page, DUAtomFromString("Annots"));
  // An "Annots" entry that is not an array counts as no annotations.
  const int32_t count = DabObjGetType(annots) == DAB_T_ARRAY ? DabArrayLength(annots) : 0;
  for (int32_t n = 0; n < count; ++n)
    if (nameIs(DabDictGet(DabArrayGet(annots, n), DUAtomFromString("Subtype")), "FileAttachment"))
      return true;
  return false;
}

// One walk down the page tree: asking for each page by number searches the
// tree from its root every time, which on a flat tree of thousands of pages
// costs a whole launch. A node met twice (a loop in a damaged file) is
// entered once.
bool anyPageHasFileAttachment(DDDoc doc)
{
  const DUAtom kids = DUAtomFromString("Kids");
  std::vector<DabObj> pending = {
      DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("Pages"))};
  std::unordered_set<int32_t> entered;
  while (!pending.empty()) {
    const DabObj node = pending.back();
    pending.pop_back();
    if (DabObjGetType(node) != DAB_T_DICT)
      continue;
    // Only indirect nodes are remembered, since a loop in the tree has to pass through an indirect
    // reference.
    if (DabObjIsIndirect(node) && !entered.insert(DabObjGetID(node)).second)
      continue;
    const DabObj children = DabDictGet(node, kids);
    // A node without a "Kids" array is taken for a page, and only such nodes have their
    // annotations examined.
    if (DabObjGetType(children) != DAB_T_ARRAY) {
      if (hasFileAttachmentAnnot(node))
        return true;
      continue;
    }
    // Reversed onto the stack, so pages come off in document order.
    for (int32_t n = DabArrayLength(children); n-- > 0;)
      pending.push_back(DabArrayGet(children, n));
  }
  return false;
}

} // namespace

bool YuIsDocRightBinding(DDDoc doc)
{
  bool right = false;
  CallInEngineFrame([&] { right = nameIs(viewerPreference(doc, "Direction"), "R2L"); });
  return right;
}

bool YuIsDocRMSEncrypted(DDDoc doc)
{
  return cryptHandlerIs(doc, "MicrosoftIRMServices");
}

bool YuIsSecureDoc(DDDoc)
{
  return false;
}

void YuGetPageVisibleSize(DDDoc doc, int32_t pageNum, int16_t trim, float* width, float* height)
{
  if (!width || !height)
    return;
  // Declared outside the frame so that the page is still released below when a later engine call
  // raises. In that case the outs keep the caller's values.
  DDPage page = nullptr;
  CallInEngineFrame([&] {
    page = DDDocAcquirePage(doc, pageNum);
    const int16_t rotation = DDPageGetRotate(page);
    _t_DUFixedRect box{};
    DDPageGetBBox(page, &box);
    DUFixed w = box.right - box.left;
    DUFixed h = box.top - box.bottom;
    if (trim) {
      _t_DUFixedRect crop{};
      DDPageGetCropBox(page, &crop);
      const DUFixed left = box.left - crop.left, right = crop.right - box.right;
      const DUFixed top = crop.top - box.top, bottom = box.bottom - crop.bottom;
      // With a crop box from 0 to 600 and content from 50 to 520 the gaps are 50 and 80, so the
      // width is 600 - 2 * 50 = 500. Taking the smaller gap off both sides cuts no content.
      w = (crop.right - crop.left) - 2 * std::min(left, right);
      h = (crop.top - crop.bottom) - 2 * std::min(top, bottom);
    }
    // The boxes are measured before rotation: a 600 by 800 page turned by 90 or 270 is shown 800
    // wide and 600 high.
    if (rotation != 0 && rotation != 180)
      std::swap(w, h);
    *width = DUFixedToFloat(w);
    *height = DUFixedToFloat(h);
  });
  if (page)
    nPDPageRelease(page);
}

// Several zoom types share "FitH", so the atom does not tell which one it came from. Numbers not
// listed give "XYZ".
DUAtom YuZoomTypeToFitType(int32_t zoomType)
{
  switch (zoomType) {
  case 1:
    return DUAtomFromString("Fit");
  case 2:
  case 5:
  case 6:
    return DUAtomFromString("FitH");
  case 3:
    return DUAtomFromString("FitV");
  case 4:
    return DUAtomFromString("FitB");
  default:
    return DUAtomFromString("XYZ");
  }
}

int32_t GetPDDocNonFullScreenMode(DDDoc doc)
{
  // Stays 1 when the entry is absent, holds another name or cannot be read.
  int32_t mode = 1;
  CallInEngineFrame([&] {
    const DabObj value = viewerPreference(doc, "NonFullScreenPageMode");
    if (nameIs(value, "UseAttachments"))
      mode = 7;
    else if (nameIs(value, "UseThumbs"))
      mode = 2;
    else if (nameIs(value, "UseOutlines"))
      mode = 3;
  });
  return mode;
}

void YuCopyOCGStates(DDDoc from, DDDoc to)
{
  const int32_t groups = DDDocGetNumOCGs(from);
  // States are matched by position alone, so lists of different length cannot be paired.
  if (groups <= 0 || groups != DDDocGetNumOCGs(to))
    return;
  DabObj* fromGroups = DDDocGetOCGs(from);
  DabObj* toGroups = DDDocGetOCGs(to);
  if (fromGroups && toGroups) {
    std::vector<DUBool> states(static_cast<size_t>(groups) + 1, 0);
    DDOCContextGetOCGStates(DDDocGetOCContext(from), fromGroups, states.data());
    DDOCContextSetOCGStates(DDDocGetOCContext(to), toGroups, states.data());
  }
  // Both lists belong to this function once fetched and are freed here.
  DUfree(fromGroups);
  DUfree(toGroups);
}

bool YuPDDocIsPackage(DDDoc doc)
{
  bool package = false;
  if (doc)
    CallInEngineFrame([&] {
      DabObj root = DabDocGetRoot(DDDocGetDabDoc(doc));
      package =
          DabObjGetType(root) == DAB_T_DICT && DabDictKnown(root, DUAtomFromString("Collection"));
    });
  return package;
}

bool YuHasAttachFile(DDDoc doc)
{
  if (!doc)
    return false;
  bool found = false;
  CallInEngineFrame([&] {
    DabObj names = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("Names"));
    if (DabObjGetType(names) == DAB_T_DICT) {
      DDNameTree tree = DDNameTreeFromDabObj(DabDictGet(names, DUAtomFromString("EmbeddedFiles")));
      // The callback answers 0 to stop at the first entry, and a stopped enumeration reads as
      // false, hence the negation. An empty tree runs to its end and leaves found false.
      if (DDNameTreeIsValid(tree))
        found = !DDNameTreeEnum(
            tree, [](DabObj, DabObj, void*) -> DUBool { return 0; }, nullptr);
    }
  });
  // The page walk can visit the whole document, so it runs only when the name tree gave nothing.
  // Its own frame lets it run even after an engine error in the first.
  if (!found)
    CallInEngineFrame([&] { found = anyPageHasFileAttachment(doc); });
  return found;
}

const char* YuAttachmentPanelIcon(DDDoc doc, bool hint)
{
  // The hint is tested first and spares the search through the document.
  const bool marked = hint || (YuHasAttachFile(doc) && !YuPDDocIsPackage(doc));
  return marked ? "panel_attachments_new_32" : "panel_attachments_32";
}
