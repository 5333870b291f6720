// The raw baseline of the copy benchmarks: MuPDF saving a document with a
// changed title to a copy and opening that copy, once per iteration.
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
  pdf_document* doc = pdf_open_document(ctx, source.c_str());
  pdf_obj* info = pdf_dict_put_dict(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), 1);
  pdf_dict_put_text_string(ctx, info, PDF_NAME(Title), title);
  for (auto _ : state) {
    fz_document* opened = nullptr;
    fz_var(opened);
    fz_try(ctx)
    {
      pdf_save_document(ctx, doc, copy.c_str(), nullptr);
      opened = fz_open_document(ctx, copy.c_str());
      benchmark::DoNotOptimize(fz_count_pages(ctx, opened));
    }
    fz_always(ctx)
    {
      fz_drop_document(ctx, opened);
    }
    fz_catch(ctx)
    {
      state.SkipWithError("MuPDF failed");
    }
    std::remove(copy.c_str());
  }
  pdf_drop_document(ctx, doc);
  fz_drop_context(ctx);
}
