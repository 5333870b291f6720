/*
 * Works out which pages a list of bookmarks covers and hands them to the viewer's printing. The
 * engine is called inside CallInEngineFrame, whose result tells whether the work ran through. The
 * range functions drop a partial result when it did not, and PrintBookmarkRanges takes an empty
 * list as nothing to do.
 */
#include "BuildinPanel/Bookmark/BookmarkOperations.h"

#include "BuildinPanel/Bookmark/YSPageRange.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVDocParams.h"
#include "DVAPI/DVDocPrint.h"
#include "DocCore/BookmarkAccess.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <vector>

namespace {

// The first bookmark after this one's subtree, in outline order.
DDBookmark nextOutsideSubtree(DDBookmark bookmark)
{
  // Tries the bookmark's own next sibling, then that of each ancestor. If A holds A1 and A2 and is
  // followed by B, A1 gives A2, and both A2 and A give B.
  for (DDBookmark b = bookmark; DDBookmarkIsValid(b); b = DDBookmarkGetParent(b)) {
    const DDBookmark next = DDBookmarkGetNext(b);
    if (DDBookmarkIsValid(next))
      return next;
  }
  return NullBookmark();
}

} // namespace

bool BookmarksHavePages(DDDoc doc, const QList<DDBookmark>& bookmarks)
{
  bool found = false;
  // An engine error before a page is found leaves found false, so the bookmarks count as having
  // none.
  CallInEngineFrame([&] {
    for (const DDBookmark& b : bookmarks) {
      QList<int32_t> pages;
      getBookmarksPageNums(doc, b, pages);
      if (!pages.isEmpty()) {
        found = true;
        return;
      }
    }
  });
  return found;
}

QList<YSPageRange> BookmarkPageRanges(DDDoc doc, const QList<DDBookmark>& bookmarks)
{
  QList<YSPageRange> ranges;
  const bool collected = CallInEngineFrame([&] {
    for (const DDBookmark& b : bookmarks)
      if (DDBookmarkIsValid(b))
        getBookmarksRanges(doc, b, ranges);
  });
  // An engine error ends the command: nothing is printed.
  return collected ? ranges : QList<YSPageRange>();
}

QList<YSPageRange> BookmarkSectionRanges(DDDoc doc, const QList<DDBookmark>& bookmarks)
{
  QList<YSPageRange> ranges;
  const bool collected = CallInEngineFrame([&] {
    // Pages count from 0, so a document of 10 pages ends at 9.
    const int32_t lastPage = DDDocGetNumPages(doc) - 1;
    for (const DDBookmark& b : bookmarks) {
      if (!DDBookmarkIsValid(b))
        continue;
      const int32_t start = getBookmarkPage(doc, b);
      // A negative page means the bookmark leads to none; it gets no range.
      if (start < 0)
        continue;
      int32_t end = lastPage;
      for (DDBookmark next = nextOutsideSubtree(b); DDBookmarkIsValid(next);
           next = nextOutsideSubtree(next)) {
        const int32_t page = getBookmarkPage(doc, next);
        if (page >= 0) {
          // Keeps the range from running backwards: with start 7, a next page of 10 gives 7 to 10,
          // but a next page of 3 gives 7 to 7.
          end = std::max(page, start);
          break;
        }
      }
      ranges.append({start, end});
    }
  });
  return collected ? ranges : QList<YSPageRange>();
}

void PrintBookmarkRanges(DVDoc doc, const QList<YSPageRange>& ranges)
{
  if (ranges.isEmpty())
    return;
  // params only points into this array, so it must stay alive and unchanged until the print call
  // returns.
  std::vector<_t_DDPageRange> array;
  array.reserve(static_cast<size_t>(ranges.size()));
  for (const YSPageRange& range : ranges)
    array.push_back({range.startPage, range.endPage, 0});
  _t_DVDocPrintParams params{};
  params.size = sizeof params;
  params.interactive = 1;
  params.firstPage = -1;
  params.lastPage = -1;
  params.i20 = 2;
  params.u24 = 1;
  params.u68 = 1;
  params.pageRanges = array.data();
  params.numPageRanges = static_cast<int16_t>(array.size());
  CallInEngineFrame([&] { DVDocPrintPagesWithParams(doc, &params); });
}
