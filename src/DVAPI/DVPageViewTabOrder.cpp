/*
 * Collects the page's shown annotations in array order, then rearranges them according to the name
 * under the page's Tabs entry. Row and column orders compute device rectangles once, sort along
 * the main axis, then let settle pull entries forward within a tolerance; structure order sorts by
 * number instead. In widget mode the widgets are lifted out first and the remaining annotations
 * follow in row order. The engine work runs inside one CallInEngineFrame call, and the finished
 * list is wrapped into the result type afterwards.
 */
#include "DVAPI/DVPageViewTabOrder.h"

#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "Common/YuAnnot.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewNav.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <climits>

namespace {

// An annotation with its device rectangle in 16.16.
struct YSAnnotRect {
  DDAnnot annot;
  _t_DUFixedRect frAnnot;
};

// An annotation with its structure parent and its array position.
struct YSAnnotParent {
  DDAnnot annot;
  int32_t nParent;
  int32_t nIndex;
};

DabObj entry(DabObj dict, const char* key)
{
  return DabDictGet(dict, DUAtomFromString(key));
}

// The type is tested first, so the name value is read only from a name object.
bool isName(DabObj obj, const char* name)
{
  return DabObjGetType(obj) == DAB_T_NAME && DabNameValue(obj) == DUAtomFromString(name);
}

bool contains(const std::vector<DDAnnot>& list, DDAnnot annot)
{
  return std::any_of(list.begin(), list.end(),
                     [&](const DDAnnot& a) { return DDAnnotEqual(a, annot); });
}

// The radio-button kids that are tabbed with the widget, in "Kids" order;
// empty for any other widget.
std::vector<DDAnnot> radioGroup(DabObj widget)
{
  DabObj field = widget;
  DabObj type = entry(widget, "FT");
  // The field type may sit on the widget itself or on its parent; one level up is searched. The
  // flags below are read from whichever dictionary was settled on here.
  if (DabObjGetType(type) != DAB_T_NAME) {
    field = entry(widget, "Parent");
    type = entry(field, "FT");
  }
  std::vector<DDAnnot> group;
  if (!isName(type, "Btn"))
    return group;
  const DabObj ff = entry(field, "Ff");
  // 0x8000 is the radio-button bit of a button field's flags. A value of 49152 (0xC000) has it and
  // passes; 65536, a push button, leaves nothing after the mask and gives an empty group.
  if (DabObjGetType(ff) != DAB_T_INTEGER || (DabIntegerValue(ff) & 0xFFFF & 0x8000) == 0)
    return group;
  // A widget with its own name string is a field in its own right, not a nameless kid of a shared
  // radio field.
  if (DabObjGetType(entry(widget, "T")) == DAB_T_STRING)
    return group;
  const DabObj parent = entry(widget, "Parent");
  if (DabObjGetType(parent) != DAB_T_DICT)
    return group;
  const DabObj kids = entry(parent, "Kids");
  if (DabObjGetType(kids) != DAB_T_ARRAY)
    return group;
  for (int32_t i = 0; i < DabArrayLength(kids); ++i) {
    const DDAnnot kid = DDAnnotFromDabObj(DabArrayGet(kids, i));
    if (DDAnnotIsValid(kid))
      group.push_back(kid);
  }
  return group;
}

// Takes the widgets out of list, each radio group gathered at its first
// member in "Kids" order.
std::vector<DDAnnot> takeWidgets(std::vector<DDAnnot>& list)
{
  const DUAtom widgetType = DUAtomFromString("Widget");
  std::vector<DDAnnot> widgets;
  // No increment here: erasing entry i moves the next one into its place, so i advances only past
  // annotations that stay.
  for (size_t i = 0; i < list.size();) {
    const DDAnnot widget = list[i];
    if (DDAnnotGetSubtype(widget) != widgetType) {
      ++i;
      continue;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    std::vector<DDAnnot> group = radioGroup(DDAnnotGetDabObj(widget));
    if (group.size() <= 1) {
      widgets.push_back(widget);
      continue;
    }
    // The whole group was placed when its first member was met, so later members are only removed
    // from the list; adding them again would duplicate them.
    if (std::any_of(group.begin(), group.end(),
                    [&](const DDAnnot& m) { return contains(widgets, m); }))
      continue;
    // Kids that are not in this list, such as those on another page, must not enter the order.
    // With list A, B and Kids B, X, A, meeting A outputs B then A, and X is dropped; B is erased
    // when the loop reaches it.
    const std::vector<DDAnnot> rest(list.begin() + static_cast<std::ptrdiff_t>(i), list.end());
    for (const DDAnnot& member : group)
      if (DDAnnotEqual(member, widget) || contains(rest, member))
        widgets.push_back(member);
  }
  return widgets;
}

std::vector<YSAnnotRect> withRects(DVPageView view, const std::vector<DDAnnot>& list)
{
  std::vector<YSAnnotRect> rects;
  for (const DDAnnot& annot : list) {
    DVRect d{};
    // The rectangle is in device coordinates of the view's working page, so the caller must have
    // the right page set.
    DVPageViewCalcAnnotRectRZ(view, annot, &d);
    rects.push_back({annot, _t_DUFixedRect{FixedFromPixels(d.left), FixedFromPixels(d.top),
                                           FixedFromPixels(d.right), FixedFromPixels(d.bottom)}});
  }
  return rects;
}

// Each entry moves back in front of the entries before it while goesBefore
// holds, and stops after the first one for which it fails.
template <class Before> void settle(std::vector<YSAnnotRect>& rects, Before&& goesBefore)
{
  for (size_t x = 1; x < rects.size(); ++x) {
    // A copy is needed because the shifting below overwrites slot x.
    const YSAnnotRect moving = rects[x];
    size_t at = x;
    // With a tolerance the test is not transitive, so it is unfit for std::sort, which needs a
    // strict weak ordering. This insertion pass ends for any test.
    while (at > 0 && goesBefore(moving.frAnnot, rects[at - 1].frAnnot)) {
      rects[at] = rects[at - 1];
      --at;
    }
    rects[at] = moving;
  }
}

std::vector<DDAnnot> annotsOf(const std::vector<YSAnnotRect>& rects)
{
  std::vector<DDAnnot> out;
  for (const YSAnnotRect& r : rects)
    out.push_back(r.annot);
  return out;
}

std::vector<DDAnnot> rowOrder(DVPageView view, const std::vector<DDAnnot>& list, int64_t t,
                              bool rightBinding)
{
  std::vector<YSAnnotRect> rects = withRects(view, list);
  // Stable, so annotations with equal tops keep their array order.
  std::stable_sort(rects.begin(), rects.end(), [](const YSAnnotRect& a, const YSAnnotRect& b) {
    return a.frAnnot.top < b.frAnnot.top;
  });
  // An entry counts as being in the same row when its top is less than t below the other's. With t
  // at 10 pixels, an entry at top 105, left 50 moves before one at top 100, left 200; at top 110
  // it stays behind. The 64-bit sum cannot overflow as a 16.16 one could.
  settle(rects, [&](const _t_DUFixedRect& x, const _t_DUFixedRect& y) {
    const bool across = rightBinding ? x.right > y.right : x.left < y.left;
    return across && int64_t(x.top) < int64_t(y.top) + t;
  });
  return annotsOf(rects);
}

std::vector<DDAnnot> columnOrder(DVPageView view, const std::vector<DDAnnot>& list, int64_t t,
                                 bool rightBinding)
{
  std::vector<YSAnnotRect> rects = withRects(view, list);
  std::stable_sort(rects.begin(), rects.end(), [&](const YSAnnotRect& a, const YSAnnotRect& b) {
    return rightBinding ? a.frAnnot.right > b.frAnnot.right : a.frAnnot.left < b.frAnnot.left;
  });
  // The mirror of the row test: with t at 10 pixels, an entry at left 56, top 100 moves before one
  // at left 50, top 300, since 56 is below 60. With right binding, right edges are compared and
  // columns run from the right.
  settle(rects, [&](const _t_DUFixedRect& x, const _t_DUFixedRect& y) {
    const bool sameColumn = rightBinding ? int64_t(x.right) > int64_t(y.right) - t
                                         : int64_t(x.left) < int64_t(y.left) + t;
    return x.top < y.top && sameColumn;
  });
  return annotsOf(rects);
}

std::vector<DDAnnot> structureOrder(const std::vector<DDAnnot>& list)
{
  std::vector<YSAnnotParent> parents;
  for (size_t i = 0; i < list.size(); ++i) {
    const DabObj sp = entry(DDAnnotGetDabObj(list[i]), "StructParent");
    // Annotations without an integer StructParent get the largest number and so sort to the end.
    const int32_t n = DabObjGetType(sp) == DAB_T_INTEGER ? DabIntegerValue(sp) : INT32_MAX;
    parents.push_back({list[i], n, static_cast<int32_t>(i)});
  }
  // The array position breaks ties, so the result is fixed although std::sort is not stable.
  std::sort(parents.begin(), parents.end(), [](const YSAnnotParent& a, const YSAnnotParent& b) {
    return a.nParent != b.nParent ? a.nParent < b.nParent : a.nIndex < b.nIndex;
  });
  std::vector<DDAnnot> out;
  for (const YSAnnotParent& p : parents)
    out.push_back(p.annot);
  return out;
}

} // namespace

std::vector<YSAnnot> DVPageViewTabOrder(DVPageView view, DDPage page)
{
  std::vector<DDAnnot> list;
  CallInEngineFrame([&] {
    // The zoom is 16.16, so t is too: 10 pixels at 100 per cent, 20 at 200 per cent. It therefore
    // covers the same distance on the page at any zoom.
    const int64_t t = int64_t(10) * DVPageViewGetZoom(view);
    const int32_t count = YuPageGetNumShownAnnots(page);
    for (int32_t i = 0; i < count; ++i)
      list.push_back(DDPageGetAnnot(page, i));
    const DabObj tabs = entry(DDPageGetDabObj(page), "Tabs");
    const bool rightBinding = YuIsDocRightBinding(DDPageGetDoc(page));
    if (isName(tabs, "W")) {
      // This also shrinks list, so the row order below sees only the annotations that are not
      // widgets.
      std::vector<DDAnnot> widgets = takeWidgets(list);
      const std::vector<DDAnnot> rows = rowOrder(view, list, t, rightBinding);
      widgets.insert(widgets.end(), rows.begin(), rows.end());
      list = widgets;
    } else if (isName(tabs, "R")) {
      list = rowOrder(view, list, t, rightBinding);
    } else if (isName(tabs, "C")) {
      list = columnOrder(view, list, t, rightBinding);
    } else if (isName(tabs, "S")) {
      list = structureOrder(list);
    }
  });
  std::vector<YSAnnot> order;
  for (const DDAnnot& annot : list)
    order.push_back({annot});
  return order;
}
