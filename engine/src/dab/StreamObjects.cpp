// Object layer: stream objects (read decoded or raw, create with filters).
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Streams.h"

#include <folvane/dab.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include <zlib.h>

using namespace folvane;
using namespace folvane::dab;
using folvane::core::muTry;

namespace {

bool isStream(fz_context* ctx, pdf_obj* obj)
{
  int yes = 0;
  if (obj && pdf_is_indirect(ctx, obj))
    muTry(ctx, [&](fz_context* c) { yes = pdf_is_stream(c, obj); });
  return yes != 0;
}

// The filter a decoded source is encoded with: 0 none, 1 FlateDecode, -1 other.
int filterKind(fz_context* c, pdf_obj* dict, pdf_obj* encodeParms)
{
  pdf_obj* filter = pdf_dict_get(c, dict, PDF_NAME(Filter));
  pdf_obj* parms = pdf_dict_get(c, dict, PDF_NAME(DecodeParms));
  if (pdf_is_array(c, filter)) {
    if (pdf_array_len(c, filter) == 0)
      return 0;
    if (pdf_array_len(c, filter) > 1)
      return -1;
    filter = pdf_array_get(c, filter, 0);
    if (pdf_is_array(c, parms))
      parms = pdf_array_get(c, parms, 0);
  }
  if (!filter || pdf_is_null(c, filter))
    return 0;
  if (!pdf_name_eq(c, filter, PDF_NAME(FlateDecode)))
    return -1;
  // Predictors are not written by the engine.
  if (pdf_dict_get_int(c, parms, PDF_NAME(Predictor)) > 1 ||
      pdf_dict_get_int(c, encodeParms, PDF_NAME(Predictor)) > 1)
    return -1;
  return 1;
}

// Up to length bytes of in (all of it for -1), zlib-compressed into a
// buffer grown as the output comes and trimmed to it.
fz_buffer* deflated(fz_context* c, fz_stream* in, int64_t length)
{
  constexpr size_t kBlock = 1 << 16;
  z_stream zip{};
  if (deflateInit(&zip, Z_DEFAULT_COMPRESSION) != Z_OK)
    fz_throw(c, FZ_ERROR_GENERIC, "zlib init failed");
  fz_buffer* out = nullptr;
  unsigned char* block = nullptr;
  fz_var(out);
  fz_var(block);
  fz_try(c)
  {
    out = fz_new_buffer(c, kBlock);
    block = static_cast<unsigned char*>(fz_malloc(c, kBlock));
    size_t left = length < 0 ? SIZE_MAX : static_cast<size_t>(length);
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
      const size_t got = left > 0 ? fz_read(c, in, block, std::min(kBlock, left)) : 0;
      left -= got;
      flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
      zip.next_in = block;
      zip.avail_in = static_cast<uInt>(got);
      int err = Z_OK;
      do {
        if (out->cap - out->len < kBlock / 4)
          fz_grow_buffer(c, out);
        zip.next_out = out->data + out->len;
        zip.avail_out = static_cast<uInt>(std::min<size_t>(out->cap - out->len, UINT32_MAX));
        const uInt room = zip.avail_out;
        err = deflate(&zip, flush);
        out->len += room - zip.avail_out;
        if (err != Z_OK && err != Z_STREAM_END && err != Z_BUF_ERROR)
          fz_throw(c, FZ_ERROR_GENERIC, "zlib compression failed: %d", err);
      } while (zip.avail_out == 0 || (flush == Z_FINISH && err != Z_STREAM_END));
    }
    fz_trim_buffer(c, out);
  }
  fz_always(c)
  {
    fz_free(c, block);
    deflateEnd(&zip);
  }
  fz_catch(c)
  {
    fz_drop_buffer(c, out);
    fz_rethrow(c);
  }
  return out;
}

} // namespace

extern "C" {

// Borrowed: the same handle (the stream's dictionary underneath).
DabObj DabStreamDict(DabObj stream)
{
  ObjAccess a(stream);
  if (!isStream(a.ctx, a.obj))
    DURaise(DU_ERR_EXPECTED_STREAM);
  return stream;
}

// Owned: close with DUStmClose. The data is read into memory, so the stream
// stays readable whatever happens to the document.
DUStm DabStreamOpenStm(DabObj stream, int32_t mode)
{
  ObjAccess a(stream);
  if (mode != DAB_STM_RAW && mode != DAB_STM_DECODED)
    DURaise(DU_ERR_BAD_PARAMETER);
  if (!isStream(a.ctx, a.obj))
    DURaise(DU_ERR_EXPECTED_STREAM);
  const auto& sec = dd::modelOf(*a.doc).security;
  if (sec.encrypted && sec.authLevel == 0)
    DURaise(DU_ERR_PASSWORD);
  fz_stream* stm = nullptr;
  muTry(a.ctx, [&](fz_context* c) {
    // A plain FlateDecode stream keeps only its stored bytes in memory and is
    // inflated as it is read, instead of holding the whole decoded copy.
    const bool inflate = mode == DAB_STM_DECODED && !pdf_dict_get(c, a.obj, PDF_NAME(F)) &&
                         filterKind(c, a.obj, nullptr) == 1;
    fz_buffer* buf =
        mode == DAB_STM_RAW || inflate ? pdf_load_raw_stream(c, a.obj) : pdf_load_stream(c, a.obj);
    fz_stream* stored = nullptr;
    fz_var(stored);
    fz_try(c)
    {
      stored = fz_open_buffer(c, buf);
      stm = inflate ? fz_open_flated(c, stored, 15) : fz_keep_stream(c, stored);
    }
    fz_always(c)
    {
      fz_drop_stream(c, stored);
      fz_drop_buffer(c, buf);
    }
    fz_catch(c) fz_rethrow(c);
  });
  _t_DUStmRec* rec = nullptr;
  try {
    rec = new _t_DUStmRec;
  } catch (const std::bad_alloc&) {
    fz_drop_stream(a.ctx, stm);
    DURaise(DU_ERR_NO_MEMORY);
  }
  rec->stm = stm;
  return rec;
}

// Always indirect. Decoded sources are encoded with the dictionary's filter
// (FlateDecode without predictor, or none); raw sources are stored as given.
DabObj DabNewStream(DabDoc doc, DUBool /*indirect*/, DUStm source, int64_t sourceStart,
                    DUBool sourceIsDecoded, DabObj attributes, DabObj encodeParms, int64_t length)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  fz_stream* in = du::streamOf(source);
  if (sourceStart < 0 || length < -1)
    DURaise(DU_ERR_BAD_PARAMETER);
  for (DabObj h : {attributes, encodeParms})
    if (!isNullHandle(h) && docOfHandle(h) != &rec)
      DURaise(DU_ERR_BAD_PARAMETER);
  pdf_obj* attrs = objOf(rec, attributes);
  pdf_obj* parms = objOf(rec, encodeParms);
  pdf_document* pdf = rec.pdf;
  int filter = 0;
  int attrsOk = 1;
  muTry(ctx, [&](fz_context* c) {
    attrsOk = !attrs || pdf_is_dict(c, attrs);
    filter = attrs && attrsOk ? filterKind(c, attrs, parms) : 0;
  });
  if (!attrsOk)
    DURaise(DU_ERR_EXPECTED_DICT);
  if (sourceIsDecoded && filter < 0)
    DURaise(DU_ERR_BAD_PARAMETER);
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    fz_buffer* stored = nullptr;
    pdf_obj* dict = nullptr;
    pdf_obj* ref = nullptr;
    fz_var(stored);
    fz_var(dict);
    fz_var(ref);
    fz_try(c)
    {
      fz_skip(c, in, static_cast<size_t>(sourceStart));
      if (sourceIsDecoded && filter == 1) {
        // Compressed as it is read: neither a whole copy of the source nor a
        // worst-case sized output is held.
        stored = deflated(c, in, length);
      } else if (length < 0) {
        stored = fz_read_all(c, in, 4096);
      } else {
        stored = fz_new_buffer(c, static_cast<size_t>(length) + 1);
        stored->len = fz_read(c, in, stored->data, static_cast<size_t>(length));
      }
      dict = attrs ? pdf_copy_dict(c, attrs) : pdf_new_dict(c, pdf, 4);
      pdf_dict_del(c, dict, PDF_NAME(Length));
      ref = pdf_add_stream(c, pdf, stored, dict, 1);
      num = pdf_to_num(c, ref);
    }
    fz_always(c)
    {
      pdf_drop_obj(c, ref);
      pdf_drop_obj(c, dict);
      fz_drop_buffer(c, stored);
    }
    fz_catch(c)
    {
      fz_rethrow(c);
    }
  });
  dd::markModified(rec);
  return indirectHandle(rec, num);
}

} // extern "C"
