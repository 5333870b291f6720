// Helpers of annotation drawing: the note area of an annotation with
// contents, the hover link's bounds, and the size of a page's form content.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <vector>

// The engine handler's anchor of the annotation, or (-1, -1) when it has
// none or raises.
_t_DVPoint GetHeelPoint(DDAnnot annot);
// The 32 x 32 device square above the heel point of an annotation with a
// non-empty "Contents"; false for others.
bool GetContentsNoteRect(DVPageView view, DabObj annotObj, DVRect* rect);
// The smallest rectangle holding the three points.
DVRect getLinkBBox(_t_DVPoint anchor, _t_DVPoint end1, _t_DVPoint end2);

struct YSXObjectSize {
  int64_t size = 0;
  // Dictionaries already counted.
  std::vector<DabObj> cache;
};

// Adds the "Length" of every form under the object's resources, each
// resource dictionary counted once; nested forms are walked with a list
// of pending objects, so deep nesting cannot exhaust the stack.
void CalcXObjectContentSize(DabObj obj, YSXObjectSize* accumulator);
// One entry of an "XObject" dictionary: counts a form and queues it.
DUBool XObjectEnumProc(DabObj key, DabObj value, void* accumulator);
