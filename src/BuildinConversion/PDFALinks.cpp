/*
 * Carries link annotations and the outline from a source document into its rewritten copy,
 * translating page references and coordinates on the way. Carrier holds the shared state: mapPages
 * must run first, since it fills the page list and the source page lookup that both copy steps
 * read. Links are then rebuilt page by page and the outline last, both sending their destinations
 * and actions through the same helpers. Coordinates travel from the source page's user space into
 * the common view and back out into the result page's user space. Each step runs in an engine
 * frame of its own, so an engine error in one doesn't stop the others.
 */
#include "BuildinConversion/PDFALinks.h"

#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/RealMatrix.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

// The annotation flag the engine names no constant for.
constexpr uint32_t kAnnotToggleNoView = 0x100;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

bool isName(DabObj obj, const char* name)
{
  return DabObjGetType(obj) == DAB_T_NAME && DabNameValue(obj) == atom(name);
}

bool isNumber(DabObj obj)
{
  const int32_t type = DabObjGetType(obj);
  return type == DAB_T_INTEGER || type == DAB_T_FIXED;
}

// Call it only after isNumber: whatever is not an integer is read as a fixed value.
double number(DabObj obj)
{
  return DabObjGetType(obj) == DAB_T_INTEGER ? DabIntegerValue(obj)
                                             : DUFixedToFloat(DabFixedValue(obj));
}

// DabObjEnum takes a plain callback, so visit travels through the data pointer. It is only
// borrowed for the enumeration, which ends before this returns; answering 1 keeps it going to the
// last entry.
void forEachEntry(DabObj dict, const std::function<void(DUAtom, DabObj)>& visit)
{
  DabObjEnum(
      dict,
      [](DabObj key, DabObj value, void* data) -> DUBool {
        (*static_cast<const std::function<void(DUAtom, DabObj)>*>(data))(DabNameValue(key), value);
        return 1;
      },
      const_cast<std::function<void(DUAtom, DabObj)>*>(&visit));
}

// The page's user space to its view space: turned by its rotation, origin
// at the top left of the shown box.
_t_DUFixedMatrix viewMatrix(DDPage page)
{
  _t_DUFixedMatrix matrix{};
  DDPageGetDefaultMatrix(page, &matrix);
  return matrix;
}

// The comparison is exact, so the smallest difference in any of the six values makes the page
// count as moved.
bool sameMatrix(const _t_DUFixedMatrix& a, const _t_DUFixedMatrix& b)
{
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.h == b.h && a.v == b.v;
}

// One source page: the result's page and how points move onto it, through
// the view both show alike.
struct PageMap {
  DDPage page = nullptr; // the result's, acquired
  DabObj pageObj{};
  // Read by destination alone, to pass unmoved places through untouched; rectangles and quad
  // points of links go through point() either way.
  bool moves = false;
  _t_DURealMatrix toView{};   // the source page's
  _t_DURealMatrix fromView{}; // onto the result's page

  // The source view is kept as it is and the result view inverted, because point() goes from
  // source user space to the view and from there to result user space.
  void set(const _t_DUFixedMatrix& sourceView, const _t_DUFixedMatrix& resultView)
  {
    moves = !sameMatrix(sourceView, resultView);
    FixedMatrixToRealMatrix(&sourceView, &toView);
    _t_DURealMatrix result{};
    FixedMatrixToRealMatrix(&resultView, &result);
    ASRealMatrixInv(&result, &fromView);
  }
  // With both pages unrotated and equally large, the source's box starting at (0, 0) and the
  // result's at (10, 20), the point (100, 700) becomes (110, 720). Values pass through float, so
  // no more than float precision survives.
  void point(double* x, double* y) const
  {
    float px = static_cast<float>(*x), py = static_cast<float>(*y);
    ASRealCoordinateTransform(&toView, &px, &py);
    ASRealCoordinateTransform(&fromView, &px, &py);
    *x = px, *y = py;
  }
};

class Carrier {
public:
  Carrier(DDDoc result, DDDoc source) : result_(result), source_(source) {}
  ~Carrier()
  {
    // Releases the result pages that mapPages acquired, also when it stopped part way. Copying is
    // deleted below because a second Carrier would release the same pages again.
    for (PageMap& map : pages_)
      DDPageRelease(map.page);
  }
  Carrier(const Carrier&) = delete;
  Carrier& operator=(const Carrier&) = delete;

  // All pages are mapped before any link is copied, because a link on the first page may lead to
  // the last. Pages beyond the shorter document get no entry, and destinations on them are treated
  // as leading nowhere.
  void mapPages()
  {
    target_ = DDDocGetDabDoc(result_);
    const int32_t count = std::min(DDDocGetNumPages(source_), DDDocGetNumPages(result_));
    for (int32_t i = 0; i < count; ++i) {
      PageMap map;
      map.page = DDDocAcquirePage(result_, i);
      // The entry goes into pages_ before the calls that follow, so the destructor releases the
      // page even if one of them raises. The reference taken next holds only until the next
      // push_back.
      pages_.push_back(map);
      PageMap& kept = pages_.back();
      kept.pageObj = DDPageGetDabObj(kept.page);
      DDPage sourcePage = DDDocAcquirePage(source_, i);
      kept.set(viewMatrix(sourcePage), viewMatrix(kept.page));
      // Destinations name their page by its object, so the source page object's ID is the key that
      // leads to the index in pages_.
      pageIndex_[DabObjGetID(DDPageGetDabObj(sourcePage))] = i;
      DDPageRelease(sourcePage);
    }
  }
  size_t pageCount() const { return pages_.size(); }

  void copyLinks(size_t index)
  {
    const PageMap& map = pages_[index];
    // Runs backwards because removing an annotation shifts the indexes of those after it.
    for (int32_t i = DDPageGetNumAnnots(map.page) - 1; i >= 0; --i)
      if (isLink(DDAnnotGetDabObj(DDPageGetAnnot(map.page, i))))
        DDPageRemoveAnnot(map.page, i);
    DDPage sourcePage = DDDocAcquirePage(source_, static_cast<int32_t>(index));
    // The link dictionaries are gathered first and copied once the source page is released; they
    // are objects of the document, not of the acquired page.
    std::vector<DabObj> links;
    for (int32_t i = 0, n = DDPageGetNumAnnots(sourcePage); i < n; ++i) {
      const DabObj annot = DDAnnotGetDabObj(DDPageGetAnnot(sourcePage, i));
      if (isLink(annot))
        links.push_back(annot);
    }
    DDPageRelease(sourcePage);
    for (DabObj link : links) {
      const DabObj copy = copyLink(link, map);
      // copyLink answers null for a link that has no rectangle or leads nowhere allowed; such a
      // link is not added.
      if (DabObjGetType(copy) == DAB_T_DICT)
        DDPageAddAnnot(map.page, DD_ANNOT_INDEX_END, DDAnnotFromDabObj(copy));
    }
  }

  void copyOutline()
  {
    const DabObj root = DabDocGetRoot(target_);
    const DabObj outlines = DabDictGet(DabDocGetRoot(DDDocGetDabDoc(source_)), atom("Outlines"));
    // Without a first item there is nothing to carry over, and the result keeps whatever outline
    // it has.
    if (DabObjGetType(outlines) != DAB_T_DICT ||
        DabObjGetType(DabDictGet(outlines, atom("First"))) != DAB_T_DICT)
      return;
    // The outline root is copied like any item: it has First, Last and Count too, and its children
    // find it again through Parent.
    DabDictPut(root, atom("Outlines"), copyOutlineItem(outlines));
  }

private:
  static bool isLink(DabObj annot)
  {
    return DabObjGetType(annot) == DAB_T_DICT && isName(DabDictGet(annot, atom("Subtype")), "Link");
  }

  // A value that refers to nothing of the source's pages or structure.
  DabObj plain(DabObj value)
  {
    return DabObjGetType(value) == DAB_T_NULL ? DabNewNull() : DabObjCopy(value, target_, 1);
  }

  DabObj newDict(bool indirect) { return DabNewDict(target_, indirect, 8); }

  DabObj newNumber(double value) { return DabNewFloat(target_, 0, static_cast<float>(value)); }

  // The numbers from..from+count-1 of the array; none when one is not a
  // number.
  static std::vector<double> numbersOf(DabObj array, int32_t from, int32_t count)
  {
    // One bad entry empties the whole list, so callers test the size rather than the entries.
    std::vector<double> values;
    for (int32_t i = from; i < from + count; ++i) {
      const DabObj item = DabArrayGet(array, i);
      if (!isNumber(item))
        return {};
      values.push_back(number(item));
    }
    return values;
  }

  // Points (x, y pairs) moved one by one; a rectangle stays normalised.
  static void move(std::vector<double>& values, const PageMap& map, bool rectangle)
  {
    for (size_t i = 0; i + 1 < values.size(); i += 2)
      map.point(&values[i], &values[i + 1]);
    // A turn can swap which corner is the lower left. If a quarter turn maps (x, y) to (y, 792 -
    // x), the rectangle 100 200 300 250 comes out as 200 692 250 492 and is put in order as 200
    // 492 250 692.
    if (rectangle && values.size() == 4)
      values = {std::min(values[0], values[2]), std::min(values[1], values[3]),
                std::max(values[0], values[2]), std::max(values[1], values[3])};
  }

  DabObj newArray(const std::vector<double>& values)
  {
    const DabObj array = DabNewArray(target_, 0, static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
      DabArrayPut(array, static_cast<int32_t>(i), newNumber(values[i]));
    return array;
  }

  // A rectangle or a list of points of the link, moved onto the result's
  // page.
  DabObj movedPoints(DabObj array, const PageMap& map, bool rectangle)
  {
    std::vector<double> values = numbersOf(array, 0, DabArrayLength(array));
    // An array that is empty or holds something other than numbers is copied unmoved.
    if (values.empty())
      return plain(array);
    move(values, map, rectangle);
    return newArray(values);
  }

  // An explicit destination on the result's page; null when it leads to no
  // page of the document.
  DabObj destination(DabObj dest)
  {
    // Anything but an array is taken for a named destination and looked up in the source, whose
    // names the result need not have. The explicit array found replaces it.
    if (DabObjGetType(dest) != DAB_T_ARRAY) {
      const DDViewDest resolved = DDViewDestResolve(DDViewDestFromDabObj(dest), source_);
      dest = DDViewDestGetDabObj(resolved);
    }
    if (DabObjGetType(dest) != DAB_T_ARRAY || DabArrayLength(dest) < 2)
      return DabNewNull();
    // The first entry must be a page of the source that has a counterpart. A page number or a page
    // past the shorter document is not found and gives null.
    const auto found = pageIndex_.find(DabObjGetID(DabArrayGet(dest, 0)));
    if (found == pageIndex_.end())
      return DabNewNull();
    const PageMap& map = pages_[static_cast<size_t>(found->second)];
    const DabObj fit = DabArrayGet(dest, 1);
    const int32_t n = DabArrayLength(dest);
    const DabObj copy = DabNewArray(target_, 0, n);
    DabArrayPut(copy, 0, map.pageObj);
    // With equal views the numbers hold as they are, and Fit and FitB have none that depend on the
    // page's position.
    if (!map.moves || isName(fit, "Fit") || isName(fit, "FitB")) {
      for (int32_t i = 1; i < n; ++i)
        DabArrayPut(copy, i, plain(DabArrayGet(dest, i)));
      return copy;
    }
    // The page lies otherwise in its box: places follow it; a fit to one
    // edge has no such place and shows the whole page.
    if (isName(fit, "XYZ") && n >= 4 && isNumber(DabArrayGet(dest, 2)) &&
        isNumber(DabArrayGet(dest, 3))) {
      double x = number(DabArrayGet(dest, 2)), y = number(DabArrayGet(dest, 3));
      map.point(&x, &y);
      DabArrayPut(copy, 1, plain(fit));
      DabArrayPut(copy, 2, newNumber(x));
      DabArrayPut(copy, 3, newNumber(y));
      for (int32_t i = 4; i < n; ++i)
        DabArrayPut(copy, i, plain(DabArrayGet(dest, i)));
      return copy;
    }
    // A FitR array has six entries: page, name and four numbers. Indexes 2 to 5 are read into rect
    // 0 to 3 and written back at the same places.
    if (std::vector<double> rect = numbersOf(dest, 2, 4);
        isName(fit, "FitR") && n == 6 && rect.size() == 4) {
      move(rect, map, true);
      DabArrayPut(copy, 1, plain(fit));
      for (int32_t i = 0; i < 4; ++i)
        DabArrayPut(copy, i + 2, newNumber(rect[static_cast<size_t>(i)]));
      return copy;
    }
    // An XYZ whose left or top is null ends here too when the page moved, as it gives no complete
    // point to move.
    const DabObj whole = DabNewArray(target_, 0, 2);
    DabArrayPut(whole, 0, map.pageObj);
    DabArrayPut(whole, 1, DabNewName(target_, 0, atom("Fit")));
    return whole;
  }

  // The action as PDF/A allows it, without a chain of further actions;
  // null for an action PDF/A forbids.
  DabObj action(DabObj action)
  {
    if (DabObjGetType(action) != DAB_T_DICT)
      return DabNewNull();
    const DabObj kind = DabDictGet(action, atom("S"));
    const DabObj copy = newDict(false);
    if (isName(kind, "GoTo")) {
      // A GoTo is only worth keeping with its page, so a destination that maps to null drops the
      // whole action.
      const DabObj dest = destination(DabDictGet(action, atom("D")));
      if (DabObjGetType(dest) == DAB_T_NULL)
        return DabNewNull();
      DabDictPut(copy, atom("D"), dest);
    } else if (isName(kind, "URI") || isName(kind, "GoToR")) {
      // These lead out of the document, so their entries need no mapping to the result's pages and
      // are copied as they stand, all but Next.
      forEachEntry(action, [&](DUAtom key, DabObj value) {
        if (key != atom("Next"))
          DabDictPut(copy, key, plain(value));
      });
    } else if (isName(kind, "Named")) {
      const DabObj name = DabDictGet(action, atom("N"));
      if (!isName(name, "NextPage") && !isName(name, "PrevPage") && !isName(name, "FirstPage") &&
          !isName(name, "LastPage"))
        return DabNewNull();
      DabDictPut(copy, atom("N"), plain(name));
    } else {
      return DabNewNull();
    }
    // The loop above has already copied S for URI and GoToR; GoTo and Named get it only here.
    DabDictPut(copy, atom("S"), plain(kind));
    return copy;
  }

  // Where a link or an outline item leads, put into copy; false when it
  // leads nowhere PDF/A allows.
  bool target(DabObj from, DabObj copy)
  {
    const DabObj dest = DabDictGet(from, atom("Dest"));
    // Dest is looked at first, and A is then ignored. A null put into copy counts as an absent
    // entry in PDF.
    if (DabObjGetType(dest) != DAB_T_NULL) {
      const DabObj mapped = destination(dest);
      DabDictPut(copy, atom("Dest"), mapped);
      return DabObjGetType(mapped) != DAB_T_NULL;
    }
    const DabObj act = DabDictGet(from, atom("A"));
    // Having neither Dest nor A is not a failure: such a link is kept, and an outline item is a
    // plain heading.
    if (DabObjGetType(act) == DAB_T_NULL)
      return true;
    const DabObj mapped = action(act);
    DabDictPut(copy, atom("A"), mapped);
    return DabObjGetType(mapped) != DAB_T_NULL;
  }

  DabObj copyLink(DabObj link, const PageMap& map)
  {
    const DabObj copy = newDict(true);
    // Only these entries are copied as they are. P and StructParent are missing on purpose,
    // because they tie the link to the source's page and structure; Rect, QuadPoints, F and the
    // target are rebuilt below.
    static const char* const kKept[] = {"Type", "Subtype", "Border", "BS",      "C",
                                        "H",    "NM",      "M",      "Contents"};
    for (const char* key : kKept) {
      const DabObj value = DabDictGet(link, atom(key));
      if (DabObjGetType(value) != DAB_T_NULL)
        DabDictPut(copy, atom(key), plain(value));
    }
    const DabObj rect = DabDictGet(link, atom("Rect"));
    if (DabObjGetType(rect) != DAB_T_ARRAY)
      return DabNewNull();
    DabDictPut(copy, atom("Rect"), movedPoints(rect, map, true));
    const DabObj quads = DabDictGet(link, atom("QuadPoints"));
    if (DabObjGetType(quads) == DAB_T_ARRAY)
      DabDictPut(copy, atom("QuadPoints"), movedPoints(quads, map, false));
    const DabObj flags = DabDictGet(link, atom("F"));
    // A missing or non-integer F counts as 0. By the flag values of the PDF standard, 258 (Hidden
    // and ToggleNoView) becomes 4 (Print), while other bits such as Locked stay.
    const int32_t old = DabObjGetType(flags) == DAB_T_INTEGER ? DabIntegerValue(flags) : 0;
    // PDF/A wants every annotation printed and none hidden.
    const uint32_t kept =
        (static_cast<uint32_t>(old) | DD_ANNOT_PRINT) &
        ~(DD_ANNOT_INVISIBLE | DD_ANNOT_HIDDEN | DD_ANNOT_NO_VIEW | kAnnotToggleNoView);
    DabDictPut(copy, atom("F"), DabNewInteger(target_, 0, static_cast<int32_t>(kept)));
    if (!target(link, copy))
      return DabNewNull();
    return copy;
  }

  // Items refer to each other (parent, siblings, children): each is copied
  // once. Structure references stay behind.
  DabObj copyOutlineItem(DabObj item)
  {
    // Direct objects have ID 0 and can't be referred to from elsewhere, so they are neither looked
    // up nor remembered.
    const int32_t id = DabObjGetID(item);
    if (const auto done = items_.find(id); id != 0 && done != items_.end())
      return done->second;
    const DabObj copy = newDict(true);
    // Must come before the links are followed. A child's Parent leads back here, and only the
    // remembered copy ends that recursion.
    if (id != 0)
      items_[id] = copy;
    static const char* const kLinks[] = {"Parent", "Prev", "Next", "First", "Last"};
    static const char* const kKept[] = {"Type", "Title", "Count", "C", "F"};
    for (const char* key : kLinks) {
      const DabObj other = DabDictGet(item, atom(key));
      if (DabObjGetType(other) == DAB_T_DICT)
        DabDictPut(copy, atom(key), copyOutlineItem(other));
    }
    for (const char* key : kKept) {
      const DabObj value = DabDictGet(item, atom(key));
      if (DabObjGetType(value) != DAB_T_NULL)
        DabDictPut(copy, atom(key), plain(value));
    }
    // An item whose destination is gone stays as a heading.
    target(item, copy);
    return copy;
  }

  DDDoc result_;
  DDDoc source_;
  // Set by mapPages; every new object is made in this document.
  DabDoc target_ = nullptr;
  std::vector<PageMap> pages_;
  std::unordered_map<int32_t, int32_t> pageIndex_;
  // Source outline item ID to its copy in the result.
  std::unordered_map<int32_t, DabObj> items_;
};

} // namespace

void PDFACopyLinksAndOutline(DDDoc result, DDDoc source)
{
  if (!result || !source)
    return;
  Carrier carrier(result, source);
  // Without the page table no destination could be mapped, so a failure here ends everything
  // before the result is changed.
  if (!CallInEngineFrame([&] { carrier.mapPages(); }))
    return;
  for (size_t i = 0; i < carrier.pageCount(); ++i)
    CallInEngineFrame([&] { carrier.copyLinks(i); });
  CallInEngineFrame([&] { carrier.copyOutline(); });
}
