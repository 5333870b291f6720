/*
 * Turns range text into page ranges and back, and a print record into the ordered list of its
 * pages. Users type pages from 1, while ranges and page lists hold them from 0; the conversion
 * happens in parseItem and FormatRanges. A pair may descend, which means its pages print
 * backwards. UpdatePagesToPrint walks the pages the range type names and puts each through
 * IsPageValid, so the rules of selection live in one place.
 */
#include "Print/PrintRanges.h"

#include "Print/PrintInfo.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace PrintDataUtil {

namespace {

// The number of the leading digits; saturates, so that a number too large
// for 32 bits still lies above any page count.
int32_t leadingNumber(std::string_view text)
{
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      break;
    // The sum is made in 64 bits and capped at each digit, so it cannot overflow however long the
    // number is.
    value = std::min(kMax, value * 10 + (c - '0'));
  }
  return static_cast<int32_t>(value);
}

bool parseItem(std::string_view item, std::vector<_t_PageRange>& ranges, int32_t highestPage)
{
  if (item.empty())
    return false;
  int32_t start = 0;
  int32_t end = 0;
  if (const size_t dash = item.find('-'); dash != std::string_view::npos) {
    start = leadingNumber(item.substr(0, dash));
    end = leadingNumber(item.substr(dash + 1));
  } else {
    start = end = leadingNumber(item);
  }
  // Text without leading digits reads as 0, so "-5" and "3-" are refused here along with page 0.
  if (start <= 0 || end <= 0)
    return false;
  if (highestPage != -1 && (start > highestPage || end > highestPage))
    return false;
  // The order is kept: "3-1" is stored as {2, 0}.
  ranges.push_back({start - 1, end - 1});
  return true;
}

// The page is 0-based, so subset 1 takes 0, 2, 4, which the user calls 1, 3, 5. Subset 2 takes the
// others, and any other value lets all pages through.
bool passesSubset(int32_t page, int32_t subset)
{
  // Odd and even as the user counts, from 1.
  if (subset == 1)
    return page % 2 == 0;
  if (subset == 2)
    return page % 2 == 1;
  return true;
}

bool inRanges(int32_t page, const std::vector<_t_PageRange>& ranges)
{
  // A descending pair covers the same pages as an ascending one, hence the smaller and larger end.
  return std::any_of(ranges.begin(), ranges.end(), [page](const _t_PageRange& r) {
    return page >= std::min(r.first, r.last) && page <= std::max(r.first, r.last);
  });
}

} // namespace

bool ParseRanges(std::string_view text, std::vector<_t_PageRange>& ranges, int32_t highestPage)
{
  if (text.empty() || text.back() == ',')
    return false;
  if (text.find_first_not_of(s_charcterSet) != std::string_view::npos)
    return false;
  bool any = false;
  while (true) {
    const size_t comma = text.find(',');
    // Without a further comma the count is npos and substr takes all the remaining text. An empty
    // item, as in "1,,2", fails the whole text.
    if (!parseItem(text.substr(0, comma), ranges, highestPage))
      return false;
    any = true;
    if (comma == std::string_view::npos)
      break;
    text.remove_prefix(comma + 1);
  }
  return any;
}

void FormatRanges(const std::vector<_t_PageRange>& ranges, std::string& text)
{
  text.clear();
  // Room for two signed 32-bit numbers of up to 11 characters, the dash and the terminator.
  char item[32];
  for (const _t_PageRange& r : ranges) {
    if (!text.empty())
      text += ',';
    if (r.first == r.last)
      std::snprintf(item, sizeof item, "%d", r.first + 1);
    else
      std::snprintf(item, sizeof item, "%d-%d", r.first + 1, r.last + 1);
    text += item;
  }
}

bool IsPageValid(int32_t page, const PrintInfo& info)
{
  // Comes before the range type, so a current page outside the document is not selected either.
  if (page < 0 || page >= info.pageCount)
    return false;
  switch (info.rangeType) {
  case PrintInfo::kCurrentPage:
  case PrintInfo::kCurrentView:
    // The odd or even subset is not applied to a single current page.
    return page == info.curPage;
  case PrintInfo::kAllPages:
    return passesSubset(page, info.subset);
  case PrintInfo::kCustomRanges:
    return inRanges(page, info.ranges) && passesSubset(page, info.subset);
  default:
    return false;
  }
}

void UpdatePagesToPrint(std::vector<int32_t>& pages, const PrintInfo& info)
{
  // The preview and the job print these same pages: ranges as typed, each
  // walked in its own direction, repeats kept.
  const size_t first = pages.size();
  const auto add = [&](int32_t page) {
    if (IsPageValid(page, info))
      pages.push_back(page);
  };
  switch (info.rangeType) {
  case PrintInfo::kCurrentPage:
  case PrintInfo::kCurrentView:
    add(info.curPage);
    break;
  case PrintInfo::kCustomRanges:
    for (const _t_PageRange& r : info.ranges) {
      // Only the document's pages are walked, however far the range runs.
      const int32_t lo = std::max(std::min(r.first, r.last), 0);
      // With five pages, the pair {2, 99} is walked from 2 to 4; a pair wholly past the end gives
      // lo above hi and is skipped.
      const int32_t hi = std::min(std::max(r.first, r.last), info.pageCount - 1);
      if (lo > hi)
        continue;
      const bool down = r.last < r.first;
      // The end is tested after adding, so the last page is included in both directions: {4, 2}
      // adds 4, 3, 2. Pages outside the subset are passed over by add.
      for (int32_t p = down ? hi : lo;; p += down ? -1 : 1) {
        add(p);
        if (p == (down ? lo : hi))
          break;
      }
    }
    break;
  case PrintInfo::kAllPages:
    for (int32_t page = 0; page < info.pageCount; ++page)
      add(page);
    break;
  default:
    break;
  }
  // Reverses only what this call appended; pages the caller already had in the list keep their
  // places.
  if (info.reverse)
    std::reverse(pages.begin() + std::ptrdiff_t(first), pages.end());
}

} // namespace PrintDataUtil
