/*
 * Records where a page view stands, compares two such records and plays one back. initWithPageView
 * reads everything from the view's layout, and applyTo sends the same fields back through the
 * viewer handle, so a field added to one belongs in the other and in isEqual.
 */
#include "Document/YSViewDest.h"

#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "Document/YSDoc.h"
#include "Document/YSViewHistoryView.h"

#include <folvane/du.h>

#include <cstdlib>

namespace {

// 3.0 points in 16.16 fixed point.
constexpr int64_t kPositionTolerance = 0x30000;

bool nearOrBothNegative(DUFixed a, DUFixed b)
{
  // Two negative coordinates match at any distance, such as -5 and -500 points. Otherwise 10 and
  // 13 points match, while 10 and 13.5 do not.
  if (a < 0 && b < 0)
    return true;
  // Widened before subtracting, so that values far apart cannot overflow.
  return std::llabs(int64_t(a) - int64_t(b)) <= kPositionTolerance;
}

} // namespace

YSViewHistoryView* YSViewHistoryView::fromHandle(DVPageView view)
{
  return view ? dynamic_cast<YSViewHistoryView*>(DVPageViewToImpl(view)) : nullptr;
}

YSViewDest YSViewDest::initWithPageView(YSViewHistoryView* view)
{
  YSViewDest dest;
  DVPageView handle = view ? view->historyPageView() : nullptr;
  DVPageLayoutImpl* layout = handle ? DVPageViewToImpl(handle)->pageLayout() : nullptr;
  // The entry keeps pageNum -1, with which applyTo sets only the layout mode.
  if (!layout)
    return dest;
  const auto page = static_cast<int32_t>(layout->currentPage());
  // The corner is kept as a point on the page, so it names the same spot after a change of zoom.
  layout->viewPointToPage(view->clientRect().topLeft(), &dest.pos, page);
  if (YSDoc* doc = YSDoc::fromDVDoc(DVPageViewToImpl(handle)->doc())) {
    const QString path = doc->getFilePath();
    if (!path.isEmpty())
      dest.path = path;
  }
  dest.pageNum = page;
  dest.rotate = layout->getRotate();
  dest.layoutMode = layout->getMode();
  dest.zoomType = layout->getZoomType();
  dest.zoom = FloatToDUFixed(layout->getZoomFactor());
  return dest;
}

bool YSViewDest::isEqual(const YSViewDest& other) const
{
  // A document not yet saved has no path; its entries still compare by
  // their views, or each 2 s sample would be a new step.
  if (path.isEmpty() != other.path.isEmpty() || path != other.path)
    return false;
  if (pageNum != other.pageNum || rotate != other.rotate || layoutMode != other.layoutMode ||
      zoomType != other.zoomType)
    return false;
  // With other zoom types a differing factor alone makes no new step.
  if (zoomType == 0 && zoom != other.zoom)
    return false;
  return nearOrBothNegative(pos.h, other.pos.h) && nearOrBothNegative(pos.v, other.pos.v);
}

void YSViewDest::applyTo(DVPageView view, int32_t pageCount) const
{
  if (!view)
    return;
  DVPageViewBeginOperation(view);
  DVPageViewSetLayoutMode(view, layoutMode);
  if (pageNum >= 0 && pageNum < pageCount) {
    DVPageViewGoTo(view, pageNum);
    DVPageViewZoomTo(view, zoomType, zoom);
    DVPageViewRotateTo(view, rotate);
    DVPageViewOnPage(view, pageNum, [&] {
      int32_t x = 0, y = 0;
      // Converted only now, because the device position of a page point depends on the layout,
      // zoom and rotation set above.
      DVPageViewPointToDevice(view, &pos, &x, &y);
      DVPageViewScrollTo(view, x, y);
    });
  }
  DVPageViewEndOperation(view);
}
