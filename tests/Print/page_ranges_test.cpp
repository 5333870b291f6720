/*
 * Checks how typed page ranges become the list of pages to print, and how they are written back as
 * text. ParseRanges turns one-based text into zero-based first and last pairs, and
 * UpdatePagesToPrint expands the pairs and applies the subset and reverse settings. FormatRanges
 * goes the other way, from pairs to text. Descending pairs and repeated pages keep their typed
 * order unless reverse is set.
 */
#include "Print/PrintInfo.h"
#include "Print/PrintRanges.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;
using Pages = std::vector<int32_t>;

Pairs pairsOf(const std::vector<_t_PageRange>& ranges)
{
  Pairs out;
  for (const auto& r : ranges)
    out.emplace_back(r.first, r.last);
  return out;
}

Pages pagesOf(const PrintInfo& info)
{
  Pages pages;
  PrintDataUtil::UpdatePagesToPrint(pages, info);
  return pages;
}

PrintInfo customRanges(const char* text, int32_t pageCount)
{
  PrintInfo info;
  info.pageCount = pageCount;
  info.rangeType = PrintInfo::kCustomRanges;
  EXPECT_TRUE(PrintDataUtil::ParseRanges(text, info.ranges, pageCount)) << text;
  return info;
}

TEST(PageRangesTest, RangeTextParsesToZeroBasedPairsInTheOrderTyped)
{
  // The pair 5-3 stays descending and is walked downwards. In 1-3,2 page two is printed twice, and
  // in 1-2-3 the third number has no effect.
  const struct {
    const char* text;
    Pairs pairs;
    Pages pages; // on a 10-page document
  } cases[] = {
      {"1-3,5", {{0, 2}, {4, 4}}, {0, 1, 2, 4}},
      {"5-3", {{4, 2}}, {4, 3, 2}},
      {"3,1", {{2, 2}, {0, 0}}, {2, 0}},
      {"1-3,2", {{0, 2}, {1, 1}}, {0, 1, 2, 1}},
      {"1-2-3", {{0, 1}}, {0, 1}},
      {"10", {{9, 9}}, {9}},
  };
  for (const auto& c : cases) {
    const PrintInfo info = customRanges(c.text, 10);
    EXPECT_EQ(pairsOf(info.ranges), c.pairs) << c.text;
    EXPECT_EQ(pagesOf(info), c.pages) << c.text;
  }
}

TEST(PageRangesTest, MalformedTextOrPagesOutsideTheDocumentFail)
{
  // Spaces, foreign separators, empty items, open-ended ranges, page zero and pages past ten each
  // make the whole text fail, even when another part of it is valid, as in 2-11.
  for (const char* text : {"1, 2", " 1", "1;2", ",1", "1,", "1,,2", "", "0", "0-3", "-5", "5-", "-",
                           "11", "2-11", "99999999999", "1-99999999999"}) {
    std::vector<_t_PageRange> ranges;
    EXPECT_FALSE(PrintDataUtil::ParseRanges(text, ranges, 10)) << '"' << text << '"';
  }
}

TEST(PageRangesTest, WithoutALimitAHugeNumberSaturatesInsteadOfWrapping)
{
  std::vector<_t_PageRange> ranges;
  // A limit of -1 switches off the page check. The number is held at 2147483647, the largest
  // 32-bit value, and becomes 2147483646 when made zero-based.
  ASSERT_TRUE(PrintDataUtil::ParseRanges("99999999999", ranges, -1));
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].first, 2147483646);
  // Such a range selects none of a document's pages.
  PrintInfo info;
  info.pageCount = 10;
  info.rangeType = PrintInfo::kCustomRanges;
  info.ranges = ranges;
  EXPECT_TRUE(pagesOf(info).empty());
}

TEST(PageRangesTest, FormattingWritesOneBasedItemsAndKeepsDescendingPairs)
{
  const struct {
    std::vector<_t_PageRange> ranges;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{{0, 2}, {4, 4}}, "1-3,5"},
      {{{8, 3}}, "9-4"},
      {{{6, 6}, {0, 0}}, "7,1"},
  };
  for (const auto& c : cases) {
    // The old content shows that the text is replaced, not appended to, even for an empty list.
    std::string text = "stale";
    PrintDataUtil::FormatRanges(c.ranges, text);
    EXPECT_EQ(text, c.text);
  }
}

TEST(PageRangesTest, SubsetAndReverseShapeTheListOfAllPages)
{
  // Subset 1 keeps the odd page numbers, which are the even indexes 0, 2 and 4, and subset 2 keeps
  // the others. The current page and current view ignore both subset and reverse, and an unknown
  // range type selects nothing.
  const struct {
    int32_t rangeType;
    int32_t subset;
    bool reverse;
    Pages pages; // 5 pages, current page 3
  } cases[] = {
      {PrintInfo::kAllPages, 0, false, {0, 1, 2, 3, 4}},
      {PrintInfo::kAllPages, 1, false, {0, 2, 4}},
      {PrintInfo::kAllPages, 1, true, {4, 2, 0}},
      {PrintInfo::kAllPages, 2, false, {1, 3}},
      {PrintInfo::kAllPages, 2, true, {3, 1}},
      {PrintInfo::kAllPages, 0, true, {4, 3, 2, 1, 0}},
      {PrintInfo::kCurrentPage, 2, true, {3}},
      {PrintInfo::kCurrentView, 1, true, {3}},
      {9, 0, false, {}},
  };
  for (const auto& c : cases) {
    PrintInfo info;
    info.pageCount = 5;
    info.curPage = 3;
    info.rangeType = c.rangeType;
    info.subset = c.subset;
    info.reverse = c.reverse;
    EXPECT_EQ(pagesOf(info), c.pages) << c.rangeType << " " << c.subset << " " << c.reverse;
  }
}

TEST(PageRangesTest, CustomRangesPrintInTheOrderTypedWithSubsetAndReverse)
{
  PrintInfo info = customRanges("9-4,1", 10);
  info.subset = 2;
  // The ranges expand to 8, 7, 6, 5, 4, 3, 0, and the even page numbers among them are the indexes
  // 7, 5 and 3.
  EXPECT_EQ(pagesOf(info), (Pages{7, 5, 3}));
  info.reverse = true;
  EXPECT_EQ(pagesOf(info), (Pages{3, 5, 7}));
  // A range far past the document walks only its pages.
  info = customRanges("1", 10);
  // Set directly, because parsing against ten pages refuses an end past the document.
  info.ranges = {{0, 2147483646}};
  EXPECT_EQ(pagesOf(info).size(), 10u);
}

TEST(PageRangesTest, OnlyPagesOfTheDocumentAreSelected)
{
  PrintInfo info;
  info.pageCount = 5;
  EXPECT_TRUE(PrintDataUtil::IsPageValid(4, info));
  EXPECT_FALSE(PrintDataUtil::IsPageValid(5, info));
  EXPECT_FALSE(PrintDataUtil::IsPageValid(-1, info));
  info.rangeType = PrintInfo::kCurrentPage;
  // Index 1 is page two, an even page, so the odd subset would drop it if it were applied here.
  info.curPage = 1;
  info.subset = 1; // odd pages only, not applied to the current page
  EXPECT_FALSE(PrintDataUtil::IsPageValid(0, info));
  EXPECT_TRUE(PrintDataUtil::IsPageValid(1, info));
  EXPECT_FALSE(PrintDataUtil::IsPageValid(2, info));
  info.pageCount = 0;
  info.rangeType = PrintInfo::kAllPages;
  EXPECT_TRUE(pagesOf(info).empty());
}

} // namespace
