/*
 * Packs three tables one after another into a single string: page offsets, shared objects and,
 * when given, the outline. A pass over the pages first finds the least and greatest of each
 * figure, so that a row holds just its distance from the least, in as many bits as the widest
 * distance needs. Columns are padded to whole bytes, which lets the starts of the later tables be
 * given as byte positions. A false return may leave the result partly filled.
 */
#include "dd/HintTables.h"

#include <algorithm>
#include <limits>

namespace folvane::dd {
namespace {

// Bits written high bit first; rows start on a byte boundary.
class BitWriter {
public:
  // Holds a reference, so the string must outlive the writer. Its size counts finished bytes alone
  // and is a true position only after align().
  explicit BitWriter(std::string& out) : out_(out) {}
  // put(5, 3) appends the bits 1, 0, 1. With bits at 0 nothing is appended, so a column whose
  // values are all equal takes no room.
  void put(uint64_t value, int bits)
  {
    for (int b = bits - 1; b >= 0; --b) {
      acc_ = static_cast<unsigned char>((acc_ << 1) | ((value >> b) & 1));
      if (++used_ == 8)
        emit();
    }
  }
  void align()
  {
    if (used_ == 0)
      return;
    // Pending bits move to the high end and zeros fill the rest: 101 becomes 10100000.
    acc_ = static_cast<unsigned char>(acc_ << (8 - used_));
    emit();
  }

private:
  void emit()
  {
    out_ += static_cast<char>(acc_);
    acc_ = 0;
    used_ = 0;
  }
  std::string& out_;
  unsigned char acc_ = 0;
  int used_ = 0;
};

// Width needed to hold value: 0 gives 0, 5 gives 3, 8 gives 4.
int bitsFor(int64_t value)
{
  int n = 0;
  while (value > 0) {
    ++n;
    value >>= 1;
  }
  return n;
}

bool fits32(int64_t v)
{
  return v >= 0 && v <= std::numeric_limits<uint32_t>::max();
}

} // namespace

bool packHints(const std::vector<PageHint>& pages, int64_t firstPageOffset,
               const SharedTable& shared, const OutlineHint* outline, PackedHints* out)
{
  // The least and greatest values start from pages[0], so an empty list has to be refused first.
  if (pages.empty() || !fits32(firstPageOffset) || !fits32(shared.firstOffset))
    return false;
  int minObjects = pages[0].objects, maxObjects = minObjects;
  int64_t minLength = pages[0].length, maxLength = minLength;
  size_t maxShared = 0;
  int maxIdentifier = 0;
  for (const PageHint& p : pages) {
    minObjects = std::min(minObjects, p.objects);
    maxObjects = std::max(maxObjects, p.objects);
    minLength = std::min(minLength, p.length);
    maxLength = std::max(maxLength, p.length);
    maxShared = std::max(maxShared, p.shared.size());
    for (const int s : p.shared)
      maxIdentifier = std::max(maxIdentifier, s);
  }
  if (!fits32(maxLength))
    return false;
  // With pages of 3 to 10 objects the span is 7, so 3 bits are enough: 3 is stored as 0 and 10 as
  // 7.
  const int objectBits = bitsFor(maxObjects - minObjects);
  const int lengthBits = bitsFor(maxLength - minLength);
  const int countBits = bitsFor(static_cast<int64_t>(maxShared));
  const int identifierBits = bitsFor(maxIdentifier);

  std::string& bytes = out->bytes;
  bytes.clear();
  BitWriter w(bytes);
  w.put(static_cast<uint64_t>(minObjects), 32);
  w.put(static_cast<uint64_t>(firstPageOffset), 32);
  w.put(static_cast<uint64_t>(objectBits), 16);
  w.put(static_cast<uint64_t>(minLength), 32);
  w.put(static_cast<uint64_t>(lengthBits), 16);
  w.put(0, 32); // content offsets: not given
  w.put(0, 16);
  w.put(static_cast<uint64_t>(minLength), 32); // content lengths: the page lengths
  w.put(static_cast<uint64_t>(lengthBits), 16);
  w.put(static_cast<uint64_t>(countBits), 16);
  w.put(static_cast<uint64_t>(identifierBits), 16);
  w.put(0, 16); // no numerators
  w.put(4, 16);
  for (const PageHint& p : pages)
    w.put(static_cast<uint64_t>(p.objects - minObjects), objectBits);
  w.align();
  for (const PageHint& p : pages)
    w.put(static_cast<uint64_t>(p.length - minLength), lengthBits);
  w.align();
  for (const PageHint& p : pages)
    w.put(p.shared.size(), countBits);
  w.align();
  for (const PageHint& p : pages)
    for (const int s : p.shared)
      w.put(static_cast<uint64_t>(s), identifierBits);
  w.align();
  // The length column a second time, since the header gave content lengths the same least value
  // and width.
  for (const PageHint& p : pages)
    w.put(static_cast<uint64_t>(p.length - minLength), lengthBits);
  w.align();

  // The writer has just been aligned, so the size is exactly where the next table begins.
  out->sharedAt = bytes.size();
  int64_t minGroup = 0, maxGroup = 0;
  if (!shared.lengths.empty()) {
    minGroup = *std::min_element(shared.lengths.begin(), shared.lengths.end());
    maxGroup = *std::max_element(shared.lengths.begin(), shared.lengths.end());
  }
  if (!fits32(maxGroup))
    return false;
  const int groupBits = bitsFor(maxGroup - minGroup);
  w.put(static_cast<uint64_t>(shared.firstObject), 32);
  w.put(static_cast<uint64_t>(shared.firstOffset), 32);
  w.put(static_cast<uint64_t>(shared.firstPageEntries), 32);
  w.put(shared.lengths.size(), 32);
  w.put(0, 16); // one object per group
  w.put(static_cast<uint64_t>(minGroup), 32);
  w.put(static_cast<uint64_t>(groupBits), 16);
  for (const int64_t len : shared.lengths)
    w.put(static_cast<uint64_t>(len - minGroup), groupBits);
  w.align();
  for (size_t i = 0; i < shared.lengths.size(); ++i)
    w.put(0, 1); // no signatures
  w.align();

  // Zero can stand for no outline, because the page table always fills the first bytes.
  out->outlineAt = 0;
  if (outline) {
    if (!fits32(outline->firstOffset) || !fits32(outline->length))
      return false;
    out->outlineAt = bytes.size();
    w.put(static_cast<uint64_t>(outline->firstObject), 32);
    w.put(static_cast<uint64_t>(outline->firstOffset), 32);
    w.put(static_cast<uint64_t>(outline->objects), 32);
    w.put(static_cast<uint64_t>(outline->length), 32);
  }
  return true;
}

} // namespace folvane::dd
