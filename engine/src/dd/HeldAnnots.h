// Pages whose /Annots array is too long to read: MuPDF builds every entry
// into objects (some 400 bytes each for a small direct dictionary), so a
// million of them cost more memory than the whole program may use. Such a
// page, stored plainly in the file, is read from its bytes without the
// array; the array stays in the file and the savers write it back.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct fz_context;
struct pdf_document;
struct pdf_obj;

namespace folvane::dd {

class PdfOut;

// One page's array left in the file.
struct HeldAnnots {
  int gen = 0;
  int64_t start = 0;         // the array's inside in the file, after '['
  int64_t end = 0;           // up to ']'
  int count = 0;             // its entries
  std::vector<int> refs;     // objects its entries refer to (at any depth)
  pdf_obj* placed = nullptr; // the dictionary read without the array (kept)
};

class HeldAnnotsTable {
public:
  HeldAnnotsTable() = default;
  HeldAnnotsTable(HeldAnnotsTable&& other) noexcept;
  HeldAnnotsTable& operator=(HeldAnnotsTable&& other) noexcept;
  HeldAnnotsTable(const HeldAnnotsTable&) = delete;
  HeldAnnotsTable& operator=(const HeldAnnotsTable&) = delete;
  ~HeldAnnotsTable();

  // Before anything reads the pages of pdf, just opened from the file fd:
  // every dictionary stored plainly whose /Annots array has more than
  // DD_PAGE_ANNOTS_MAX entries is put in pdf's cross-reference table
  // without it. Encrypted documents are left alone. Never throws.
  void holdAside(fz_context* ctx, pdf_document* pdf, int fd);

  // The held array of object num while pdf still holds the dictionary read
  // without it (edited or not); null otherwise.
  const HeldAnnots* find(fz_context* ctx, pdf_document* pdf, int num) const;
  bool empty() const { return held_.empty(); }

  // Object num as "num gen obj ... endobj": the dictionary as it is now,
  // with the held array's bytes copied from the file, and any entries
  // added to it since after them. Raises.
  void write(fz_context* ctx, PdfOut& out, int num, int gen, pdf_obj* dict,
             const HeldAnnots& held) const;

  // Puts every held array back into its dictionary, read in full (for
  // writers that are not ours); the table is empty after. Raises.
  void restore(fz_context* ctx, pdf_document* pdf);

  // Empties the table, giving back what it holds of pdf's objects.
  void clear(fz_context* ctx);

private:
  // Whether pdf still holds held's dictionary as object num.
  static bool find(fz_context* ctx, pdf_document* pdf, int num, const HeldAnnots& held);

  std::unordered_map<int, HeldAnnots> held_;
  int fd_ = -1; // the document's file, borrowed
};

} // namespace folvane::dd
