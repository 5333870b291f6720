// PDF text bytes of UTF-16 units as a read stream, made as they are read:
// a large value never has a whole byte copy.
#include "du/PdfDocEncoding.h"
#include "du/Streams.h"
#include "du/Text.h"

#include "core/Context.h"
#include "core/MuTry.h"

#include <folvane/dutext16.h>
#include <folvane/errors.h>

#include <mupdf/fitz.h>

#include <algorithm>
#include <new>

using folvane::core::threadContext;

namespace {

constexpr size_t kBlock = 1 << 15;

// Plain data only: it is used inside MuPDF frames.
struct PdfTextSource {
  const char16_t* units;
  size_t count;
  size_t next; // first unit not yet written
  bool wide;   // FE FF + UTF-16BE instead of PDFDocEncoding
  bool markDone;
  unsigned char block[kBlock];
};

int nextBlock(fz_context*, fz_stream* stm, size_t)
{
  auto* src = static_cast<PdfTextSource*>(stm->state);
  size_t n = 0;
  if (src->wide && !src->markDone) {
    src->block[n++] = 0xFE;
    src->block[n++] = 0xFF;
    src->markDone = true;
  }
  if (src->wide) {
    const size_t take = std::min((kBlock - n) / 2, src->count - src->next);
    for (size_t i = 0; i < take; ++i) {
      const char16_t u = src->units[src->next + i];
      src->block[n++] = static_cast<unsigned char>(u >> 8);
      src->block[n++] = static_cast<unsigned char>(u & 0xFF);
    }
    src->next += take;
  } else {
    const size_t take = std::min(kBlock, src->count - src->next);
    // Every unit has a code: checked when the stream was opened.
    n = folvane::du::unicodeRunToPdfDoc({src->units + src->next, take},
                                        reinterpret_cast<char*>(src->block));
    src->next += n;
  }
  stm->rp = src->block;
  stm->wp = src->block + n;
  stm->pos += int64_t(n);
  return n ? *stm->rp++ : EOF;
}

void dropSource(fz_context*, void* state)
{
  delete static_cast<PdfTextSource*>(state);
}

// True when every unit has a PDFDocEncoding code.
bool narrowable(std::u16string_view units)
{
  unsigned char scratch[4096];
  while (!units.empty()) {
    const std::u16string_view part = units.substr(0, sizeof scratch);
    if (folvane::du::unicodeRunToPdfDoc(part, reinterpret_cast<char*>(scratch)) < part.size())
      return false;
    units.remove_prefix(part.size());
  }
  return true;
}

} // namespace

extern "C" DUStm DUUnicodeDDTextStmOpen(const uint16_t* units, int32_t count, int32_t* lengthOut)
{
  if ((!units && count > 0) || count < 0 || !lengthOut)
    DURaise(DU_ERR_BAD_PARAMETER);
  const std::u16string_view view = folvane::du::hostUnits(units, count);
  if (!folvane::du::wellFormedUnits(view))
    return nullptr;
  const bool wide = !narrowable(view);
  const size_t length = wide ? 2 + 2 * view.size() : view.size();
  if (length > 0x7FFFFFF0u)
    DURaise(DU_ERR_NO_MEMORY);
  PdfTextSource* src =
      new (std::nothrow) PdfTextSource{view.data(), view.size(), 0, wide, false, {}};
  if (!src)
    DURaise(DU_ERR_NO_MEMORY);
  fz_context* ctx = threadContext();
  fz_stream* stm = nullptr;
  // A failed stream drops the source itself.
  folvane::core::muTry(
      ctx, [&](fz_context* c) { stm = fz_new_stream(c, src, &nextBlock, &dropSource); });
  *lengthOut = int32_t(length);
  return folvane::du::wrapStream(stm, ctx);
}
