/*
 * Maps a caller's matrix and update rectangle to a MuPDF transform plus a pixel area, then replays
 * a display list into a pixmap over a range of rows. placeOnBitmap makes the Placement that
 * rasterRows consumes; bands drawn from one Placement share its transform and differ only in their
 * clip. BandPlanner stands apart: rowsFor picks a band height from the cost that record has
 * measured.
 */
#include "render/Raster.h"

#include "core/MuTry.h"
#include "render/DrawErrorSink.h"
#include "render/FilterDevice.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace folvane::render {

Placement placeOnBitmap(fz_matrix pageCtm, const _t_DURealMatrix& m,
                        const _t_DUFixedRect* updateRect, const RenderOptions& o)
{
  const fz_matrix user = {m.a, m.b, m.c, m.d, m.h, m.v};
  if (std::fabs(user.a * user.d - user.b * user.c) < 1e-12f)
    DURaise(DU_ERR_BAD_PARAMETER);
  // Caller pixels have y up from the bottom; MuPDF rows grow downward.
  const fz_matrix flip = {1, 0, 0, -1, 0, static_cast<float>(o.height)};
  // With an identity user matrix and height 800, y = 0 lands on row 800 and y = 800 on row 0.
  const fz_matrix userToDevice = fz_concat(user, flip);
  Placement p;
  // fz_concat applies its first matrix first: pageCtm is undone, then user space goes to pixels.
  p.ctm = fz_concat(fz_invert_matrix(pageCtm), userToDevice);
  p.area = {0, 0, o.width, o.height};
  if (updateRect) {
    const float l = DUFixedToFloat(updateRect->left), r = DUFixedToFloat(updateRect->right);
    const float t = DUFixedToFloat(updateRect->top), b = DUFixedToFloat(updateRect->bottom);
    const fz_rect rect = {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
    p.area = fz_intersect_irect(p.area, fz_round_rect(fz_transform_rect(rect, userToDevice)));
  }
  return p;
}

DUErrorCode rasterRows(fz_context* ctx, fz_display_list* list, const Placement& p,
                       fz_pixmap* pixmap, const RenderOptions& o, DrawErrorSink& sink, int y0,
                       int y1)
{
  // Rows outside the area are cut away; a range wholly outside it leaves an empty band, which
  // succeeds without drawing.
  const fz_irect band = {p.area.x0, std::max(y0, p.area.y0), p.area.x1, std::min(y1, p.area.y1)};
  if (fz_is_empty_irect(band))
    return 0;
  fz_device* draw = nullptr;
  fz_device* filter = nullptr;
  FilterOptions filterOptions;
  filterOptions.sink = &sink;
  filterOptions.strokePixels = o.strokePixels;
  return core::muCatch(ctx, [&](fz_context* c) {
    fz_try(c)
    {
      draw = newDrawDevice(c, o, pixmap, band.x0, band.y0, band.x1, band.y1);
      filter = newFilterDevice(c, draw, filterOptions);
      fz_run_display_list(c, list, filter, p.ctm, fz_rect_from_irect(band), nullptr);
      fz_close_device(c, filter);
    }
    fz_always(c)
    {
      fz_drop_device(c, filter);
      fz_drop_device(c, draw);
    }
    fz_catch(c)
    {
      fz_rethrow(c);
    }
  });
}

int BandPlanner::rowsFor(double targetMs) const
{
  if (msPerRow_ < 0)
    return kMinRows;
  if (msPerRow_ == 0)
    return INT_MAX;
  const double rows = targetMs / msPerRow_;
  // Compared before the cast, since a double beyond int's range has no defined conversion. 50 ms
  // at 0.2 ms a row gives 250 rows; 10 ms at 2 ms gives 5, raised to 16.
  return rows >= INT_MAX ? INT_MAX : std::max(kMinRows, static_cast<int>(rows));
}

double BandPlanner::expectedMs(int rows) const
{
  return msPerRow_ > 0 ? rows * msPerRow_ : 0;
}

void BandPlanner::record(int rows, double ms)
{
  if (rows <= 0)
    return;
  // From 0.2 ms a row, a band at 0.4 sets the estimate to 0.4; a following one at 0.2 brings it to
  // 0.3.
  const double perRow = ms / rows;
  // Heavier parts of a page show up at once; lighter ones are trusted slowly.
  msPerRow_ = msPerRow_ < 0 || perRow > msPerRow_ ? perRow : 0.5 * (msPerRow_ + perRow);
}

} // namespace folvane::render
