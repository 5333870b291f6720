// Synchronous drawing of a page, or of one of its annotations, into the
// caller's memory.
#include "annot/AnnotCore.h"
#include "core/Context.h"
#include "core/MuTry.h"
#include "render/DisplayListCache.h"
#include "render/DrawErrorSink.h"
#include "render/Raster.h"
#include "render/TapeRender.h"

#include <folvane/dd.h>
#include <folvane/errors.h>

#include <mupdf/pdf.h>

#include <chrono>

using namespace folvane;
using namespace folvane::render;

namespace {

// Drawing between two questions to the cancel procedure takes about this long.
constexpr std::chrono::milliseconds kCancelInterval{20};

// Draws what the kind of list records; flags give the render options.
int32_t drawToMemory(DDPage page, const _t_DURealMatrix* m, int32_t flags, const ListKind& kind,
                     const _t_DUFixedRect* updateRect, const _t_RipDeviceInfo* dev, void* pixels,
                     DUBool (*cancel)(void*), void* cancelData)
{
  if (!m || !pixels)
    DURaise(DU_ERR_BAD_PARAMETER);
  const RenderOptions options = readRenderOptions(dev, flags, 0x10000);
  fz_context* ctx = core::threadContext();
  const AcquiredList acquired = acquirePageList(ctx, page, kind);
  const Placement placement = placeOnBitmap(acquired.list->pageCtm(), *m, updateRect, options);
  if (fz_is_empty_irect(placement.area))
    return 0;

  WrappedPixels wrapper;
  core::muTry(ctx, [&](fz_context* c) { wrapper.pixmap = wrapPixels(c, options, pixels); });
  fz_pixmap* const pixmap = wrapper.pixmap;
  DrawErrorSink sink;
  DUErrorCode code = 0;
  bool cancelled = false;
  {
    WarningScope warnings(ctx, sink);
    if (!cancel) {
      code = rasterRows(ctx, acquired.list->list(), placement, pixmap, options, sink,
                        placement.area.y0, placement.area.y1);
    } else {
      // The cancel procedure is caller code: asked between slices of the
      // page's drawing commands, never inside a MuPDF frame. The first slice
      // is one command, so a cancel already pending stops at once.
      TapeRender tape;
      code = tape.prepare(ctx, acquired.list->list(), placement, pixmap, options, sink);
      auto sliceEnd = std::chrono::steady_clock::now();
      while (code == 0 && !tape.finished()) {
        SliceDeadline deadline{sliceEnd};
        code = tape.playSlice(ctx, &SliceDeadline::more, &deadline);
        if (code == 0 && !tape.finished() && cancel(cancelData)) {
          cancelled = true;
          break;
        }
        sliceEnd = std::chrono::steady_clock::now() + kCancelInterval;
      }
    }
  }
  acquired.list->noteFailedImages(sink);
  if (cancelled)
    DURaise(DU_ERR_CANCELLED);
  if (code != 0)
    DURaise(code);
  return 0;
}

} // namespace

int32_t DDPageDrawContentsToMemoryExV3(DDPage page, const _t_DURealMatrix* m, int32_t flags,
                                       const _t_DUFixedRect* updateRect, int32_t /*reserved*/,
                                       const _t_RipDeviceInfo* dev, void* pixels,
                                       DUBool (*cancel)(void*), void* cancelData)
{
  return drawToMemory(page, m, flags, listKindFor(flags), updateRect, dev, pixels, cancel,
                      cancelData);
}

int32_t DDPageDrawContentsToMemoryExV2(DDPage page, const _t_DURealMatrix* m, int32_t flags,
                                       const _t_DUFixedRect* updateRect, int32_t /*reserved*/,
                                       const _t_RipDeviceInfo* dev, void* pixels,
                                       DUBool (*cancel)(void*), void* cancelData)
{
  return drawToMemory(page, m, flags, listKindFor(flags), updateRect, dev, pixels, cancel,
                      cancelData);
}

int32_t DDPageDrawContentsToMemoryRGBA(DDPage page, const _t_DURealMatrix* m, int32_t flags,
                                       const _t_DUFixedRect* updateRect, int32_t /*reserved*/,
                                       const _t_RipDeviceInfo* dev, void* pixels,
                                       DUBool (*cancel)(void*), void* cancelData)
{
  return drawToMemory(page, m, flags, listKindFor(flags), updateRect, dev, pixels, cancel,
                      cancelData);
}

int32_t DDPageDrawAnnotToMemoryRGBA(DDPage page, DDAnnot annot, const _t_DURealMatrix* m,
                                    const _t_DUFixedRect* updateRect, const _t_RipDeviceInfo* dev,
                                    void* pixels)
{
  int num = 0;
  {
    const annot::AnnotAccess a(annot);
    num = pdf_to_num(a.ctx, a.obj);
  }
  if (num <= 0)
    return 0;
  // A list of its own, kept with the page's lists and dropped with them.
  ListKind kind = listKindFor(DD_DRAW_ANNOTS);
  kind.content = false;
  kind.annotNum = num;
  return drawToMemory(page, m, DD_DRAW_ANNOTS, kind, updateRect, dev, pixels, nullptr, nullptr);
}
