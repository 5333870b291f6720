// Name-tree leaves whose /Names keys are known to run in order, so that
// lookups and inserts bisect them; other leaves are scanned. A leaf is
// checked once and the answer held (with a reference, so the array cannot
// be replaced by another at the same address) while the document sees no
// write but the name-tree edits that keep it.
#pragma once

#include "dd/DocRecord.h"

#include <cstdint>
#include <unordered_map>

struct fz_context;
struct pdf_obj;

namespace folvane::names {

class LeafOrder final : public dd::DocCache {
public:
  explicit LeafOrder(_t_DDDocRec& doc) : doc_(doc) {}
  ~LeafOrder() override;
  LeafOrder(const LeafOrder&) = delete;
  LeafOrder& operator=(const LeafOrder&) = delete;
  void pageChanged(int) override {}
  void documentChanged() override { forget(); }

  // Drops what is known when another write came in between.
  void begin();
  // After a name-tree edit (call once it is marked on the document): an
  // insert at its place or a removal keeps a sorted leaf sorted.
  void keep();
  // Whether the keys of names (a leaf's /Names) are strings in order.
  bool sorted(fz_context* ctx, pdf_obj* names);

private:
  void forget();

  _t_DDDocRec& doc_;
  uint64_t edits_ = 0;
  std::unordered_map<pdf_obj*, bool> known_; // kept arrays
};

// The memo of a document (made on first use).
LeafOrder& leafOrder(_t_DDDocRec& doc);

} // namespace folvane::names
