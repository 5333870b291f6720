// The page ranges of bookmarks for printing, and printing them. The
// outline edits themselves are the document core's (DocCore/YSDocBookmarkOps.h).
#pragma once

#include "BuildinPanel/Bookmark/YSPageRange.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QList>
#include <QString>

#include <cstdint>

// Some bookmark of the list leads to a page.
bool BookmarksHavePages(DDDoc doc, const QList<DDBookmark>& bookmarks);
// The pages of each bookmark and its subtree, bookmark by bookmark.
QList<YSPageRange> BookmarkPageRanges(DDDoc doc, const QList<DDBookmark>& bookmarks);
// Each bookmark's section: from its page to the page where the next
// bookmark with a page after its subtree starts (that page included), else
// to the last page.
QList<YSPageRange> BookmarkSectionRanges(DDDoc doc, const QList<DDBookmark>& bookmarks);
// Asks the viewer to print the ranges, as they come; nothing for none.
void PrintBookmarkRanges(DVDoc doc, const QList<YSPageRange>& ranges);
