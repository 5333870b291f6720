/*
 * Keeps a range of tree positions on the same elements while others are inserted, removed or
 * moved. OVOperAdjustRange asks levelOf whether the change concerns the range, requires the paths
 * to agree above the change, and lets applyChange recompute one path entry and, for a span, the
 * length.
 */
#include "ProductPrivate/OVOperPos.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

bool oneOf(uint16_t kind, std::initializer_list<uint16_t> kinds)
{
  for (uint16_t k : kinds) {
    if (k == kind)
      return true;
  }
  return false;
}

// The path level of the range that a change of kind changeKind concerns;
// false when it concerns none. Containers are one or two levels up.
bool levelOf(uint16_t changeKind, const _t_OVOperPos& pos, int32_t* level)
{
  const uint16_t kind = pos.kind;
  if ((changeKind == kind && kind != 0) || (changeKind == 6 && oneOf(kind, {8, 9, 12, 13})) ||
      (changeKind == 2 && oneOf(kind, {3, 4, 6, 7, 8, 9, 12, 13, 15}))) {
    *level = pos.depth - 1;
    return true;
  }
  if (changeKind == 3 && oneOf(kind, {4, 5, 15})) {
    *level = pos.depth - 2;
    return true;
  }
  return false;
}

// p and e move together; e is only read for spans.
void applyChange(int16_t type, int32_t g, int32_t a, bool span, int32_t& p, int32_t& e)
{
  switch (type) {
  // Inserting 2 at 5 turns a span from 3 to 7 into 3 to 9, so its length grows from 4 to 6.
  case kOVOperInsert:
    if (p >= g)
      p += a;
    if (e >= g)
      e += a;
    break;
  case kOVOperRemove: {
    const int32_t end = g + a;
    if (!span) {
      if (p >= g && p < end)
        p = kOVOperRemovedMark;
      else if (p >= end)
        p -= a;
      break;
    }
    // Removing 4 from index 5 cuts a span from 3 to 7 down to 3 to 5. A span removed whole
    // collapses to length 0 at g and gets no mark.
    p = (p >= g && p < end) ? g : (p >= end ? p - a : p);
    e = e < g ? e : (e < end ? g : e - a);
    break;
  }
  case kOVOperMove:
    if (!span) {
      // Moving element 2 by 3 puts it at 5, and elements 3 to 5 step back to 2 to 4.
      if (p == g)
        p = g + a;
      else if (a > 0 && p > g && p <= g + a)
        --p;
      else if (a < 0 && p >= g + a && p < g)
        ++p;
      break;
    }
    // e is one past the last element, so the span shifts only if it lies wholly among the elements
    // passed over.
    if (a > 0 && p > g && e <= g + a + 1) {
      --p;
      --e;
    } else if (a < 0 && p >= g + a && e <= g) {
      ++p;
      ++e;
    }
    break;
  default:
    break;
  }
}

} // namespace

int32_t* OVOperCopyPath(const int32_t* path, int32_t depth)
{
  if (depth <= 0 || !path)
    return nullptr;
  auto* copy = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * std::size_t(depth)));
  if (copy)
    std::memcpy(copy, path, sizeof(int32_t) * std::size_t(depth));
  return copy;
}

// An earlier path in dest is overwritten without being freed, so dest must not own one.
void YuCopyOVOperPosChange(_t_OVOperPosChange* dest, const _t_OVOperPosChange* src)
{
  if (!dest || !src)
    return;
  std::memcpy(dest, src, sizeof *dest);
  dest->pos.path = OVOperCopyPath(src->pos.path, src->pos.depth);
}

bool OVOperAdjustRange(_t_OVOperPosRange* range, const _t_OVOperPosChange& change)
{
  _t_OVOperPos& pos = range->pos;
  int32_t level = 0;
  if (!levelOf(change.pos.kind, pos, &level))
    return true;
  const int32_t n = change.pos.depth;
  const int32_t m = n - 1;
  if (n <= 0 || level < m || !change.pos.path || !pos.path)
    return true;
  for (int32_t i = 0; i < m; ++i) {
    if (change.pos.path[i] != pos.path[i])
      return true;
  }
  int32_t p = pos.path[m];
  // Going on would do arithmetic on the mark, and an insertion would overflow it.
  if (p == kOVOperRemovedMark)
    return false;
  // A change higher up moves just that ancestor's index: inserting 2 at {1,4} can turn the path
  // {1,5,0} into {1,7,0}.
  const bool ownLevel = level == m;
  // A point (no span) keeps its length: only a span's end moves with it.
  const bool span = ownLevel && range->length != 0;
  int32_t e = span ? p + range->length : p;
  applyChange(change.type, change.pos.path[m], change.amount, span, p, e);
  pos.path[m] = p;
  if (p == kOVOperRemovedMark)
    return false;
  if (span)
    range->length = e - p;
  return true;
}
