/*
 * Turns typed page texts into numbers and refuses whatever lies outside 1 to pageCount. The range
 * parser checks the characters first, then reads the comma-separated pieces, and one bad piece
 * rejects the whole text. The single-page check goes through a label lookup when labels are given,
 * through plain number parsing otherwise, and can tell the user why it failed.
 */
#include "Common/PageNumberCheck.h"

#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "Common/YSPageLabels.h"

#include <algorithm>
#include <limits>

namespace {

// The leading digits as a number, 0 when there are none; saturated so that a
// long run of digits stays out of range instead of wrapping into it.
int64_t leadingNumber(QStringView text)
{
  int64_t value = 0;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      break;
    // The cap is 2147483648, one above the largest int32_t, so a capped value exceeds any
    // pageCount, and the next multiplication by 10 still fits in 64 bits.
    value = std::min<int64_t>(value * 10 + (c.unicode() - '0'),
                              std::numeric_limits<int32_t>::max() + int64_t(1));
  }
  return value;
}

} // namespace

std::optional<std::set<int32_t>> ParsePageRanges(const QString& text, int32_t pageCount)
{
  if (text.isEmpty())
    return std::nullopt;
  for (QChar c : text) {
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(',') &&
        c != QLatin1Char('-'))
      return std::nullopt;
  }
  const auto inRange = [pageCount](int64_t n) { return n >= 1 && n <= pageCount; };
  std::set<int32_t> pages;
  // "1-3,5" gives 0, 1, 2 and 4; the set merges pages named twice, and empty pieces between commas
  // are skipped.
  for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const qsizetype hyphen = piece.indexOf(QLatin1Char('-'));
    if (hyphen < 0) {
      const int64_t n = leadingNumber(piece);
      if (!inRange(n))
        return std::nullopt;
      pages.insert(static_cast<int32_t>(n - 1));
      continue;
    }
    // "-3" fails here because no digits before the hyphen read as 0; "2-" fails for having nothing
    // after it.
    const int64_t from = leadingNumber(QStringView(piece).left(hyphen));
    if (!inRange(from) || hyphen == piece.size() - 1)
      return std::nullopt;
    const int64_t to = leadingNumber(QStringView(piece).mid(hyphen + 1));
    if (!inRange(to))
      return std::nullopt;
    // Either order is accepted: "3-1" names the same pages as "1-3".
    for (int64_t n = std::min(from, to); n <= std::max(from, to); ++n)
      pages.insert(static_cast<int32_t>(n - 1));
  }
  return pages;
}

int32_t CheckPageNumberEx(const QString& text, const YSPageLabels* labels, int32_t pageCount,
                          bool alert)
{
  if (text.isEmpty()) {
    if (alert)
      AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("error_pagenum_empty")));
    return -1;
  }
  int32_t page = -1;
  // With labels, a text the lookup does not find is not tried here as a plain number.
  if (labels) {
    int32_t labelled = -1;
    if (labels->getPageNum(text, &labelled) && labelled >= 0)
      page = labelled;
  } else {
    bool ok = false;
    // toInt needs the whole text to be a number: " 7 " gives 7, "7a" fails.
    const int32_t value = text.trimmed().toInt(&ok);
    page = ok ? value : -1;
  }
  // Failures of both branches arrive as -1 and share this test and its alert.
  if (page < 1 || page > pageCount) {
    if (alert)
      AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("error_pagenum_not_exist_string"))
                            .replace(QStringLiteral("%@"), text));
    return -1;
  }
  return page;
}

int32_t CheckPageNumber(const QString& text, int32_t pageCount, bool alert)
{
  return CheckPageNumberEx(text, nullptr, pageCount, alert);
}
