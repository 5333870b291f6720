/*
 * Keeps the page-label number tree in step with page deletions and insertions. Both entry points
 * go through rewrite, which flattens the tree into sorted ranges and hands them to a callback that
 * fills a new array with shifted starts. The tree is replaced by that array only when the callback
 * reports a change. Range starts are zero-based page indexes from before the edit, and the labels
 * stay borrowed from the old tree until the new array holds its own references.
 */
#include "dd/PageLabels.h"

#include "core/Limits.h"

#include <mupdf/pdf.h>

namespace folvane::dd {
namespace {

// One range of the number tree: its first page and label dictionary
// (borrowed from the tree).
struct Range {
  int start;
  pdf_obj* label;
};

struct Ranges {
  Range* items = nullptr;
  int len = 0;
  int cap = 0;
};

void push(fz_context* c, Ranges* r, int start, pdf_obj* label)
{
  if (r->len == r->cap) {
    r->cap = r->cap ? r->cap * 2 : 8;
    r->items = static_cast<Range*>(fz_realloc(c, r->items, r->cap * sizeof(Range)));
  }
  r->items[r->len++] = Range{start, label};
}

// Every pair of the tree, /Kids followed to a bounded depth.
void collect(fz_context* c, pdf_obj* node, Ranges* out, int depth)
{
  // A node already marked is an ancestor of itself, so a cycle ends here. Marking comes before the
  // fz_try so that this early return never clears the mark the outer call still relies on.
  if (!pdf_is_dict(c, node) || depth > core::kMaxStructureDepth || pdf_mark_obj(c, node))
    return;
  fz_try(c)
  {
    pdf_obj* nums = pdf_dict_get(c, node, PDF_NAME(Nums));
    // A trailing key without a value is ignored.
    for (int i = 0, n = pdf_array_len(c, nums); i + 1 < n; i += 2) {
      pdf_obj* key = pdf_array_get(c, nums, i);
      if (pdf_is_int(c, key) && pdf_to_int(c, key) >= 0)
        push(c, out, pdf_to_int(c, key), pdf_array_get(c, nums, i + 1));
    }
    pdf_obj* kids = pdf_dict_get(c, node, PDF_NAME(Kids));
    for (int i = 0, n = pdf_array_len(c, kids); i < n; ++i)
      collect(c, pdf_array_get(c, kids, i), out, depth + 1);
  }
  fz_always(c) pdf_unmark_obj(c, node);
  fz_catch(c) fz_rethrow(c);
}

// Ascending by first page; of equal starts the first read wins.
void sortRanges(Ranges* r)
{
  for (int i = 1; i < r->len; ++i) {
    const Range v = r->items[i];
    int j = i;
    // The strict comparison keeps equal starts in reading order, which the pass below needs: 5a,
    // 0b, 5c sorts to 0b, 5a, 5c and ends as 0b, 5a.
    for (; j > 0 && r->items[j - 1].start > v.start; --j)
      r->items[j] = r->items[j - 1];
    r->items[j] = v;
  }
  int kept = 0;
  for (int i = 0; i < r->len; ++i)
    if (kept == 0 || r->items[kept - 1].start != r->items[i].start)
      r->items[kept++] = r->items[i];
  r->len = kept;
}

pdf_obj* labelsRoot(fz_context* c, pdf_document* doc)
{
  pdf_obj* root = pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root));
  return pdf_dict_gets(c, root, "PageLabels");
}

// Runs edit(ranges, nums) over the document's ranges and, when it answers
// true, writes nums as the one flat /Nums array of the tree.
template <class Edit> void rewrite(fz_context* c, pdf_document* doc, Edit&& edit)
{
  pdf_obj* tree = labelsRoot(c, doc);
  if (!pdf_is_dict(c, tree))
    return;
  Ranges ranges;
  pdf_obj* nums = nullptr;
  fz_var(nums);
  fz_try(c)
  {
    collect(c, tree, &ranges, 0);
    sortRanges(&ranges);
    // Room for a key and a label per range, plus the extra pair an insertion at the front can add.
    nums = pdf_new_array(c, doc, ranges.len * 2 + 2);
    if (edit(c, ranges, nums)) {
      pdf_obj* root = pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root));
      pdf_obj* fresh = pdf_new_dict(c, doc, 1);
      // Replacing the entry may free the old tree and the borrowed labels with it, so edit must
      // have finished by now.
      pdf_dict_puts_drop(c, root, "PageLabels", fresh);
      pdf_dict_put(c, fresh, PDF_NAME(Nums), nums);
    }
  }
  fz_always(c)
  {
    pdf_drop_obj(c, nums);
    fz_free(c, ranges.items);
  }
  fz_catch(c) fz_rethrow(c);
}

// A copy of label whose numbering starts `skipped` later.
pdf_obj* continued(fz_context* c, pdf_document* doc, pdf_obj* label, int skipped)
{
  pdf_obj* copy = pdf_is_dict(c, label) ? pdf_copy_dict(c, label) : pdf_new_dict(c, doc, 1);
  fz_try(c)
  {
    pdf_obj* st = pdf_dict_gets(c, copy, "St");
    // A missing, non-integer or non-positive start counts as 1.
    const int from = pdf_is_int(c, st) && pdf_to_int(c, st) > 0 ? pdf_to_int(c, st) : 1;
    pdf_dict_puts_drop(c, copy, "St", pdf_new_int(c, from + skipped));
  }
  fz_catch(c)
  {
    pdf_drop_obj(c, copy);
    fz_rethrow(c);
  }
  return copy;
}

} // namespace

void labelsAfterDelete(fz_context* c, pdf_document* doc, int first, int last, int pageCount)
{
  const int gone = last - first + 1;
  rewrite(c, doc, [&](fz_context* cc, const Ranges& r, pdf_obj* nums) {
    bool changed = false;
    for (int i = 0; i < r.len; ++i) {
      const Range& range = r.items[i];
      // Last page of the range in the old numbering, so pageCount must be the count before the
      // deletion.
      const int end = i + 1 < r.len ? r.items[i + 1].start - 1 : pageCount - 1;
      if (range.start < first) {
        pdf_array_push_int(cc, nums, range.start);
        pdf_array_push(cc, nums, range.label);
      } else if (range.start > last) {
        pdf_array_push_int(cc, nums, range.start - gone);
        pdf_array_push(cc, nums, range.label);
        changed = true;
      } else if (end > last) {
        // Deleting 2..5 from a range covering 4..9 puts old page 6 at index 2; two labels are
        // skipped, so numbering from 1 resumes at 3.
        pdf_array_push_int(cc, nums, first);
        pdf_array_push_drop(cc, nums, continued(cc, doc, range.label, last + 1 - range.start));
        changed = true;
      } else {
        changed = true; // every page of the range went
      }
    }
    return changed;
  });
}

void labelsAfterInsert(fz_context* c, pdf_document* doc, int at, int count)
{
  rewrite(c, doc, [&](fz_context* cc, const Ranges& r, pdf_obj* nums) {
    bool changed = false;
    for (int i = 0; i < r.len; ++i) {
      const Range& range = r.items[i];
      if (range.start == 0 && at == 0) {
        pdf_obj* plain = pdf_new_dict(cc, doc, 1);
        pdf_array_push_int(cc, nums, 0);
        // The array takes ownership first, so a failure in the next call cannot leak the
        // dictionary.
        pdf_array_push_drop(cc, nums, plain);
        pdf_dict_put(cc, plain, PDF_NAME(S), PDF_NAME(D));
      }
      // With ranges at 0 and 3, inserting two pages at 3 gives 0 and 5.
      if (range.start >= at) {
        pdf_array_push_int(cc, nums, range.start + count);
        changed = true;
      } else {
        pdf_array_push_int(cc, nums, range.start);
      }
      pdf_array_push(cc, nums, range.label);
    }
    return changed;
  });
}

} // namespace folvane::dd
