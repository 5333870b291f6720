/*
 * Writes the objects a document still uses, then a table of where each one went. Marking follows
 * references from the trailer; the main loop then writes streams and objects with a nonzero
 * generation straight out, gathers the others into packs, and puts off objects with held arrays
 * until the last pack is flushed. The steps share one table of rows indexed by object number, and
 * a row's offset has to be taken before its bytes are put.
 */
#include "dd/CompactWrite.h"

#include "core/ErrorMap.h"
#include "core/MuTry.h"
#include "dd/PdfOut.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace folvane::dd {
namespace {

using core::muCatch;
using core::muTry;

constexpr int kPerObjectStream = 200;

// Every object reachable from the trailer's /Root and /Info: an explicit
// stack of object numbers, and one of the direct containers inside each;
// an object is taken once, so cycles end.
std::vector<char> reachable(fz_context* ctx, pdf_document* pdf, int len,
                            const HeldAnnotsTable& held)
{
  std::vector<char> mark(static_cast<size_t>(len), 0);
  std::vector<int> pending;
  std::vector<pdf_obj*> inside;
  // The mark is set when a number is queued, not when it is read, so two references to one object
  // queue it once. Numbers outside 1 to len - 1 are ignored and cannot index past the table.
  auto take = [&](int num) {
    if (num > 0 && num < len && !mark[static_cast<size_t>(num)]) {
      mark[static_cast<size_t>(num)] = 1;
      pending.push_back(num);
    }
  };
  // References are tested first because pdf_is_dict and pdf_is_array look through them: a
  // referenced dictionary would be walked as a direct one, without a mark, and a cycle would not
  // end.
  auto visit = [&](pdf_obj* v) {
    if (pdf_is_indirect(ctx, v)) {
      take(pdf_to_num(ctx, v));
    } else if (pdf_is_dict(ctx, v) || pdf_is_array(ctx, v)) {
      inside.push_back(v);
    }
  };
  auto walkInside = [&] {
    while (!inside.empty()) {
      pdf_obj* o = inside.back();
      inside.pop_back();
      if (pdf_is_dict(ctx, o)) {
        const int n = pdf_dict_len(ctx, o);
        for (int i = 0; i < n; ++i)
          visit(pdf_dict_get_val(ctx, o, i));
      } else {
        const int n = pdf_array_len(ctx, o);
        for (int i = 0; i < n; ++i)
          visit(pdf_array_get(ctx, o, i));
      }
    }
  };
  pdf_obj* trailer = pdf_trailer(ctx, pdf);
  visit(pdf_dict_get(ctx, trailer, PDF_NAME(Root)));
  visit(pdf_dict_get(ctx, trailer, PDF_NAME(Info)));
  // A direct /Info lands in inside, not in pending, so its references are gathered before the loop
  // tests pending.
  walkInside();
  while (!pending.empty()) {
    const int num = pending.back();
    pending.pop_back();
    const LoadedObject obj(ctx, pdf, num);
    if (!obj.get())
      continue;
    visit(obj.get());
    // inside holds pointers that were not kept, so it is emptied while obj is still alive.
    walkInside();
    // visit does not meet the references of a held array, so the table's list of them is taken
    // too; objects reached only that way would otherwise be left out.
    if (const HeldAnnots* h = held.find(ctx, pdf, num))
      for (const int ref : h->refs)
        take(ref);
  }
  return mark;
}

// Objects nums (their texts bodies) as compressed object stream num.
void writeObjectStream(fz_context* ctx, PdfOut& out, int num, const std::vector<int>& nums,
                       const std::vector<std::string>& bodies, std::vector<XrefRow>& xref)
{
  // With nums 4 and 9 in object stream 120, object 9 gets {9, 2, 120, 1}: the containing stream,
  // then the index in it.
  for (size_t i = 0; i < nums.size(); ++i)
    xref[static_cast<size_t>(nums[i])] = {nums[i], 2, num, static_cast<int>(i)};
  xref[static_cast<size_t>(num)] = {num, 1, out.offset(), 0};
  out.put(objectStreamText(ctx, num, nums, bodies));
}

} // namespace

void writeCompact(fz_context* ctx, pdf_document* pdf, int fd, const HeldAnnotsTable& held)
{
  int len = 0;
  muTry(ctx, [&](fz_context* c) { len = pdf_xref_len(c, pdf); });
  const std::vector<char> mark = reachable(ctx, pdf, len, held);
  PdfOut out(fd, 0);
  // Object streams and cross-reference streams need PDF 1.5, so 14 is raised to 15, while 17 stays
  // and gives 1.7.
  const int version = std::max(pdf_version(ctx, pdf), 15);
  out.put("%PDF-" + std::to_string(version / 10) + "." + std::to_string(version % 10) +
          "\n%\xE2\xE3\xCF\xD3\n");

  std::vector<XrefRow> xref(static_cast<size_t>(len));
  for (int i = 0; i < len; ++i)
    xref[static_cast<size_t>(i)].num = i;
  xref[0].field3 = 65535;
  std::vector<std::pair<int, int>> heldNums; // with their generations
  std::vector<int> packNums;
  std::vector<std::string> packBodies;
  int next = len;
  // Object streams are numbered from len up, clear of the document's own numbers. With len 1000
  // and 450 objects to pack, 1000 and 1001 take 200 each and 1002 the last 50. The row is pushed
  // first because writeObjectStream assigns to it by index.
  auto flushPack = [&] {
    if (packNums.empty())
      return;
    xref.push_back({next, 0, 0, 0});
    writeObjectStream(ctx, out, next, packNums, packBodies, xref);
    ++next;
    packNums.clear();
    packBodies.clear();
  };
  for (int num = 1; num < len; ++num) {
    if (!mark[static_cast<size_t>(num)])
      continue;
    const LoadedObject loaded(ctx, pdf, num);
    pdf_obj* obj = loaded.get();
    int gen = 0;
    int kind = 0; // 1 a stream, 2 another object
    if (!obj ||
        muCatch(ctx,
                [&](fz_context* c) {
                  if (pdf_is_null(c, obj))
                    return;
                  pdf_xref_entry* e = pdf_get_xref_entry_no_null(c, pdf, num);
                  // For an 'o' entry MuPDF keeps the index within the object stream in gen, so the
                  // generation is 0.
                  gen = e && e->type != 'o' ? e->gen : 0;
                  kind = pdf_obj_num_is_stream(c, pdf, num) ? 1 : 2;
                }) != 0 ||
        kind == 0)
      continue;
    if (kind == 1) {
      const int64_t at = out.offset();
      if (writeStreamObject(ctx, pdf, out, num, gen, obj))
        xref[static_cast<size_t>(num)] = {num, 1, at, gen};
    } else if (held.find(ctx, pdf, num)) {
      // A type 2 row has no field for a generation, so the next case keeps objects with a nonzero
      // one out of the packs.
      heldNums.push_back({num, gen});
    } else if (gen != 0) {
      xref[static_cast<size_t>(num)] = {num, 1, out.offset(), gen};
      writePlainObject(ctx, out, num, gen, obj);
    } else {
      packNums.push_back(num);
      packBodies.push_back(printedObject(ctx, obj));
      if (static_cast<int>(packNums.size()) == kPerObjectStream)
        flushPack();
    }
  }
  flushPack();
  // Arrays copied from the file, not packed into memory; after the other
  // objects, for readers parse the first object of a file whole to see
  // whether it is linearized.
  for (const auto& [num, gen] : heldNums) {
    const LoadedObject loaded(ctx, pdf, num);
    xref[static_cast<size_t>(num)] = {num, 1, out.offset(), gen};
    // heldNums has only numbers that find matched in the loop above, hence the dereference without
    // a test.
    held.write(ctx, out, num, gen, loaded.get(), *held.find(ctx, pdf, num));
  }

  pdf_obj* trailer = pdf_trailer(ctx, pdf);
  std::string entries = "/Root " + printedObject(ctx, pdf_dict_get(ctx, trailer, PDF_NAME(Root)));
  pdf_obj* info = pdf_dict_get(ctx, trailer, PDF_NAME(Info));
  const int infoNum = pdf_to_num(ctx, info);
  // An indirect /Info may have been skipped above, for instance when examining it raised; its row
  // then has no type, and the entry is left out instead of pointing at nothing.
  if (pdf_is_dict(ctx, info) &&
      (!pdf_is_indirect(ctx, info) || (infoNum > 0 && infoNum < len && xref[size_t(infoNum)].type)))
    entries += "/Info " + printedObject(ctx, info);
  entries += identifierEntry(ctx, pdf, out.offset());
  writeXrefStream(ctx, out, std::move(xref), next, entries);
}

} // namespace folvane::dd
