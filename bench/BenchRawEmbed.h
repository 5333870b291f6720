// Raw MuPDF's side of the attachment and portfolio benchmarks: a file read
// and deflated into a new embedded-file stream under a file specification,
// exported again block by block, and keys put into and removed from a
// name tree's flat /Names array, as a program on MuPDF alone would.
#pragma once

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Owned: a new indirect file specification of the file at path, its data
// deflated into /EF /F with /Params /Size and /DL, as the engine writes one.
inline pdf_obj* rawEmbedFile(fz_context* ctx, pdf_document* doc, const char* path, const char* name)
{
  fz_buffer* data = nullptr;
  fz_buffer* packed = nullptr;
  pdf_obj* dict = nullptr;
  pdf_obj* stream = nullptr;
  pdf_obj* spec = nullptr;
  fz_var(data);
  fz_var(packed);
  fz_var(dict);
  fz_var(stream);
  fz_var(spec);
  fz_try(ctx)
  {
    data = fz_read_file(ctx, path);
    size_t packedLen = 0;
    unsigned char* bytes =
        fz_new_deflated_data_from_buffer(ctx, &packedLen, data, FZ_DEFLATE_DEFAULT);
    packed = fz_new_buffer_from_data(ctx, bytes, packedLen);
    const int64_t size = int64_t(data->len);
    fz_drop_buffer(ctx, data);
    data = nullptr;
    dict = pdf_new_dict(ctx, doc, 5);
    pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(EmbeddedFile));
    pdf_dict_put(ctx, dict, PDF_NAME(Filter), PDF_NAME(FlateDecode));
    pdf_dict_put_int(ctx, dict, PDF_NAME(DL), size);
    pdf_dict_put_int(ctx, pdf_dict_put_dict(ctx, dict, PDF_NAME(Params), 2), PDF_NAME(Size), size);
    stream = pdf_add_stream(ctx, doc, packed, dict, 1);
    spec = pdf_add_new_dict(ctx, doc, 4);
    pdf_dict_put(ctx, spec, PDF_NAME(Type), PDF_NAME(Filespec));
    pdf_dict_put_text_string(ctx, spec, PDF_NAME(UF), name);
    pdf_dict_put_string(ctx, spec, PDF_NAME(F), name, std::char_traits<char>::length(name));
    pdf_dict_put(ctx, pdf_dict_put_dict(ctx, spec, PDF_NAME(EF), 1), PDF_NAME(F), stream);
  }
  fz_always(ctx)
  {
    pdf_drop_obj(ctx, stream);
    pdf_drop_obj(ctx, dict);
    fz_drop_buffer(ctx, packed);
    fz_drop_buffer(ctx, data);
  }
  fz_catch(ctx)
  {
    pdf_drop_obj(ctx, spec);
    fz_rethrow(ctx);
  }
  return spec;
}

// The embedded file of spec inflated block by block into the file at path.
inline void rawExportFile(fz_context* ctx, pdf_obj* spec, const char* path)
{
  fz_stream* in = nullptr;
  fz_output* out = nullptr;
  fz_var(in);
  fz_var(out);
  fz_try(ctx)
  {
    in = pdf_open_stream(ctx, pdf_dict_getp(ctx, spec, "EF/F"));
    out = fz_new_output_with_path(ctx, path, 0);
    unsigned char block[1 << 16];
    size_t got = 0;
    while ((got = fz_read(ctx, in, block, sizeof block)) > 0)
      fz_write_data(ctx, out, block, got);
    fz_close_output(ctx, out);
  }
  fz_always(ctx)
  {
    fz_drop_output(ctx, out);
    fz_drop_stream(ctx, in);
  }
  fz_catch(ctx) fz_rethrow(ctx);
}

// The index of the first pair in a sorted /Names array whose key is not
// below key, found by bisection.
inline int rawNameIndex(fz_context* ctx, pdf_obj* names, std::string_view key, bool* found)
{
  auto keyAt = [&](int pair) {
    pdf_obj* k = pdf_array_get(ctx, names, 2 * pair);
    return std::string_view(pdf_to_str_buf(ctx, k), pdf_to_str_len(ctx, k));
  };
  const int pairs = pdf_array_len(ctx, names) / 2;
  int lo = 0, hi = pairs;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (keyAt(mid) < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  *found = lo < pairs && keyAt(lo) == key;
  return 2 * lo;
}

// Puts value under key in the sorted /Names array, in order.
inline void rawNamePut(fz_context* ctx, pdf_obj* names, std::string_view key, pdf_obj* value)
{
  bool found = false;
  const int at = rawNameIndex(ctx, names, key, &found);
  if (found) {
    pdf_array_put(ctx, names, at + 1, value);
    return;
  }
  pdf_obj* k = pdf_new_string(ctx, key.data(), key.size());
  fz_try(ctx)
  {
    pdf_array_insert(ctx, names, value, at);
    pdf_array_insert(ctx, names, k, at);
  }
  fz_always(ctx) pdf_drop_obj(ctx, k);
  fz_catch(ctx) fz_rethrow(ctx);
}

inline bool rawNameRemove(fz_context* ctx, pdf_obj* names, std::string_view key)
{
  bool found = false;
  const int at = rawNameIndex(ctx, names, key, &found);
  if (found) {
    pdf_array_delete(ctx, names, at + 1);
    pdf_array_delete(ctx, names, at);
  }
  return found;
}

inline void rawDropAll(fz_context* ctx, const std::vector<pdf_obj*>& objs)
{
  for (pdf_obj* obj : objs)
    pdf_drop_obj(ctx, obj);
}

} // namespace
