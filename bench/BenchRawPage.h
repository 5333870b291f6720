// Raw MuPDF's side of the page-view benchmarks: one page drawn over white
// into a bitmap, as a viewer without the engine would.
#pragma once

#include "BenchClock.h"
#include "BenchPdf.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Raw MuPDF: load the page and draw it over white at sx, sy into a w x h
// bitmap, as a viewer without the engine would; its annotations too when
// asked.
inline double rawPageMs(fz_context* ctx, fz_document* doc, int page, float sx, float sy, int w,
                        int h, std::vector<uint8_t>& pixels, bool withAnnots)
{
  const auto start = Clock::now();
  pixels.assign(size_t(w) * h * 4, 0xFF);
  fz_page* pg = nullptr;
  fz_pixmap* pix = nullptr;
  fz_device* dev = nullptr;
  fz_var(pg);
  fz_var(pix);
  fz_var(dev);
  fz_try(ctx)
  {
    pg = fz_load_page(ctx, doc, page);
    fz_rect mediabox;
    fz_matrix pageCtm;
    pdf_page_transform(ctx, pdf_page_from_fz_page(ctx, pg), &mediabox, &pageCtm);
    const fz_matrix user = {sx, 0, 0, sy, 0, 0};
    const fz_matrix flip = {1, 0, 0, -1, 0, float(h)};
    const fz_matrix ctm = fz_concat(fz_concat(fz_invert_matrix(pageCtm), user), flip);
    pix = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), w, h, nullptr, 1, w * 4, pixels.data());
    dev = fz_new_draw_device(ctx, fz_identity, pix);
    if (withAnnots)
      fz_run_page(ctx, pg, dev, ctm, nullptr);
    else
      fz_run_page_contents(ctx, pg, dev, ctm, nullptr);
    fz_close_device(ctx, dev);
  }
  fz_always(ctx)
  {
    fz_drop_device(ctx, dev);
    fz_drop_pixmap(ctx, pix);
    fz_drop_page(ctx, pg);
  }
  fz_catch(ctx)
  {
    std::fprintf(stderr, "MuPDF failed on page %d\n", page);
  }
  benchmark::DoNotOptimize(pixels.data());
  return msSince(start);
}

// The page's content alone at one scale.
inline double rawPageMs(fz_context* ctx, fz_document* doc, int page, float scale, int w, int h,
                        std::vector<uint8_t>& pixels)
{
  return rawPageMs(ctx, doc, page, scale, scale, w, h, pixels, false);
}

} // namespace
