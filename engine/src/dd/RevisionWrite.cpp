/*
 * Appends a revision to the file copy open at fd: it walks the object numbers from 1, passes over
 * those whose value equals the one in the second reading, writes the rest and ends with a
 * cross-reference section. Rows are collected along the way for what is written or freed and
 * become that section, so their offsets must come from the same PdfOut that does the writing. Both
 * documents are read through the same helper, which turns a failed load into an absent object, so
 * the comparison need not handle errors itself.
 */
#include "dd/RevisionWrite.h"

#include "core/MuTry.h"
#include "dd/PdfOut.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace folvane::dd {
namespace {

using core::muCatch;

// An object of a document as a save sees it.
struct Held {
  pdf_obj* obj = nullptr; // null: absent, free or unreadable
  bool stream = false;
  int gen = 0;
};

// The caller owns the returned obj and must drop it.
Held held(fz_context* ctx, pdf_document* doc, int num)
{
  Held h;
  muCatch(ctx, [&](fz_context* c) {
    if (num <= 0 || num >= pdf_xref_len(c, doc))
      return;
    pdf_xref_entry* e = pdf_get_xref_entry_no_null(c, doc, num);
    if (!e || (e->type != 'n' && e->type != 'o'))
      return;
    // For an object in an object stream the entry's gen field is no generation; such objects have
    // generation 0.
    h.gen = e->type == 'o' ? 0 : e->gen;
    pdf_obj* obj = pdf_load_object(c, doc, num);
    if (pdf_is_null(c, obj)) {
      pdf_drop_obj(c, obj);
      return;
    }
    // Stored before the stream test, so that the caller still drops it if that test raises.
    h.obj = obj;
    h.stream = pdf_obj_num_is_stream(c, doc, num);
  });
  return h;
}

// Compares the bytes as stored, without decoding. A failed load counts as different, so the stream
// is written again.
bool sameBytes(fz_context* ctx, pdf_document* a, pdf_document* b, int num)
{
  fz_buffer* x = nullptr;
  fz_buffer* y = nullptr;
  const DUErrorCode code = muCatch(ctx, [&](fz_context* c) {
    x = pdf_load_raw_stream_number(c, a, num);
    y = pdf_load_raw_stream_number(c, b, num);
  });
  bool same = false;
  if (code == 0) {
    unsigned char* xd = nullptr;
    unsigned char* yd = nullptr;
    const size_t xl = fz_buffer_storage(ctx, x, &xd);
    const size_t yl = fz_buffer_storage(ctx, y, &yd);
    same = xl == yl && (xl == 0 || std::memcmp(xd, yd, xl) == 0);
  }
  fz_drop_buffer(ctx, x);
  fz_drop_buffer(ctx, y);
  return same;
}

// The same value: equal objects, and for streams equal bytes too.
bool sameValue(fz_context* ctx, pdf_document* pdf, pdf_document* original, int num, const Held& now,
               const Held& was)
{
  if (!now.obj || !was.obj)
    return !now.obj && !was.obj;
  if (now.stream != was.stream || now.gen != was.gen || pdf_objcmp(ctx, now.obj, was.obj) != 0)
    return false;
  return !now.stream || sameBytes(ctx, pdf, original, num);
}

} // namespace

void writeRevision(fz_context* ctx, pdf_document* pdf, pdf_document* original, int fd, int64_t size,
                   int64_t prevXref, const HeldAnnotsTable& heldAnnots)
{
  int len = 0;
  int originalLen = 0;
  core::muTry(ctx, [&](fz_context* c) {
    len = pdf_xref_len(c, pdf);
    originalLen = pdf_xref_len(c, original);
  });
  PdfOut out(fd, size);
  // The file may end without a line break; with size 1000 the first object starts at 1001.
  out.put(std::string("\n"));
  std::vector<XrefRow> rows;
  for (int num = 1; num < len; ++num) {
    int changed = 0;
    muCatch(ctx, [&](fz_context* c) { changed = pdf_xref_is_incremental(c, pdf, num); });
    if (!changed)
      continue;
    Held now = held(ctx, pdf, num);
    Held was = held(ctx, original, num);
    struct Drop {
      fz_context* ctx;
      Held& a;
      Held& b;
      ~Drop()
      {
        pdf_drop_obj(ctx, a.obj);
        pdf_drop_obj(ctx, b.obj);
      }
    } drop{ctx, now, was};
    if (sameValue(ctx, pdf, original, num, now, was))
      continue;
    if (!now.obj) {
      // Gone since: free, under the next generation.
      if (was.obj)
        rows.push_back({num, 0, 0, std::min(was.gen + 1, 65535)});
      continue;
    }
    // Taken before writing, since the row must point at the start of the object.
    const int64_t at = out.offset();
    if (now.stream) {
      // No row without written bytes, so the section never points at a missing object.
      if (writeStreamObject(ctx, pdf, out, num, now.gen, now.obj))
        rows.push_back({num, 1, at, now.gen});
    } else if (const HeldAnnots* h = heldAnnots.find(ctx, pdf, num)) {
      heldAnnots.write(ctx, out, num, now.gen, now.obj, *h);
      rows.push_back({num, 1, at, now.gen});
    } else {
      writePlainObject(ctx, out, num, now.gen, now.obj);
      rows.push_back({num, 1, at, now.gen});
    }
  }

  pdf_obj* trailer = pdf_trailer(ctx, pdf);
  std::string entries = "/Root " + printedObject(ctx, pdf_dict_get(ctx, trailer, PDF_NAME(Root)));
  pdf_obj* info = pdf_dict_get(ctx, trailer, PDF_NAME(Info));
  if (pdf_is_dict(ctx, info))
    entries += "/Info " + printedObject(ctx, info);
  // Each entry starts with a slash, which ends the one before: "/Root 1 0 R/Info 2 0 R/ID
  // [...]/Prev 900".
  entries += identifierEntry(ctx, pdf, size) + "/Prev " + std::to_string(prevXref);
  // The file's own kind of cross-reference section: MuPDF appends no
  // revision to a file that mixes both.
  const int count = std::max(len, originalLen);
  if (pdf_name_eq(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, original), PDF_NAME(Type)),
                  PDF_NAME(XRef)))
    writeXrefStream(ctx, out, std::move(rows), count, entries);
  else
    writeXrefTable(out, rows, count, entries);
}

} // namespace folvane::dd
