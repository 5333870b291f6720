/*
 * Finds the images on a page that may be copied or saved, and reads the document's image
 * selection. A hit test turns a device point into page space and searches the page content
 * recursively, topmost element first, following groups, containers and forms. The same walk
 * without a point tells whether a document has an image to save. IsCopyableImage is the shared
 * test, so searching, enabling and saving agree on what counts.
 */
#include "BuildinTool/SelectImage.h"

#include "BuildinSelection/ImageSelServer.h"
#include "Common/EngineFrame.h"
#include "Common/FixedConv.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/dde.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <algorithm>

namespace {

// The form XObject's /Matrix when it is an array of six numbers, else the
// identity.
_t_DUFixedMatrix formMatrix(DDEElement form)
{
  _t_DUFixedMatrix m{};
  // The fallback for a form without a usable matrix; the early return below relies on it.
  ASFixedMatrixIdentity(&m);
  const DabObj dict = DDEFormGetDabObj(form);
  const DabObj array = DabDictGet(dict, DUAtomFromString("Matrix"));
  // The type is tested before the length, so the length is asked of arrays alone. Entries after
  // the sixth are ignored.
  if (DabObjGetType(array) != DAB_T_ARRAY || DabArrayLength(array) < 6)
    return m;
  DUFixed values[6];
  for (int32_t i = 0; i < 6; ++i)
    values[i] = DabFixedValue(DabArrayGet(array, i));
  return _t_DUFixedMatrix{values[0], values[1], values[2], values[3], values[4], values[5]};
}

// Walks from the top element down; toOuter maps this content's space to
// the space the caller asked in, through every form level above.
bool search(DDEContent content, const _t_DUFixedPoint& point, const _t_DUFixedMatrix& toOuter,
            DDEElement* element, _t_DUFixedMatrix* matrix)
{
  // Later elements paint over earlier ones, so counting down finds the visible image first. An
  // image that fails the test does not block the search, which goes on to what lies beneath.
  for (int32_t i = DDEContentGetNumElems(content) - 1; i >= 0; --i) {
    const DDEElement e = DDEContentGetElem(content, i);
    switch (DDEObjectGetType(e)) {
    case DDE_GROUP:
      if (DDEElementIsAtPoint(e, &point) &&
          search(DDEGroupGetContent(e), point, toOuter, element, matrix))
        return true;
      break;
    case DDE_IMAGE:
      if (DDEElementIsAtPoint(e, &point) && IsCopyableImage(e)) {
        // Both outputs are optional. The matrix handed back covers the form levels above the image
        // but not the image's own matrix. Neither is touched when nothing is found.
        if (element)
          *element = e;
        if (matrix)
          *matrix = toOuter;
        return true;
      }
      break;
    case DDE_FORM: {
      if (!DDEElementIsAtPoint(e, &point))
        break;
      _t_DUFixedMatrix ctm{}, combined{}, inverse{}, inner{};
      DDEElementGetMatrix(e, &ctm);
      const _t_DUFixedMatrix own = formMatrix(e);
      // combined takes the form's content space to the space around it, and its inverse brings the
      // point inside. With an identity /Matrix and a form shifted by (100, 50), the point (130,
      // 70) becomes (30, 20) for the search within.
      DUFixedMatrixConcat(&combined, &ctm, &own);
      DUFixedMatrixInvert(&inverse, &combined);
      _t_DUFixedPoint local{};
      DUFixedMatrixTransform(&local, &inverse, &point);
      // Adds this level to the mapping collected so far, for an image found deeper down. The
      // caller's toOuter stays unchanged, so elements below this form are still searched with the
      // right one.
      DUFixedMatrixConcat(&inner, &toOuter, &combined);
      if (search(DDEFormGetContent(e), local, inner, element, matrix))
        return true;
      break;
    }
    case DDE_CONTAINER:
      if (DDEElementIsAtPoint(e, &point) &&
          search(DDEContainerGetContent(e), point, toOuter, element, matrix))
        return true;
      break;
    default:
      break;
    }
  }
  return false;
}

} // namespace

bool IsCopyableImage(DDEElement element)
{
  if (!element || DDEObjectGetType(element) != DDE_IMAGE)
    return false;
  _t_DDEImageAttrs attrs{};
  DDEImageGetAttrs(element, &attrs, sizeof attrs);
  // Inline images are refused: just those stored as XObjects qualify.
  if (!(attrs.flags & DDE_IMAGE_IS_XOBJECT))
    return false;
  return attrs.width < kImageMaxSide || attrs.height < kImageMaxSide;
}

// matrix is both input and output: its value on entry is the starting mapping, so the caller must
// initialise it, to the identity if no other is wanted. A null matrix starts from the identity.
DUBool GetSelectImageFromContent(DDEContent content, const _t_DUFixedPoint& point,
                                 DDEElement* element, _t_DUFixedMatrix* matrix)
{
  bool hit = false;
  CallInEngineFrame([&] {
    if (!content)
      return;
    _t_DUFixedMatrix identity{};
    ASFixedMatrixIdentity(&identity);
    hit = search(content, point, matrix ? *matrix : identity, element, matrix);
  });
  return hit;
}

// x and y are device coordinates of view, and the page searched is the view's own. Content that
// cannot be reached leaves the answer at 0.
DUBool GetSelectImage(DVPageView view, int32_t x, int32_t y, DDEElement* element,
                      _t_DUFixedMatrix* matrix)
{
  _t_DUFixedPoint point{};
  DVPageViewDevicePointToPage(view, x, y, &point);
  DUBool hit = 0;
  WithPageContent(DVPageViewGetPage(view), [&](DDEContent content) {
    hit = GetSelectImageFromContent(content, point, element, matrix);
  });
  return hit;
}

ImageSelData* AVDocGetImageSelection(DVDoc doc)
{
  // The type has to be checked before the cast below, since the selection data of another type has
  // another layout.
  if (!doc || DVDocGetSelectionType(doc) != DUAtomFromString("Image"))
    return nullptr;
  return static_cast<ImageSelData*>(DVDocGetSelection(doc));
}

DUBool IsOnImageSelection(DVDoc doc, int32_t x, int32_t y)
{
  const ImageSelData* sel = AVDocGetImageSelection(doc);
  const DVPageView view = DVDocGetPageView(doc);
  if (!sel || !view)
    return 0;
  DVRect device{};
  DVPageViewRectToDevice(view, &sel->rect, &device);
  // Page space runs upwards and device space downwards, and a rotated view can swap edges as well,
  // so the sides are sorted before comparing. All four edges count as inside.
  const int32_t left = std::min(device.left, device.right);
  const int32_t right = std::max(device.left, device.right);
  const int32_t top = std::min(device.top, device.bottom);
  const int32_t bottom = std::max(device.top, device.bottom);
  return x >= left && x <= right && y >= top && y <= bottom;
}

// Mirrors the nesting followed by SaveElement, so both must be extended together if another kind
// of element is to be entered. Empty content answers false, which ends the recursion.
bool IsContentHasCopyedImage(DDEContent content)
{
  if (!content)
    return false;
  const int32_t count = DDEContentGetNumElems(content);
  for (int32_t i = 0; i < count; ++i) {
    const DDEElement e = DDEContentGetElem(content, i);
    switch (DDEObjectGetType(e)) {
    case DDE_IMAGE:
      if (IsCopyableImage(e))
        return true;
      break;
    case DDE_GROUP:
      if (IsContentHasCopyedImage(DDEGroupGetContent(e)))
        return true;
      break;
    case DDE_FORM:
      if (IsContentHasCopyedImage(DDEFormGetContent(e)))
        return true;
      break;
    case DDE_CONTAINER:
      if (IsContentHasCopyedImage(DDEContainerGetContent(e)))
        return true;
      break;
    default:
      break;
    }
  }
  return false;
}

// Stops at the first page with a suitable image, so a document without one is the slowest case.
// With no underlying document the page count is 0 and the answer false.
bool HasImageToSave(DVDoc doc)
{
  const DDDoc pdDoc = DVDocGetDDDoc(doc);
  const int32_t pages = pdDoc ? nPDDocGetNumPages(pdDoc) : 0;
  for (int32_t i = 0; i < pages; ++i) {
    bool found = false;
    WithPageContent(pdDoc, i,
                    [&](DDEContent content) { found = IsContentHasCopyedImage(content); });
    if (found)
      return true;
  }
  return false;
}
