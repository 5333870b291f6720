// Text selections (DDTextSelect*, DDWordCreateTextSelect).
#include "text/TextSelect.h"

#include "core/MuTry.h"
#include "dd/DocRecord.h"
#include "du/FixedMath.h"
#include "text/PageRef.h"
#include "text/WordListCache.h"

#include <folvane/dd.h>
#include <folvane/diagnostics.h>
#include <folvane/errors.h>

#include <mupdf/pdf.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Only a null handle is caught here, so callers must pass a selection that DDTextSelectDestroy has
// not yet taken.
_t_DDTextSelectRec& checkedSelect(DDTextSelect s)
{
  if (!s)
    DURaise(DU_ERR_BAD_PARAMETER);
  return *s;
}

// The page's number now (pages may have moved since the selection was made).
int32_t currentPageNumber(_t_DDDocRec& doc, int pageObjNum)
{
  fz_context* ctx = folvane::core::threadContext();
  int number = -1;
  pdf_document* pdf = doc.pdf;
  // The selection remembers the page object, not its number: a page selected as number 3 and since
  // moved to 5 is found here as 5. The caller holds the document lock, since the lookup reads the
  // shared pdf.
  folvane::core::muTry(ctx, [&](fz_context* c) {
    pdf_obj* ref = nullptr;
    // Keeps ref reliable after the longjmp of a MuPDF error, so fz_always drops what was really
    // created.
    fz_var(ref);
    fz_try(c)
    {
      ref = pdf_new_indirect(c, pdf, pageObjNum, 0);
      number = pdf_lookup_page_number(c, pdf, ref);
    }
    fz_always(c) pdf_drop_obj(c, ref);
    fz_catch(c) fz_rethrow(c);
  });
  if (number < 0)
    DURaise(DU_ERR_PAGE_GONE);
  return number;
}

// Selections alive, process-wide, so callers can check who releases them.
std::atomic<int32_t> gLiveSelects{0};

// The caller owns the result and gives it back with DDTextSelectDestroy. The page is resolved
// before the allocation, so a raise there leaves nothing to free and the live count unchanged.
DDTextSelect newSelect(DDPage page, std::vector<_t_DDTextRange> ranges)
{
  _t_DDPageRec& rec = folvane::dd::checkedPage(page);
  auto* s = new _t_DDTextSelectRec;
  gLiveSelects.fetch_add(1, std::memory_order_relaxed);
  s->doc = rec.doc;
  s->pageObjNum = rec.objNum;
  s->ranges = std::move(ranges);
  return s;
}

} // namespace

extern "C" {

DDTextSelect DDTextSelectCreateRanges(DDPage page, const _t_DDTextRange* ranges, int32_t count)
{
  // A null array is accepted only with a count of zero, which makes an empty selection. The ranges
  // are not compared with the page's words here; DDTextSelectGetBoundingRect clamps them when it
  // reads them.
  if (count < 0 || (count > 0 && !ranges))
    DURaise(DU_ERR_BAD_PARAMETER);
  return newSelect(page, std::vector<_t_DDTextRange>(ranges, ranges + count));
}

DDTextSelect DDWordCreateTextSelect(DDPage page, const DDWord* words, int32_t count)
{
  const _t_DDPageRec& rec = folvane::dd::checkedPage(page);
  if (count < 0 || (count > 0 && !words))
    DURaise(DU_ERR_BAD_PARAMETER);
  std::vector<_t_DDTextRange> ranges;
  ranges.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const DDWord w = words[i];
    // A word index means something only within its own page, so one word of another document or
    // page refuses the whole call.
    if (!w || !w->list || w->list->doc != rec.doc || w->list->pageObjNum != rec.objNum)
      DURaise(DU_ERR_BAD_PARAMETER);
    // Each word gets a range of its own, and neighbours are not merged. Offsets are in bytes, so a
    // word of 5 units at index 7 becomes {7, 7, 0, 10}.
    ranges.push_back({w->index, w->index, 0, 2 * w->length});
  }
  return newSelect(page, std::move(ranges));
}

void DDTextSelectDestroy(DDTextSelect s)
{
  // Null is ignored and must not lower the count. The selection in next is not destroyed with this
  // one, so whoever walks a chain has to fetch next first.
  if (s)
    gLiveSelects.fetch_sub(1, std::memory_order_relaxed);
  delete s;
}

int32_t DDTextSelectGetLiveCount()
{
  return gLiveSelects.load(std::memory_order_relaxed);
}

int32_t DDTextSelectGetRangeCount(DDTextSelect s)
{
  return static_cast<int32_t>(checkedSelect(s).ranges.size());
}

void DDTextSelectGetRange(DDTextSelect s, int32_t i, _t_DDTextRange* r)
{
  const auto& sel = checkedSelect(s);
  if (!r || i < 0 || static_cast<size_t>(i) >= sel.ranges.size())
    DURaise(DU_ERR_BAD_PARAMETER);
  *r = sel.ranges[static_cast<size_t>(i)];
}

int32_t DDTextSelectGetPage(DDTextSelect s)
{
  const auto& sel = checkedSelect(s);
  _t_DDDocRec& doc = folvane::dd::checkedDoc(sel.doc);
  auto lock = folvane::dd::lockDoc(doc);
  return currentPageNumber(doc, sel.pageObjNum);
}

DDDoc DDTextSelectGetDoc(DDTextSelect s)
{
  return checkedSelect(s).doc;
}

DDTextSelect DDTextSelectGetNext(DDTextSelect s)
{
  return checkedSelect(s).next;
}

void DDTextSelectSetNext(DDTextSelect s, DDTextSelect next)
{
  // A plain link: no ownership passes, and neither the document of next nor a cycle is checked.
  checkedSelect(s).next = next;
}

void DDTextSelectGetBoundingRect(DDTextSelect s, _t_DUFixedRect* r)
{
  const auto& sel = checkedSelect(s);
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& doc = folvane::dd::checkedDoc(sel.doc);
  auto lock = folvane::dd::lockDoc(doc);
  std::shared_ptr<const folvane::text::WordList> list;
  {
    // The page reference ends with this scope; the shared list keeps the words alive for the loops
    // below.
    folvane::text::PageRef ref(sel.doc, currentPageNumber(doc, sel.pageObjNum));
    list = folvane::text::pageWordList(doc, ref.record(), true);
  }
  const auto count = static_cast<int64_t>(list->words.size());
  // The bounds start inside out, so a selection that covers no unit is still recognisable after
  // the loops.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const auto& range : sel.ranges) {
    // Half-open from (start, ofsStart) to (end, ofsEnd); an end past the list
    // runs to the end of the last word. Offsets count bytes, two per unit.
    const int64_t first = std::max<int64_t>(range.start, 0);
    // With 10 words, a range ending at word 12 is cut to word 9 and takes all of it, whatever
    // ofsEnd says. With no words last becomes -1 and the loop does not run.
    const bool toEnd = range.end >= count;
    const int64_t last = toEnd ? count - 1 : range.end;
    for (int64_t wi = first; wi <= last; ++wi) {
      const _t_DDWordRec& w = list->words[static_cast<size_t>(wi)];
      // For a range from word 2, offset 4, to word 4, offset 6, this takes word 2 from unit 2,
      // word 3 whole and units 0 to 2 of word 4. A negative start never equals wi, so its offset
      // is ignored.
      int64_t from = wi == range.start ? std::max<int32_t>(range.ofsStart, 0) / 2 : 0;
      int64_t to = (!toEnd && wi == range.end) ? std::max<int32_t>(range.ofsEnd, 0) / 2 : w.length;
      to = std::min<int64_t>(to, w.length);
      for (int64_t u = from; u < to; ++u) {
        const auto& q = list->units[w.firstUnit + static_cast<size_t>(u)].quad;
        for (float x : {q.tlx, q.trx, q.blx, q.brx}) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
        }
        for (float y : {q.tly, q.try_, q.bly, q.bry}) {
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      }
    }
  }
  // Nothing was covered, and infinities must not reach toFixed.
  if (x0 > x1 || y0 > y1) {
    *r = {0, 0, 0, 0};
    return;
  }
  using folvane::du::toFixed;
  *r = {toFixed(x0), toFixed(y1), toFixed(x1), toFixed(y0)};
}

} // extern "C"
