// The raw baseline of the copy benchmarks: MuPDF copying a document with a
// changed title to a new file and opening that copy, once per iteration.
// The copy is made as the engine makes it: the source's bytes are written
// out whole and flushed, then the change is appended to them.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

inline void RawSaveAndOpen(benchmark::State& state, const std::string& source,
                           const std::string& copy, const char* title)
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  pdf_write_options opts = pdf_default_write_options;
  opts.do_incremental = 1;
  for (auto _ : state) {
    // An appending save moves MuPDF's document onto the file it wrote, so
    // each copy starts from the source opened and changed anew, untimed.
    state.PauseTiming();
    pdf_document* doc = pdf_open_document(ctx, source.c_str());
    pdf_obj* info = pdf_add_new_dict(ctx, doc, 1);
    pdf_dict_put_text_string(ctx, info, PDF_NAME(Title), title);
    pdf_dict_put_drop(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), info);
    state.ResumeTiming();
    fz_buffer* bytes = nullptr;
    fz_document* opened = nullptr;
    fz_var(bytes);
    fz_var(opened);
    fz_try(ctx)
    {
      bytes = fz_read_file(ctx, source.c_str());
      fz_save_buffer(ctx, bytes, copy.c_str());
      // An incremental save appends to the file at the path it is given.
      pdf_save_document(ctx, doc, copy.c_str(), &opts);
      opened = fz_open_document(ctx, copy.c_str());
      benchmark::DoNotOptimize(fz_count_pages(ctx, opened));
    }
    fz_always(ctx)
    {
      fz_drop_document(ctx, opened);
      fz_drop_buffer(ctx, bytes);
    }
    fz_catch(ctx)
    {
      state.SkipWithError("MuPDF failed");
    }
    std::remove(copy.c_str());
    state.PauseTiming();
    pdf_drop_document(ctx, doc);
    state.ResumeTiming();
  }
  fz_drop_context(ctx);
}
