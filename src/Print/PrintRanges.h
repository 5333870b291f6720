// The pages a print job prints: range text, page selection and print order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PrintInfo;
struct _t_PageRange;

namespace PrintDataUtil {

// The characters range text may hold.
inline constexpr std::string_view s_charcterSet = "0123456789,-";

// Appends the ranges of text such as "1-3,5" (1-based, in the order typed)
// to ranges. highestPage is the largest page the user may type, -1 for no
// limit. On failure ranges may hold the pairs before the failing item.
bool ParseRanges(std::string_view text, std::vector<_t_PageRange>& ranges, int32_t highestPage);
// "1-3,5": 1-based, comma-separated, descending pairs kept descending.
void FormatRanges(const std::vector<_t_PageRange>& ranges, std::string& text);

// Whether the 0-based page is selected by the record's range type, ranges
// and subset.
bool IsPageValid(int32_t page, const PrintInfo& info);
// Appends the pages to print, in print order.
void UpdatePagesToPrint(std::vector<int32_t>& pages, const PrintInfo& info);

} // namespace PrintDataUtil
