/*
 * Captures what a page view shows as a destination record or an engine view destination, and moves
 * a page view to either. An engine destination is unpacked into a record, and a record is applied
 * by going to its page, zooming by its fit type and scrolling an anchor point to the top left. A
 * record with a name goes to the installed resolver instead, whose answer returns through the same
 * path. Coordinate conversions depend on the view's working page, so applying a record sets that
 * page before converting and restores the earlier one at the end.
 */
#include "DVAPI/DVPageViewDest.h"

#include "Common/FixedConv.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVToolDocHost.h"
#include "DVAPI/YSDVPrefs.h"
#include "PDF/NoThrow.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// One resolver serves all page views. It is a plain pointer without a lock, and null until someone
// installs one.
DVNamedDestResolveProc gResolver = nullptr;

bool is(DUAtom atom, const char* name)
{
  return atom == DUAtomFromString(name);
}

// Absolute value that saturates: the lowest 32-bit value has no positive counterpart, so negating
// it would overflow. -5 gives 5, and 0x80000000 gives 0x7FFFFFFF.
DUFixed magnitude(DUFixed f)
{
  if (f == static_cast<DUFixed>(0x80000000u))
    return 0x7FFFFFFF;
  return f < 0 ? -f : f;
}

// The zoom that fits the destination rectangle into the aperture; 0 when
// the rectangle has neither width nor height.
DUFixed fitRectZoom(const DVRect& aperture, const _t_DUFixedRect& dest)
{
  const int64_t w = static_cast<int64_t>(dest.right) - dest.left;
  const int64_t h = static_cast<int64_t>(dest.top) - dest.bottom;
  const DUFixed fw = static_cast<DUFixed>(w);
  const DUFixed fh = static_cast<DUFixed>(h);
  DUFixed s = 0;
  // A side of zero length is left out of the choice, which also keeps it from being a divisor.
  // Swapped edges still work, because magnitude drops the sign.
  const bool hasX = fw != 0, hasY = fh != 0;
  const DUFixed sx =
      hasX ? DUFixedDiv(FixedFromPixels(int64_t{aperture.right} - aperture.left), magnitude(fw))
           : 0;
  const DUFixed sy =
      hasY ? DUFixedDiv(FixedFromPixels(int64_t{aperture.bottom} - aperture.top), magnitude(fh))
           : 0;
  // The smaller scale lets both sides fit. An 800 by 600 aperture and a 400 by 200 rectangle give
  // 2 and 3, so 2 is taken.
  if (hasX && hasY)
    s = sx < sy ? sx : sy;
  else if (hasX)
    s = sx;
  else if (hasY)
    s = sy;
  if (s == 0)
    return 0;
  // The quotient is pixels per page unit; 72 over the preferred dpi turns it into a zoom. A
  // quotient of 2 stays 2 at 72 dpi and becomes 1 at 144.
  return DUFixedMul(s, FloatToDUFixed(72.0 / YSDVPrefs::shared().dpi));
}

// Maps the fit type to a zoom type: XYZ and FitR use type 0 with an explicit zoom, the others a
// type that needs no number. An unknown fit type leaves the zoom alone.
void applyZoom(DVPageView view, const _t_DVDestInfo& info, const DVRect& aperture)
{
  const DUAtom fit = info.fitType;
  if (is(fit, "XYZ")) {
    // A zoom of zero or less keeps the present zoom. DVPageViewUseThisDestination has by then
    // replaced a zero with its default.
    if (info.zoom > 0)
      DVPageViewZoomTo(view, 0, info.zoom);
  } else if (is(fit, "Fit")) {
    DVPageViewZoomTo(view, 1, 0);
  } else if (is(fit, "FitH")) {
    DVPageViewZoomTo(view, 2, 0);
  } else if (is(fit, "FitV")) {
    DVPageViewZoomTo(view, 3, 0);
  } else if (is(fit, "FitB") || is(fit, "FitBH") || is(fit, "FitBV")) {
    DVPageViewZoomTo(view, 4, 0);
  } else if (is(fit, "FitR")) {
    DVPageViewZoomTo(view, 0, fitRectZoom(aperture, info.destRect));
  }
}

// The page point that goes to the top-left corner of the visible area.
_t_DUFixedPoint anchorPoint(DVPageView view, const _t_DVDestInfo& info)
{
  const _t_DUFixedRect& d = info.destRect;
  _t_DUFixedPoint p{d.left, d.top};
  const bool horizontal = is(info.fitType, "FitH") || is(info.fitType, "FitBH");
  const bool vertical = is(info.fitType, "FitV") || is(info.fitType, "FitBV");
  if (!horizontal && !vertical)
    return p;
  // FitH supplies only a top and FitV only a left, so the missing coordinate comes from the crop
  // box edge that rotation puts at the left or top of the screen.
  int16_t rotation = 0;
  _t_DUFixedRect c{};
  DURING
  DDPage page = DVPageViewGetPage(view);
  rotation = DDPageGetRotate(page);
  DDPageGetCropBox(page, &c);
  HANDLER
  rotation = 0;
  // Resetting both values discards a rotation read before the crop box call raised. FitH then
  // anchors at (0, d.top).
  c = _t_DUFixedRect{};
  END_HANDLER
  switch (rotation) {
  case 0:
    return horizontal ? _t_DUFixedPoint{c.left, d.top} : _t_DUFixedPoint{d.left, c.top};
  case 90:
    // On a quarter turn the screen's vertical runs along the page's x axis, so d.top becomes an x.
    // With a crop box of 612 by 792 at the origin and a FitH top of 500, rotation 0 gives (0,
    // 500), 90 gives (500, 0) and 270 gives (500, 792).
    return horizontal ? _t_DUFixedPoint{d.top, c.bottom} : _t_DUFixedPoint{c.left, d.left};
  case 180:
    return horizontal ? _t_DUFixedPoint{c.right, d.top} : _t_DUFixedPoint{d.left, c.bottom};
  case 270:
    return horizontal ? _t_DUFixedPoint{d.top, c.top} : _t_DUFixedPoint{c.right, d.left};
  default:
    return p;
  }
}

// Resolves the name and applies the result with the current zoom as default. The handler swallows
// whatever is raised, by the resolver or while applying, so a failed lookup leaves the view where
// it was.
void useNamedDest(DVPageView view, const _t_DVDestInfo& info)
{
  if (!gResolver)
    return;
  DVToolDocHost* host = DVCurrentToolDocHost();
  const DVDoc doc = DVPageViewGetDVDoc(view);
  const DDDoc pdDoc = host && doc ? host->pdDoc(doc) : nullptr;
  DURING
  const DDViewDest dest = gResolver(pdDoc, info.namedDest, info.nameLength);
  // Without this test an invalid destination could end up on page 0, the fallback of
  // DVPageViewUseThisDestination.
  if (DDViewDestIsValid(dest))
    DVPageViewUseThisDestination(view, dest, DVPageViewGetZoom(view));
  HANDLER
  END_HANDLER
}

} // namespace

DVNamedDestResolveProc DVPageViewSetNamedDestResolver(DVNamedDestResolveProc proc)
{
  return std::exchange(gResolver, proc);
}

_t_DVDestInfo* DVPageViewToDestInfo(DVPageView view, DUAtom fitType)
{
  if (!view)
    return nullptr;
  auto* info = static_cast<_t_DVDestInfo*>(DUmalloc(sizeof(_t_DVDestInfo)));
  if (!info)
    return nullptr;
  // Zeroing leaves namedDest null, so applying this record later takes the page path and not the
  // resolver.
  std::memset(info, 0, sizeof *info);
  info->size = sizeof *info;
  DVRect aperture{};
  DVPageViewGetAperture(view, &aperture);
  DVPageViewDeviceRectToPage(view, &aperture, &info->destRect);
  info->pageNum = DVPageViewGetCurPageNo(view);
  info->fitType = fitType;
  info->zoom = DVPageViewGetZoom(view);
  return info;
}

void DVPageViewGetDestInfo(DVPageView view, _t_DVDestInfo* info)
{
  if (!view || !info)
    return;
  _t_DVDestInfo* made =
      DVPageViewToDestInfo(view, YuZoomTypeToFitType(DVPageViewGetZoomType(view)));
  if (!made)
    return;
  // Copies the whole record, so the caller's buffer must have the full size; its own size field is
  // not consulted. If no record could be made, the buffer stays untouched.
  std::memcpy(info, made, sizeof *info);
  DUfree(made);
}

DDViewDest DVPageViewToViewDest(DVPageView view, DUAtom fitType, DDDoc doc)
{
  if (!view)
    return DDViewDest{};
  // Must come first: both the rectangle conversion and DVPageViewGetPage work on the working page.
  DVPageViewSetPageNum(view, DVPageViewGetCurPageNo(view));
  DVRect aperture{};
  _t_DUFixedRect rect{};
  DVPageViewGetAperture(view, &aperture);
  DVPageViewDeviceRectToPage(view, &aperture, &rect);
  // A page of another document is named by its number (a remote
  // destination): the engine refuses a foreign page object.
  const DVDoc shown = DVPageViewGetDVDoc(view);
  const bool local = shown && DVDocGetDDDoc(shown) == doc;
  return nPDViewDestCreate(doc, local ? DVPageViewGetPage(view) : nullptr, fitType, &rect,
                           DVPageViewGetZoom(view), DVPageViewGetCurPageNo(view));
}

void DVPageViewUseThisDestination(DVPageView view, DDViewDest dest, DUFixed defaultZoom)
{
  if (!view)
    return;
  // The zeroed record has no name, so a resolved destination cannot go back to the resolver and
  // loop.
  _t_DVDestInfo info{};
  info.size = sizeof info;
  info.fitType = DUAtomFromString("XYZ");
  int32_t page = info.pageNum;
  DUAtom fitType = info.fitType;
  _t_DUFixedRect rect = info.destRect;
  DUFixed zoom = info.zoom;
  // Zero means success. The attributes go through locals, so a failed read leaves the defaults
  // whole: page 0, XYZ and the default zoom.
  if (nPDViewDestGetAttr(dest, &page, &fitType, &rect, &zoom) == 0) {
    info.pageNum = page;
    info.fitType = fitType;
    info.destRect = rect;
    info.zoom = zoom;
  }
  if (is(info.fitType, "XYZ") && info.zoom == 0)
    info.zoom = defaultZoom;
  DVPageViewUseDestInfo(view, &info);
}

void DVPageViewUseDestInfo(DVPageView view, const _t_DVDestInfo* info)
{
  if (!view || !info)
    return;
  // A name takes precedence; the page, fit type and rectangle of such a record are ignored.
  if (info->namedDest) {
    useNamedDest(view, *info);
    return;
  }
  const int32_t pageNum = info->pageNum;
  const DUAtom fit = info->fitType;
  const _t_DUFixedRect& d = info->destRect;

  DVPageViewBeginOperation(view);
  DVPageViewGoTo(view, pageNum);
  // Keeps the earlier working page, which is restored once scrolling is done.
  const int32_t previous = DVPageViewSetPageNum(view, pageNum);

  DVRect aperture{};
  DVPageViewGetAperture(view, &aperture);
  applyZoom(view, *info, aperture);
  // The zoom may have rebuilt the layout.
  DVPageViewSetPageNum(view, pageNum);

  const _t_DUFixedPoint anchor = anchorPoint(view, *info);
  int32_t dx = 0, dy = 0;
  DVPageViewPointToDevice(view, &anchor, &dx, &dy);
  DVRect gray{};
  // Read again because the zoom may have changed both rectangles since the first reading.
  DVPageViewGetAperture(view, &aperture);
  DVPageViewGetGrayRect(view, &gray);

  const bool fitR = is(fit, "FitR");
  int32_t y = pageNum == 0 ? -10 : -5;
  // A top of 0 counts as not given, except for FitR. Fit, FitV and FitBV carry no top and keep the
  // default y.
  if (fitR || (d.top != 0 && !is(fit, "Fit") && !is(fit, "FitV") && !is(fit, "FitBV"))) {
    // Accepts dy only while some of the gray rectangle would remain in view. With gray from 0 to
    // 1000 and an aperture 600 high, -599 to 999 pass, while -600 and 1000 keep the default.
    if (dy < gray.bottom && dy > gray.top - (aperture.bottom - aperture.top))
      y = dy;
  }
  int32_t x = -10;
  if (fitR || (d.left != 0 && !is(fit, "Fit") && !is(fit, "FitH") && !is(fit, "FitBH")))
    x = dx;
  // Tests the view's zoom type, not the record's fit type, so an XYZ destination that kept zoom
  // type 4 also stays at the aperture's left edge.
  if (DVPageViewGetZoomType(view) == 4)
    x = aperture.left;

  DVPageViewScrollTo(view, x, y);
  DVPageViewSetPageNum(view, previous);
  DVPageViewEndOperation(view);
}

void DVPageViewDelayUseDestInfo(DVPageView view, const _t_DVDestInfo* info)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  if (impl && info)
    impl->delayUseDestInfo(*info);
}

void DVPageViewCancelUseDestInfo(DVPageView view)
{
  if (DVPageViewImpl* impl = DVPageViewToImpl(view))
    impl->cancelUseDestInfo();
}
