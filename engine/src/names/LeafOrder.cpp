/*
 * Remembers, per document, whether a leaf's key array is in order, so one scan serves later calls.
 * A caller runs begin() before asking sorted() and, once its own edit is marked, keep(); both work
 * through the edit count in edits_.
 */
#include "names/LeafOrder.h"

#include "core/Context.h"
#include "core/MuTry.h"

#include <mupdf/pdf.h>

#include <string_view>

namespace folvane::names {

namespace {

// One pass: every key a string, none after the next.
bool inOrder(fz_context* c, pdf_obj* names)
{
  const int n = pdf_array_len(c, names);
  std::string_view prev;
  for (int i = 0; i + 1 < n; i += 2) {
    pdf_obj* k = pdf_array_get(c, names, i);
    if (!pdf_is_string(c, k))
      return false;
    const std::string_view key(pdf_to_str_buf(c, k), pdf_to_str_len(c, k));
    // Equal neighbours pass. With keys a, c, b the third compares below c, so the leaf counts as
    // unsorted.
    if (i > 0 && key < prev)
      return false;
    prev = key;
  }
  return true;
}

} // namespace

LeafOrder::~LeafOrder()
{
  forget();
}

void LeafOrder::begin()
{
  if (doc_.edits != edits_)
    forget();
}

void LeafOrder::keep()
{
  // Taking over the new count stops the next begin() from dropping answers that the edit left
  // true.
  edits_ = doc_.edits;
}

bool LeafOrder::sorted(fz_context* ctx, pdf_obj* names)
{
  const auto it = known_.find(names);
  if (it != known_.end())
    return it->second;
  bool yes = false;
  core::muTry(ctx, [&](fz_context* c) {
    yes = inOrder(c, names);
    pdf_keep_obj(c, names);
  });
  known_.emplace(names, yes);
  return yes;
}

void LeafOrder::forget()
{
  if (fz_context* ctx = core::threadContextOrNull())
    for (const auto& [names, yes] : known_)
      pdf_drop_obj(ctx, names);
  known_.clear();
  edits_ = doc_.edits;
}

LeafOrder& leafOrder(_t_DDDocRec& doc)
{
  return dd::cacheOf<LeafOrder>(doc, dd::CacheTag::NameTreeLeaves);
}

} // namespace folvane::names
