// Naming pages: the thumbnail selection, page-range texts such as 1-3,5 and
// single page numbers or labels. Page numbers are 0-based inside, 1-based in
// every text the user reads or types.
#pragma once

#include "Common/PageNumberCheck.h"

#include <folvane/notify.h>

#include <QString>

#include <cstdint>
#include <vector>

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
