/*
 * Works out which part of a page prints. ViewOf captures the page view's rotation and visible
 * area, and PrintedBox narrows the crop box by that area and by the bounds of the content, as the
 * record asks. Boxes are in page space with y growing upwards, so top is the larger number.
 */
#include "Print/PrintPageBox.h"

#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "Print/PrintDataUtil.h"
#include "Print/PrintInfo.h"

#include <folvane/dd.h>

#include <algorithm>

namespace PrintPageBox {

ViewState ViewOf(DDDoc doc)
{
  ViewState state;
  // Without a document or a page view the state keeps its defaults: no rotation and an empty box.
  DVDoc viewerDoc = doc ? DVDocFromDDDoc(doc) : nullptr;
  if (DVPageView view = viewerDoc ? DVDocGetPageView(viewerDoc) : nullptr) {
    state.rotation = DVPageViewGetRotate(view);
    DVRect aperture{};
    DVPageViewGetAperture(view, &aperture);
    DVPageViewDeviceRectToPage(view, &aperture, &state.visible);
  }
  return state;
}

_t_DUFixedRect Intersect(const _t_DUFixedRect& a, const _t_DUFixedRect& b)
{
  // In left, top, right, bottom order, {0, 10, 10, 0} and {5, 20, 20, 5} give {5, 10, 10, 5}.
  _t_DUFixedRect r{std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
  // Boxes that merely touch count as not overlapping.
  if (r.left >= r.right || r.bottom >= r.top)
    return {0, 0, 0, 0};
  return r;
}

_t_DUFixedRect PrintedBox(DDPage page, const PrintInfo& info, const ViewState& view)
{
  _t_DUFixedRect crop{};
  DDPageGetCropBox(page, &crop);
  if (info.rangeType == PrintInfo::kCurrentView) {
    crop.left = std::max(crop.left, view.visible.left);
    crop.bottom = std::max(crop.bottom, view.visible.bottom);
    crop.right = std::min(crop.right, view.visible.right);
    crop.top = std::min(crop.top, view.visible.top);
  }
  if (info.removeMargin) {
    _t_DUFixedRect box{};
    DDPageGetBBox(page, &box);
    _t_DUFixedRect annots{};
    // The page's own rotation and the view's add up: 270 and 180 make 450, which wraps to 90.
    const auto rotation = static_cast<int16_t>((DDPageGetRotate(page) + view.rotation) % 360);
    if (DDPageGetAnnotsBBox(page, PrintDataUtil::GetPrintContentType(info.content), rotation,
                            &annots))
      box = {std::min(box.left, annots.left), std::max(box.top, annots.top),
             std::max(box.right, annots.right), std::min(box.bottom, annots.bottom)};
    // When content and crop box do not overlap, Intersect answers zeros and the crop box stands,
    // so the page does not shrink to nothing.
    const _t_DUFixedRect both = Intersect(box, crop);
    if (both.right > both.left)
      crop = both;
  }
  return crop;
}

} // namespace PrintPageBox
