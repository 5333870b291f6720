// Printed sheets as a vector PDF. Pages are run from the print display
// lists into a PDF device; each sheet goes to the file as it ends, with one
// copy of each font and image per file. The file is written beside the
// target and renamed over it on close, like a full save.
#include "core/Context.h"
#include "core/ErrorMap.h"
#include "core/MuTry.h"
#include "du/Paths.h"
#include "render/DisplayListCache.h"
#include "render/StreamingPdfWriter.h"

#include <folvane/ddsheet.h>
#include <folvane/du.h>
#include <folvane/errors.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace folvane;

struct _t_DDSheetWriter {
  std::string target;
  std::string temp;
  fz_document_writer* writer = nullptr; // writes the temporary file
  fz_device* dev = nullptr;             // borrowed from the writer while a sheet is open
  fz_matrix toSheet = fz_identity;      // drawing space to MuPDF's y-down sheet space
  int clips = 0;
};

namespace {

DDSheetWriter checked(DDSheetWriter w, bool sheetOpen)
{
  if (!w || !w->writer || (sheetOpen != (w->dev != nullptr)))
    DURaise(DU_ERR_BAD_PARAMETER);
  return w;
}

// Drops MuPDF's objects and, unless kept, the temporary file.
void dispose(DDSheetWriter w)
{
  fz_context* ctx = core::threadContextOrNull();
  if (ctx) {
    fz_document_writer* writer = w->writer;
    core::muCatch(ctx, [&](fz_context* c) { fz_drop_document_writer(c, writer); });
  }
  if (!w->temp.empty())
    ::unlink(w->temp.c_str());
  delete w;
}

fz_rect rectOf(const _t_DURealRect& r)
{
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

void popClips(fz_context* ctx, DDSheetWriter w, int keep)
{
  fz_device* dev = w->dev;
  const int n = w->clips - keep;
  if (n <= 0)
    return;
  w->clips = keep;
  core::muTry(ctx, [&](fz_context* c) {
    for (int i = 0; i < n; ++i)
      fz_pop_clip(c, dev);
  });
}

} // namespace

extern "C" {

DDSheetWriter DDSheetWriterOpen(const char* path)
{
  // Absolute: the temporary file goes into the target's folder.
  if (!path || path[0] != '/')
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  auto* w = new _t_DDSheetWriter;
  w->target = path;
  w->temp = du::parentFolder(w->target) + "/.tessarin-print-XXXXXX";
  const int fd = ::mkostemp(w->temp.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    w->temp.clear();
    delete w;
    core::raiseErrno(err);
  }
  // The writer owns fd from here, even when it fails.
  fz_document_writer* writer = nullptr;
  const DUErrorCode code =
      core::muCatch(ctx, [&](fz_context* c) { writer = render::newStreamingPdfWriter(c, fd); });
  w->writer = writer;
  if (code) {
    dispose(w);
    DURaise(code);
  }
  return w;
}

void DDSheetWriterBeginSheet(DDSheetWriter w, float width, float height, const float* device)
{
  checked(w, false);
  if (!(width > 0 && height > 0))
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  const fz_matrix toPoints =
      device ? fz_matrix{device[0], device[1], device[2], device[3], device[4], device[5]}
             : fz_identity;
  w->toSheet = fz_concat(toPoints, fz_matrix{1, 0, 0, -1, 0, height});
  fz_document_writer* writer = w->writer;
  fz_device* dev = nullptr;
  core::muTry(ctx, [&](fz_context* c) {
    dev = fz_begin_page(c, writer, fz_make_rect(0, 0, width, height));
  });
  w->dev = dev;
  w->clips = 0;
}

void DDSheetWriterPlacePage(DDSheetWriter w, DDPage page, const _t_DDPrintParams* p)
{
  checked(w, true);
  if (!p || p->size < DD_PRINT_PARAMS_SIZE)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  const render::AcquiredList acquired = render::acquirePageList(ctx, page, p->flags);
  const fz_matrix userToSheet = fz_concat(
      fz_matrix{p->matrix[0], p->matrix[1], p->matrix[2], p->matrix[3], p->matrix[4], p->matrix[5]},
      w->toSheet);
  const fz_matrix ctm = fz_concat(fz_invert_matrix(acquired.list->pageCtm()), userToSheet);
  const _t_DUFixedRect& r = p->clip;
  const bool clip = r.left != r.right && r.top != r.bottom;
  const fz_rect clipRect = {
      DUFixedToFloat(std::min(r.left, r.right)), DUFixedToFloat(std::min(r.top, r.bottom)),
      DUFixedToFloat(std::max(r.left, r.right)), DUFixedToFloat(std::max(r.top, r.bottom))};
  fz_device* dev = w->dev;
  fz_display_list* list = acquired.list->list();
  fz_path* path = nullptr;
  core::muTry(ctx, [&](fz_context* c) {
    fz_try(c)
    {
      if (clip) {
        path = fz_new_path(c);
        fz_rectto(c, path, clipRect.x0, clipRect.y0, clipRect.x1, clipRect.y1);
        fz_clip_path(c, dev, path, 0, userToSheet, fz_infinite_rect);
      }
      fz_run_display_list(c, list, dev, ctm, fz_infinite_rect, nullptr);
      if (clip)
        fz_pop_clip(c, dev);
    }
    fz_always(c)
    {
      fz_drop_path(c, path);
    }
    fz_catch(c)
    {
      fz_rethrow(c);
    }
  });
}

void DDSheetWriterDrawPath(DDSheetWriter w, const uint8_t* ops, int32_t opCount,
                           const float* coords, int32_t coordCount, int32_t paint, const float* rgb,
                           float lineWidth)
{
  checked(w, true);
  if (!ops || opCount < 0 || (coordCount > 0 && !coords) || !rgb ||
      (paint != DD_SHEET_FILL && paint != DD_SHEET_STROKE))
    DURaise(DU_ERR_BAD_PARAMETER);
  // Every operator's points must be there before MuPDF is asked.
  int32_t need = 0;
  for (int32_t i = 0; i < opCount; ++i) {
    if (ops[i] > DD_SHEET_CLOSE)
      DURaise(DU_ERR_BAD_PARAMETER);
    need += ops[i] == DD_SHEET_CURVE ? 6 : ops[i] == DD_SHEET_CLOSE ? 0 : 2;
  }
  if (need > coordCount)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  fz_device* dev = w->dev;
  const fz_matrix ctm = w->toSheet;
  const float color[3] = {rgb[0], rgb[1], rgb[2]};
  fz_path* path = nullptr;
  fz_stroke_state* stroke = nullptr;
  core::muTry(ctx, [&](fz_context* c) {
    fz_try(c)
    {
      path = fz_new_path(c);
      const float* q = coords;
      for (int32_t i = 0; i < opCount; ++i) {
        switch (ops[i]) {
        case DD_SHEET_MOVE:
          fz_moveto(c, path, q[0], q[1]), q += 2;
          break;
        case DD_SHEET_LINE:
          fz_lineto(c, path, q[0], q[1]), q += 2;
          break;
        case DD_SHEET_CURVE:
          fz_curveto(c, path, q[0], q[1], q[2], q[3], q[4], q[5]), q += 6;
          break;
        default:
          fz_closepath(c, path);
          break;
        }
      }
      if (paint == DD_SHEET_FILL) {
        fz_fill_path(c, dev, path, 0, ctm, fz_device_rgb(c), color, 1, fz_default_color_params);
      } else {
        stroke = fz_new_stroke_state(c);
        stroke->linewidth = lineWidth;
        fz_stroke_path(c, dev, path, stroke, ctm, fz_device_rgb(c), color, 1,
                       fz_default_color_params);
      }
    }
    fz_always(c)
    {
      fz_drop_stroke_state(c, stroke);
      fz_drop_path(c, path);
    }
    fz_catch(c)
    {
      fz_rethrow(c);
    }
  });
}

void DDSheetWriterClipRect(DDSheetWriter w, const _t_DURealRect* r)
{
  checked(w, true);
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  const fz_rect rect = rectOf(*r);
  fz_device* dev = w->dev;
  const fz_matrix ctm = w->toSheet;
  fz_path* path = nullptr;
  core::muTry(ctx, [&](fz_context* c) {
    fz_try(c)
    {
      path = fz_new_path(c);
      fz_rectto(c, path, rect.x0, rect.y0, rect.x1, rect.y1);
      fz_clip_path(c, dev, path, 0, ctm, fz_infinite_rect);
    }
    fz_always(c)
    {
      fz_drop_path(c, path);
    }
    fz_catch(c)
    {
      fz_rethrow(c);
    }
  });
  ++w->clips;
}

void DDSheetWriterResetClip(DDSheetWriter w)
{
  checked(w, true);
  if (w->clips > 0)
    popClips(core::threadContext(), w, w->clips - 1);
}

void DDSheetWriterDrawImage(void* writer, const uint8_t* rgba, int32_t width, int32_t height,
                            int32_t rowBytes, const _t_DURealRect* deviceRect)
{
  DDSheetWriter w = checked(static_cast<DDSheetWriter>(writer), true);
  if (!rgba || width <= 0 || height <= 0 || rowBytes < width * 4 || !deviceRect)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  const fz_rect r = rectOf(*deviceRect);
  // The unit square maps to the image; row 0 is the top (y-up space).
  const fz_matrix place =
      fz_concat(fz_matrix{r.x1 - r.x0, 0, 0, -(r.y1 - r.y0), r.x0, r.y1}, w->toSheet);
  fz_device* dev = w->dev;
  fz_pixmap* borrowed = nullptr;
  fz_pixmap* copy = nullptr;
  fz_image* image = nullptr;
  unsigned char* data = const_cast<unsigned char*>(rgba);
  core::muTry(ctx, [&](fz_context* c) {
    fz_try(c)
    {
      // The caller's pixels are borrowed only during the call.
      borrowed =
          fz_new_pixmap_with_data(c, fz_device_rgb(c), width, height, nullptr, 1, rowBytes, data);
      copy = fz_clone_pixmap(c, borrowed);
      image = fz_new_image_from_pixmap(c, copy, nullptr);
      fz_fill_image(c, dev, image, place, 1, fz_default_color_params);
    }
    fz_always(c)
    {
      fz_drop_image(c, image);
      fz_drop_pixmap(c, copy);
      fz_drop_pixmap(c, borrowed);
    }
    fz_catch(c)
    {
      fz_rethrow(c);
    }
  });
}

void DDSheetWriterEndSheet(DDSheetWriter w)
{
  checked(w, true);
  fz_context* ctx = core::threadContext();
  popClips(ctx, w, 0);
  fz_document_writer* writer = w->writer;
  w->dev = nullptr;
  core::muTry(ctx, [&](fz_context* c) { fz_end_page(c, writer); });
}

void DDSheetWriterClose(DDSheetWriter w)
{
  if (!w || !w->writer)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  if (w->dev) {
    const DUErrorCode ended = core::muCatch(ctx, [&](fz_context* c) {
      for (; w->clips > 0; --w->clips)
        fz_pop_clip(c, w->dev);
      fz_end_page(c, w->writer);
    });
    w->dev = nullptr;
    if (ended) {
      dispose(w);
      DURaise(ended);
    }
  }
  fz_document_writer* writer = w->writer;
  const DUErrorCode code =
      core::muCatch(ctx, [&](fz_context* c) { fz_close_document_writer(c, writer); });
  int err = 0;
  if (!code) {
    // Durable before it takes the target's place, with the target's mode.
    struct stat st {};
    mode_t mode;
    if (::stat(w->target.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    errno = 0;
    const int fd = ::open(w->temp.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
      err = errno ? errno : EIO;
    if (fd >= 0)
      ::close(fd);
    if (!err && ::rename(w->temp.c_str(), w->target.c_str()) != 0)
      err = errno;
    if (!err)
      w->temp.clear();
  }
  dispose(w);
  if (code)
    DURaise(code);
  if (err)
    core::raiseErrno(err);
}

void DDSheetWriterAbort(DDSheetWriter w)
{
  if (w)
    dispose(w);
}

} // extern "C"
