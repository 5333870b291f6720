// Naming pages: the thumbnail selection, page-range texts such as 1-3,5 and
// single page numbers or labels. Page numbers are 0-based inside, 1-based in
// every text the user reads or types.
#pragma once

#include <folvane/notify.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

class YSPageLabels;

// The data of a "Thumbnail" selection: 0-based pages, ascending, no
// duplicates.
using YSThumbSelectionData = std::vector<int32_t>;

// Borrowed while the selection lasts; null when the document has no
// thumbnail selection.
YSThumbSelectionData* GetThumbSelection(DVDoc doc);

// The list taken as it comes, runs of consecutive numbers joined: [0,1,2,4]
// gives 1-3,5. An absent or empty list gives 1.
QString ParseFromThumbSelection(const std::vector<int32_t>* pages);

// The page organiser's selected pages; empty when the page view does not
// show the organiser.
std::vector<int32_t> GetOrganizerSelection(DVDoc doc);

// The page organiser's selection, else the thumbnail selection, else the
// whole document (count 0, text 1). Each out argument may be null.
QString ParseFromSelection(DVDoc doc, int32_t pageCount, int32_t* first, int32_t* last,
                           int32_t* count);

// The 0-based pages a range text names; none for an empty or invalid text,
// an empty set for a text of commas only.
std::optional<std::set<int32_t>> ParsePageRanges(const QString& text, int32_t pageCount);

// The 1-based page a number or a page label names, or -1 (with an alert
// when alert is set).
int32_t CheckPageNumberEx(const QString& text, const YSPageLabels* labels, int32_t pageCount,
                          bool alert);
int32_t CheckPageNumber(const QString& text, int32_t pageCount, bool alert);
