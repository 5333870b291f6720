/*
 * Helps draw annotations in a page view: finds an annotation's anchor point, places its note
 * square in device space, bounds a hover link and adds up the size of nested form content.
 * GetContentsNoteRect builds on GetHeelPoint, whose (-1, -1) means no anchor.
 * CalcXObjectContentSize keeps a list of objects to visit; countResources enumerates the entries
 * of each through XObjectEnumProc, which adds a form's length and queues the form for the same
 * loop.
 */
#include "PageView/YSAnnotDrawHelpers.h"

#include "Common/AVRect.h"
#include "DVAPI/DVPageViewCoords.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <algorithm>

namespace {

constexpr int32_t kNoteSide = 32;

// The walk's state while CalcXObjectContentSize runs: forms still to visit.
struct XObjectWalk {
  YSXObjectSize* accumulator;
  std::vector<DabObj> pending;
};

void countResources(DabObj obj, XObjectWalk& walk)
{
  const DabObj resources = DabDictGet(obj, DUAtomFromString("Resources"));
  if (DabObjGetType(resources) != DAB_T_DICT)
    return;
  const DabObj xobjects = DabDictGet(resources, DUAtomFromString("XObject"));
  if (DabObjGetType(xobjects) != DAB_T_DICT)
    return;
  auto& cache = walk.accumulator->cache;
  // Keeps resources that refer back to themselves from being walked forever, and holds across
  // calls that share the accumulator.
  if (std::any_of(cache.begin(), cache.end(),
                  [&](const DabObj& seen) { return DabObjEqual(seen, xobjects); }))
    return;
  cache.push_back(xobjects);
  DabObjEnum(xobjects, &XObjectEnumProc, &walk);
}

} // namespace

_t_DVPoint GetHeelPoint(DDAnnot annot)
{
  _t_DVPoint point{-1, -1};
  DURING
  const _t_DDAnnotHandler* handler = DDGetAnnotHandlerByName(DDAnnotGetSubtype(annot));
  if (handler && handler->GetAnchorPoint) {
    // Starts at the marker, so a handler that leaves it alone reads as no anchor.
    _t_DUFixedPoint anchor{-1, -1};
    handler->GetAnchorPoint(handler, annot, &anchor);
    point = {anchor.h, anchor.v};
  }
  HANDLER
  point = {-1, -1};
  END_HANDLER
  return point;
}

bool GetContentsNoteRect(DVPageView view, DabObj annotObj, DVRect* rect)
{
  if (!rect)
    return false;
  bool hasContents = false;
  DURING
  if (DabObjGetType(annotObj) == DAB_T_DICT) {
    const DabObj contents = DabDictGet(annotObj, DUAtomFromString("Contents"));
    int32_t length = 0;
    hasContents = DabObjGetType(contents) == DAB_T_STRING &&
                  DabStringValue(contents, &length) != nullptr && length > 0;
  }
  HANDLER
  hasContents = false;
  END_HANDLER
  if (!hasContents)
    return false;
  const _t_DVPoint heel = GetHeelPoint(DDAnnotFromDabObj(annotObj));
  if (heel.h == -1 && heel.v == -1)
    return false;
  const _t_DUFixedPoint point{heel.h, heel.v};
  int32_t x = 0, y = 0;
  // Device y grows downwards, so a heel at (100, 200) gives left 100, top 168, right 132 and
  // bottom 200.
  DVPageViewPointToDevice(view, &point, &x, &y);
  *rect = DVRect{x, y - kNoteSide, x + kNoteSide, y};
  return true;
}

DVRect getLinkBBox(_t_DVPoint anchor, _t_DVPoint end1, _t_DVPoint end2)
{
  DVRect edge{}, withAnchor{}, result{};
  AVRectWithPoint(&edge, end1, end2);
  // Passed as both corners, the anchor becomes a rectangle of a single point that can be combined
  // with the one over the two ends.
  AVRectWithPoint(&withAnchor, anchor, anchor);
  AVRectCombine(&result, &edge, &withAnchor);
  return result;
}

DUBool XObjectEnumProc(DabObj, DabObj value, void* data)
{
  auto* walk = static_cast<XObjectWalk*>(data);
  if (!walk || !walk->accumulator)
    return false;
  DURING
  const DabObj subtype = DabObjGetType(value) == DAB_T_STREAM
                             ? DabDictGet(value, DUAtomFromString("Subtype"))
                             : DabObj{};
  if (DabObjGetType(subtype) == DAB_T_NAME && DabNameValue(subtype) == DUAtomFromString("Form")) {
    walk->accumulator->size += DabIntegerValue(DabDictGet(value, DUAtomFromString("Length")));
    walk->pending.push_back(value);
  }
  HANDLER
  return false;
  END_HANDLER
  return true;
}

void CalcXObjectContentSize(DabObj obj, YSXObjectSize* accumulator)
{
  if (!accumulator)
    return;
  XObjectWalk walk{accumulator, {obj}};
  DURING
  while (!walk.pending.empty()) {
    const DabObj next = walk.pending.back();
    walk.pending.pop_back();
    countResources(next, walk);
  }
  // A raise ends the walk; the lengths added so far stay in the accumulator.
  HANDLER
  END_HANDLER
}
