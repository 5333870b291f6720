// Printed sheets as a vector PDF. Each placed page is a form XObject
// holding the source page's own content and resources (and one per
// printing annotation), so fonts and text reach the file as the source has
// them; the sheet's own marks are written as plain operators. Each sheet
// goes to the file as it ends, with one copy of each font and image per
// file. The file is written beside the target and renamed over it on close,
// like a full save.
#include "core/Context.h"
#include "core/ErrorMap.h"
#include "core/MuTry.h"
#include "dd/DocRecord.h"
#include "du/Paths.h"
#include "render/PageForms.h"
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

// One output file and its current sheet. BeginSheet resets the fields from sheet on, while the
// others last as long as the writer. A non-empty temp names a file that dispose must remove.
struct _t_DDSheetWriter {
  std::string target;
  std::string temp;
  fz_document_writer* writer = nullptr; // writes the temporary file
  bool sheetOpen = false;
  render::RawPage sheet{};       // borrowed from the writer while a sheet is open
  fz_matrix toPdf = fz_identity; // drawing space to the sheet's PDF space
  // Clips opened on this sheet and not yet undone, each owing one Q operator to the content
  // stream.
  int clips = 0;
  // Next number for resource names on this sheet, shared by placed pages and images so that both
  // draw from one sequence.
  int nextName = 0;
};

namespace {

// Calls that draw pass true and BeginSheet passes false, so a call out of order raises before
// anything is written.
DDSheetWriter checked(DDSheetWriter w, bool sheetOpen)
{
  if (!w || !w->writer || sheetOpen != w->sheetOpen)
    DURaise(DU_ERR_BAD_PARAMETER);
  return w;
}

// Drops MuPDF's objects and, unless kept, the temporary file.
void dispose(DDSheetWriter w)
{
  // The result of muCatch is ignored so that a MuPDF error cannot keep the file and the record
  // from being cleaned up. The handle is invalid afterwards.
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
  // Corners may come in either order; sorted, they give a width and height that are not negative.
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

void appendMatrix(fz_context* ctx, fz_buffer* out, fz_matrix m)
{
  fz_append_printf(ctx, out, "%g %g %g %g %g %g cm\n", m.a, m.b, m.c, m.d, m.e, m.f);
}

// A rectangle of a space mapped by m, as a closed path in the sheet's space.
void appendRectPath(fz_context* ctx, fz_buffer* out, fz_rect r, fz_matrix m)
{
  // Each corner is mapped on its own because a rotating or skewing m yields a shape that the PDF
  // rectangle operator cannot describe.
  const fz_point p[4] = {fz_transform_point_xy(r.x0, r.y0, m), fz_transform_point_xy(r.x1, r.y0, m),
                         fz_transform_point_xy(r.x1, r.y1, m),
                         fz_transform_point_xy(r.x0, r.y1, m)};
  fz_append_printf(ctx, out, "%g %g m %g %g l %g %g l %g %g l h\n", p[0].x, p[0].y, p[1].x, p[1].y,
                   p[2].x, p[2].y, p[3].x, p[3].y);
}

// Undoes the newest clips until `keep` remain: with 3 open, keep 0 writes three Q operators and
// keep 2 writes one.
void popClips(fz_context* ctx, DDSheetWriter w, int keep)
{
  const int n = w->clips - keep;
  if (n <= 0)
    return;
  w->clips = keep;
  fz_buffer* out = w->sheet.contents;
  core::muTry(ctx, [&](fz_context* c) {
    for (int i = 0; i < n; ++i)
      fz_append_string(c, out, "Q\n");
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
  // A rename replaces a file in one step only within one file system, hence the shared folder.
  // mkostemp overwrites the six X characters in this string with the real name.
  w->temp = du::parentFolder(w->target) + "/.tessarin-print-XXXXXX";
  const int fd = ::mkostemp(w->temp.data(), O_CLOEXEC);
  if (fd < 0) {
    // Saved first, since the cleanup calls may change errno. No file exists yet, so there is
    // nothing to unlink.
    const int err = errno;
    w->temp.clear();
    delete w;
    core::raiseErrno(err);
  }
  // The writer owns fd from here, even when it fails.
  fz_document_writer* writer = nullptr;
  const DUErrorCode code =
      core::muCatch(ctx, [&](fz_context* c) { writer = render::newStreamingPdfWriter(c, fd); });
  // Stored before the check so that dispose sees whatever was made; on failure this is null and
  // dispose still removes the temporary file.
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
  // Written as a negated test so that NaN is refused too.
  if (!(width > 0 && height > 0))
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  w->toPdf = device ? fz_matrix{device[0], device[1], device[2], device[3], device[4], device[5]}
                    : fz_identity;
  fz_document_writer* writer = w->writer;
  // Filled as a local and stored only after success, so an error here leaves the writer with no
  // sheet open.
  render::RawPage sheet{};
  core::muTry(ctx, [&](fz_context* c) {
    sheet = render::beginRawPage(c, writer, fz_make_rect(0, 0, width, height));
  });
  w->sheet = sheet;
  w->sheetOpen = true;
  w->clips = 0;
  w->nextName = 0;
}

void DDSheetWriterPlacePage(DDSheetWriter w, DDPage page, const _t_DDPrintParams* p)
{
  checked(w, true);
  if (!p || p->size < DD_PRINT_PARAMS_SIZE)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  _t_DDPageRec& rec = dd::checkedPage(page);
  // Held to the end of the function, because the source page's objects are read while its forms
  // are written.
  const dd::DocLock lock = dd::lockDoc(*rec.doc);
  pdf_page* source = dd::loadedPage(rec);
  const render::ListKind kind = render::listKindFor(p->flags);
  // The page's matrix applies first and leads to drawing space; toPdf then leads to the sheet.
  const fz_matrix userToPdf = fz_concat(
      fz_matrix{p->matrix[0], p->matrix[1], p->matrix[2], p->matrix[3], p->matrix[4], p->matrix[5]},
      w->toPdf);
  const _t_DUFixedRect& r = p->clip;
  // A rectangle without width or height means no clipping, not a clip that hides everything.
  const bool clip = r.left != r.right && r.top != r.bottom;
  const fz_rect clipRect = {
      DUFixedToFloat(std::min(r.left, r.right)), DUFixedToFloat(std::min(r.top, r.bottom)),
      DUFixedToFloat(std::max(r.left, r.right)), DUFixedToFloat(std::max(r.top, r.bottom))};
  const render::RawPage sheet = w->sheet;
  fz_document_writer* writer = w->writer;
  int* nextName = &w->nextName;
  core::muTry(ctx, [&](fz_context* c) {
    // Length of the sheet's content before this page, to which a failure cuts it back.
    const size_t mark = sheet.contents->len;
    fz_try(c)
    {
      fz_append_string(c, sheet.contents, "q\n");
      appendMatrix(c, sheet.contents, userToPdf);
      // Written after the matrix, so the clip is in the page's user space. The surrounding q and Q
      // keep both from affecting later marks.
      if (clip)
        fz_append_printf(c, sheet.contents, "%g %g %g %g re W n\n", clipRect.x0, clipRect.y0,
                         clipRect.x1 - clipRect.x0, clipRect.y1 - clipRect.y0);
      render::drawPageForms(c, writer, sheet, source, kind, nextName);
      fz_append_string(c, sheet.contents, "Q\n");
    }
    fz_catch(c)
    {
      // The sheet stays balanced; names already added are unused.
      sheet.contents->len = mark;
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
  // Every operator's points must be there before anything is written.
  int32_t need = 0;
  for (int32_t i = 0; i < opCount; ++i) {
    // Rules out unknown operators here, so the default case below can only be a close.
    if (ops[i] > DD_SHEET_CLOSE)
      DURaise(DU_ERR_BAD_PARAMETER);
    // Coordinates per operator: a move, a line, a curve and a close need 2 + 2 + 6 + 0 = 10.
    // Surplus coordinates are allowed and ignored.
    need += ops[i] == DD_SHEET_CURVE ? 6 : ops[i] == DD_SHEET_CLOSE ? 0 : 2;
  }
  if (need > coordCount)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  fz_buffer* out = w->sheet.contents;
  const fz_matrix toPdf = w->toPdf;
  // PDF colour components run from 0 to 1.
  const float color[3] = {std::clamp(rgb[0], 0.f, 1.f), std::clamp(rgb[1], 0.f, 1.f),
                          std::clamp(rgb[2], 0.f, 1.f)};
  core::muTry(ctx, [&](fz_context* c) {
    fz_append_string(c, out, "q\n");
    // The matrix stays in force when the path is stroked, so toPdf scales the line width as well
    // as the points.
    appendMatrix(c, out, toPdf);
    if (paint == DD_SHEET_FILL)
      fz_append_printf(c, out, "%g %g %g rg\n", color[0], color[1], color[2]);
    else
      fz_append_printf(c, out, "%g %g %g RG %g w\n", color[0], color[1], color[2], lineWidth);
    // Moves on by what each operator uses; the count above guarantees that it stays inside coords.
    const float* q = coords;
    for (int32_t i = 0; i < opCount; ++i) {
      switch (ops[i]) {
      case DD_SHEET_MOVE:
        fz_append_printf(c, out, "%g %g m\n", q[0], q[1]), q += 2;
        break;
      case DD_SHEET_LINE:
        fz_append_printf(c, out, "%g %g l\n", q[0], q[1]), q += 2;
        break;
      case DD_SHEET_CURVE:
        fz_append_printf(c, out, "%g %g %g %g %g %g c\n", q[0], q[1], q[2], q[3], q[4], q[5]),
            q += 6;
        break;
      default:
        fz_append_string(c, out, "h\n");
        break;
      }
    }
    // Painting ends the path, and Q then takes back the matrix and colour.
    fz_append_string(c, out, paint == DD_SHEET_FILL ? "f\nQ\n" : "S\nQ\n");
  });
}

void DDSheetWriterClipRect(DDSheetWriter w, const _t_DURealRect* r)
{
  checked(w, true);
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  const fz_rect rect = rectOf(*r);
  fz_buffer* out = w->sheet.contents;
  const fz_matrix toPdf = w->toPdf;
  core::muTry(ctx, [&](fz_context* c) {
    // This q stays open until the clip is undone. The matrix is not written here, because it would
    // still apply to later marks, which write toPdf themselves; the corners are mapped beforehand
    // instead.
    fz_append_string(c, out, "q\n");
    appendRectPath(c, out, rect, toPdf);
    fz_append_string(c, out, "W n\n");
  });
  // Counted only once the operators are written, so a failed clip leaves no Q owed.
  ++w->clips;
}

void DDSheetWriterResetClip(DDSheetWriter w)
{
  checked(w, true);
  // Undoes only the newest clip; with none open the call does nothing.
  if (w->clips > 0)
    popClips(core::threadContext(), w, w->clips - 1);
}

void DDSheetWriterDrawImage(void* writer, const uint8_t* rgba, int32_t width, int32_t height,
                            int32_t rowBytes, const _t_DURealRect* deviceRect)
{
  DDSheetWriter w = checked(static_cast<DDSheetWriter>(writer), true);
  // Rows may be padded, so rowBytes can exceed the four bytes per pixel but not fall short of
  // them.
  if (!rgba || width <= 0 || height <= 0 || rowBytes < width * 4 || !deviceRect)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  const fz_rect r = rectOf(*deviceRect);
  // The unit square maps to the image; row 0 is the top (y-up space).
  const fz_matrix place =
      fz_concat(fz_matrix{r.x1 - r.x0, 0, 0, r.y1 - r.y0, r.x0, r.y0}, w->toPdf);
  const render::RawPage sheet = w->sheet;
  // Taken before the work starts: a failed image leaves a gap in the numbers, never a name used
  // twice.
  const int name = w->nextName++;
  fz_pixmap* borrowed = nullptr;
  fz_pixmap* copy = nullptr;
  fz_image* image = nullptr;
  pdf_obj* ref = nullptr;
  unsigned char* data = const_cast<unsigned char*>(rgba);
  core::muTry(ctx, [&](fz_context* c) {
    fz_try(c)
    {
      // The caller's pixels are borrowed only during the call.
      borrowed =
          fz_new_pixmap_with_data(c, fz_device_rgb(c), width, height, nullptr, 1, rowBytes, data);
      // The clone has samples of its own, so the image does not point into the caller's memory
      // after return.
      copy = fz_clone_pixmap(c, borrowed);
      image = fz_new_image_from_pixmap(c, copy, nullptr);
      ref = pdf_add_image(c, sheet.doc, image);
      pdf_obj* xobjects = pdf_dict_get(c, sheet.resources, PDF_NAME(XObject));
      // Made only when absent, as putting a new dictionary would discard the entries already
      // there.
      if (!xobjects)
        xobjects = pdf_dict_put_dict(c, sheet.resources, PDF_NAME(XObject), 8);
      char key[32];
      fz_snprintf(key, sizeof key, "Im%d", name);
      pdf_dict_puts(c, xobjects, key, ref);
      fz_append_string(c, sheet.contents, "q\n");
      appendMatrix(c, sheet.contents, place);
      fz_append_printf(c, sheet.contents, "/%s Do Q\n", key);
    }
    fz_always(c)
    {
      // The resource dictionary holds its own reference by now, so these are released on success
      // too. Those not reached before an error are still null, which the drop calls accept.
      pdf_drop_obj(c, ref);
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

void DDSheetWriterSetSheetRotation(DDSheetWriter w, int32_t rotate)
{
  checked(w, true);
  fz_context* ctx = core::threadContext();
  fz_document_writer* writer = w->writer;
  core::muTry(ctx, [&](fz_context* c) { render::setRawPageRotation(c, writer, int(rotate)); });
}

void DDSheetWriterEndSheet(DDSheetWriter w)
{
  checked(w, true);
  fz_context* ctx = core::threadContext();
  // Closes the clips the caller left open while the sheet's content buffer can still be written.
  popClips(ctx, w, 0);
  fz_document_writer* writer = w->writer;
  // Marked closed before the page is ended, so that if ending it raises, Close will not try to end
  // the same sheet again.
  w->sheetOpen = false;
  w->sheet = {};
  core::muTry(ctx, [&](fz_context* c) { render::endRawPage(c, writer); });
}

void DDSheetWriterClose(DDSheetWriter w)
{
  // checked is not used because closing is allowed with or without an open sheet.
  if (!w || !w->writer)
    DURaise(DU_ERR_BAD_PARAMETER);
  fz_context* ctx = core::threadContext();
  if (w->sheetOpen) {
    // An open sheet is finished like EndSheet does it, but errors are caught so that the writer
    // can be disposed of before they are raised.
    const DUErrorCode ended = core::muCatch(ctx, [&](fz_context* c) {
      for (; w->clips > 0; --w->clips)
        fz_append_string(c, w->sheet.contents, "Q\n");
      render::endRawPage(c, w->writer);
    });
    w->sheetOpen = false;
    w->sheet = {};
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
    // An existing target passes its permission bits on to the new file.
    if (::stat(w->target.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      // umask can be read only by setting it, so the old value is put back at once. A mask of 022
      // turns 0666 into 0644.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    // Cleared so that a failure which sets no errno is seen as 0 and reported as EIO.
    errno = 0;
    const int fd = ::open(w->temp.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    // Stops at the first step that fails, whose errno is the one kept. Syncing before the rename
    // means the target's name never refers to data not yet flushed.
    if (fd < 0 || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
      err = errno ? errno : EIO;
    if (fd >= 0)
      ::close(fd);
    // On failure the old target stays as it was and dispose removes the temporary file.
    if (!err && ::rename(w->temp.c_str(), w->target.c_str()) != 0)
      err = errno;
    // The file now has the target's name, so dispose must find nothing to unlink.
    if (!err)
      w->temp.clear();
  }
  // Done before raising, because a raise leaves the function; the caller's handle is gone whether
  // Close succeeds or fails.
  dispose(w);
  if (code)
    DURaise(code);
  if (err)
    core::raiseErrno(err);
}

void DDSheetWriterAbort(DDSheetWriter w)
{
  // Allowed in any state, even with a sheet open or a null handle; the target is left untouched.
  if (w)
    dispose(w);
}

} // extern "C"
