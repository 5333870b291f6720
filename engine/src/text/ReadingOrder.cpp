#include "text/ReadingOrder.h"

#include <algorithm>
#include <cmath>

namespace folvane::text {
namespace {

// Lines in a frame turned so that the main text direction runs along +x and
// lines follow each other along +y.
struct Box {
  float x0, y0, x1, y1;
};

// Groups bigger than this sort by position only: cutting is quadratic at worst.
constexpr size_t kMaxCutGroup = 4000;
// Gaps within this share of the widest one are cut in the same pass.
constexpr float kSameGap = 0.8f;
constexpr float kMinGap = 0.01f;

Point mainDirection(const std::vector<TextLine>& lines)
{
  float x = 0, y = 0;
  for (const auto& l : lines) {
    x += l.dir.x * static_cast<float>(l.chars.size());
    y += l.dir.y * static_cast<float>(l.chars.size());
  }
  const float len = std::hypot(x, y);
  if (!(len > 0))
    return {1, 0};
  return {x / len, y / len};
}

Box boxOf(const TextLine& line, Point d)
{
  Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const auto& ch : line.chars) {
    for (Point p : {ch.ul, ch.ur, ch.ll, ch.lr}) {
      const float u = d.x * p.x + d.y * p.y;
      const float v = -d.y * p.x + d.x * p.y;
      b.x0 = std::min(b.x0, u);
      b.x1 = std::max(b.x1, u);
      b.y0 = std::min(b.y0, v);
      b.y1 = std::max(b.y1, v);
    }
  }
  if (!std::isfinite(b.x0) || !std::isfinite(b.y0) || !std::isfinite(b.x1) || !std::isfinite(b.y1))
    b = {0, 0, 0, 0};
  return b;
}

float lo(const Box& b, bool across)
{
  return across ? b.y0 : b.x0;
}
float hi(const Box& b, bool across)
{
  return across ? b.y1 : b.x1;
}

// The widest gap between the projections of the group on one axis.
float widestGap(std::vector<size_t>& group, const std::vector<Box>& boxes, bool across)
{
  std::sort(group.begin(), group.end(),
            [&](size_t a, size_t b) { return lo(boxes[a], across) < lo(boxes[b], across); });
  float best = 0;
  float end = hi(boxes[group[0]], across);
  for (size_t i = 1; i < group.size(); ++i) {
    const Box& b = boxes[group[i]];
    best = std::max(best, lo(b, across) - end);
    end = std::max(end, hi(b, across));
  }
  return best;
}

// Splits the group (sorted on the axis) at every gap of at least minGap.
std::vector<std::vector<size_t>> split(const std::vector<size_t>& group,
                                       const std::vector<Box>& boxes, bool across, float minGap)
{
  std::vector<std::vector<size_t>> pieces(1);
  float end = hi(boxes[group[0]], across);
  pieces.back().push_back(group[0]);
  for (size_t i = 1; i < group.size(); ++i) {
    const Box& b = boxes[group[i]];
    if (lo(b, across) - end >= minGap)
      pieces.emplace_back();
    pieces.back().push_back(group[i]);
    end = std::max(end, hi(b, across));
  }
  return pieces;
}

} // namespace

std::vector<size_t> readingOrder(const std::vector<TextLine>& lines)
{
  std::vector<size_t> out;
  if (lines.empty())
    return out;
  const Point d = mainDirection(lines);
  std::vector<Box> boxes;
  boxes.reserve(lines.size());
  for (const auto& l : lines)
    boxes.push_back(boxOf(l, d));

  std::vector<size_t> all(lines.size());
  for (size_t i = 0; i < all.size(); ++i)
    all[i] = i;
  // An explicit stack: a page may hold many thousands of lines.
  std::vector<std::vector<size_t>> work;
  work.push_back(std::move(all));
  while (!work.empty()) {
    std::vector<size_t> group = std::move(work.back());
    work.pop_back();
    float acrossGap = 0, downGap = 0;
    if (group.size() > 1 && group.size() <= kMaxCutGroup) {
      downGap = widestGap(group, boxes, false);
      acrossGap = widestGap(group, boxes, true);
    }
    const bool across = acrossGap >= downGap;
    const float gap = across ? acrossGap : downGap;
    if (gap < kMinGap) {
      std::sort(group.begin(), group.end(), [&](size_t a, size_t b) {
        if (boxes[a].y0 != boxes[b].y0)
          return boxes[a].y0 < boxes[b].y0;
        return boxes[a].x0 < boxes[b].x0;
      });
      out.insert(out.end(), group.begin(), group.end());
      continue;
    }
    if (!across)
      widestGap(group, boxes, false); // sort along the axis being cut
    auto pieces = split(group, boxes, across, gap * kSameGap);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
      work.push_back(std::move(*it));
  }
  return out;
}

} // namespace folvane::text
