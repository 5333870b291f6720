// What a page view keeps of its pages' annotations: the grid its hit
// rectangles are filed in finds, in hit order, exactly the rectangles
// that hold a point; a kept page answers only under the counts it was
// read at.
#include "DVAPI/DVPageAnnotCache.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

bool holds(const DVRect& r, int32_t x, int32_t y)
{
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

std::vector<DVRect> manySmall()
{
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> at(-300, 900), size(0, 40);
  std::vector<DVRect> rects;
  for (int i = 0; i < 1500; ++i) {
    const int32_t x = at(random), y = at(random);
    rects.push_back({x, y, x + size(random), y + size(random)});
  }
  return rects;
}

TEST(PageAnnotCache, TheGridFindsExactlyTheRectanglesHoldingEachPointInOrder)
{
  const std::vector<std::vector<DVRect>> cases = {
      // Shared edges, one over all, one pixel, an empty one, a thin one.
      {{0, 0, 10, 10},
       {10, 10, 20, 20},
       {-50, -50, 200, 200},
       {5, 30, 5, 30},
       {40, 40, 30, 30},
       {100, 0, 120, 190},
       {150, 150, 150, 150}},
      manySmall(),
      {{40, 40, 30, 30}},
      {},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    DVCachedPage page;
    page.setRects(cases[c], _t_DURealMatrix{});
    int wrong = 0;
    for (int32_t y = -320; y <= 960; y += 3)
      for (int32_t x = -320; x <= 960; x += 3) {
        std::vector<uint32_t> expected, found;
        for (uint32_t i = 0; i < cases[c].size(); ++i)
          if (holds(cases[c][i], x, y))
            expected.push_back(i);
        for (uint32_t i : page.candidatesAt(x, y))
          if (holds(cases[c][i], x, y))
            found.push_back(i);
        wrong += found != expected;
      }
    EXPECT_EQ(wrong, 0) << "case " << c;
  }
}

TEST(PageAnnotCache, AKeptPageAnswersOnlyUnderItsCountsUntilCleared)
{
  DVPageAnnotCache cache;
  auto page = [](int32_t number, uint64_t edits, uint64_t handlers) {
    auto p = std::make_shared<DVCachedPage>();
    p->page = number;
    p->edits = edits;
    p->handlers = handlers;
    return p;
  };
  const auto first = page(0, 5, 1);
  cache.keep(first);
  cache.keep(page(1, 5, 1));
  EXPECT_EQ(cache.find(0, 5, 1), first);
  EXPECT_EQ(cache.find(0, 6, 1), nullptr) << "the document was written";
  EXPECT_EQ(cache.find(0, 5, 2), nullptr) << "a handler came";
  EXPECT_EQ(cache.find(2, 5, 1), nullptr);

  const auto again = page(0, 6, 1);
  cache.keep(again);
  EXPECT_EQ(cache.find(0, 6, 1), again);
  EXPECT_EQ(cache.find(0, 5, 1), nullptr) << "the older reading went";
  // Many pages: the oldest go, the newest stay.
  for (int32_t p = 10; p < 60; ++p)
    cache.keep(page(p, 6, 1));
  EXPECT_EQ(cache.find(0, 6, 1), nullptr);
  EXPECT_NE(cache.find(59, 6, 1), nullptr);
  cache.clear();
  EXPECT_EQ(cache.find(59, 6, 1), nullptr);
}

} // namespace
