// The pages that bookmarks point to: a bookmark's page, the pages and page
// ranges of a subtree, and the node that ends a bookmark's section.
#pragma once

#include <folvane/types.h>

#include <QList>

#include <cstdint>

class YSBmItem;

// Zero-based, both ends included.
struct YSPageRange {
  int32_t startPage = 0;
  int32_t endPage = 0;
  bool operator==(const YSPageRange&) const = default;
};

// The page of the bookmark's GoTo action, resolved in doc, or -1: also for
// other actions and for pages outside doc. May raise.
int32_t getBookmarkPage(DDDoc doc, DDBookmark bookmark);
// Appends the pages of the bookmark and of all its engine descendants,
// depth first; a bookmark met twice (a looping outline) ends its branch.
// May raise.
void getBookmarksPageNums(DDDoc doc, DDBookmark bookmark, QList<int32_t>& pages);
// Appends one range per run of consecutive pages of the subtree. May raise.
void getBookmarksRanges(DDDoc doc, DDBookmark bookmark, QList<YSPageRange>& ranges);
// The runs of consecutive numbers among pages, ascending, without repeats.
QList<YSPageRange> PageRuns(QList<int32_t> pages);
// The node after this one among its parent's children, or null.
YSBmItem* GetNextSiblingItem(YSBmItem* node);
