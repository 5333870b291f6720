// Reading page numbers the user typed: page-range texts such as 1-3,5 and
// single page numbers or labels, 1-based in every text, 0-based inside.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <set>

class YSPageLabels;

// The 0-based pages a range text names; none for an empty or invalid text,
// an empty set for a text of commas only.
std::optional<std::set<int32_t>> ParsePageRanges(const QString& text, int32_t pageCount);

// The 1-based page a number or a page label names, or -1 (with an alert
// when alert is set).
int32_t CheckPageNumberEx(const QString& text, const YSPageLabels* labels, int32_t pageCount,
                          bool alert);
int32_t CheckPageNumber(const QString& text, int32_t pageCount, bool alert);
