/*
 * Gathers the pages that a bookmark and its descendants lead to and folds them into ranges. The
 * walk over the engine's outline asks getBookmarkPage about each bookmark and drops the answer -1,
 * and PageRuns then sorts what is left, so the order of the walk does not affect the ranges.
 * GetNextSiblingItem stands apart and works on the panel's own nodes.
 */
#include "BuildinPanel/Bookmark/YSPageRange.h"

#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "DocCore/BookmarkAccess.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

using Visited = std::unordered_set<uint64_t>;

// Depth first without recursion: a crafted outline may be deep.
void collectPages(DDDoc doc, DDBookmark top, QList<int32_t>& pages)
{
  Visited seen;
  std::vector<DDBookmark> pending{top};
  std::vector<DDBookmark> children;
  while (!pending.empty()) {
    const DDBookmark bookmark = pending.back();
    pending.pop_back();
    if (!DDBookmarkIsValid(bookmark) || !seen.insert(BookmarkKey(bookmark)).second)
      continue;
    const int32_t page = getBookmarkPage(doc, bookmark);
    if (page >= 0)
      pages.append(page);
    children.clear();
    // A bookmark enters seen only when it is taken from pending, so seen cannot stop a chain of
    // siblings that leads back into itself. This set does, and it starts empty for each parent.
    Visited siblings;
    for (DDBookmark child = DDBookmarkGetFirstChild(bookmark);
         DDBookmarkIsValid(child) && siblings.insert(BookmarkKey(child)).second;
         child = DDBookmarkGetNext(child))
      children.push_back(child);
    // Pushed in reverse so that the first child is on top. For children B and C, C goes in first,
    // and B with its whole subtree is taken before C.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
}

} // namespace

int32_t getBookmarkPage(DDDoc doc, DDBookmark bookmark)
{
  const DDAction action = DDBookmarkGetAction(bookmark);
  if (!DDActionIsValid(action) || DDActionGetSubtype(action) != DUAtomFromString("GoTo"))
    return -1;
  // Stays -1 unless the destination supplies a page.
  int32_t page = -1;
  DDViewDestGetAttr(DDViewDestResolve(DDActionGetDest(action), doc), &page, nullptr, nullptr,
                    nullptr);
  // The print request refuses pages the document does not have.
  return page >= 0 && page < DDDocGetNumPages(doc) ? page : -1;
}

void getBookmarksPageNums(DDDoc doc, DDBookmark bookmark, QList<int32_t>& pages)
{
  collectPages(doc, bookmark, pages);
}

void getBookmarksRanges(DDDoc doc, DDBookmark bookmark, QList<YSPageRange>& ranges)
{
  QList<int32_t> pages;
  getBookmarksPageNums(doc, bookmark, pages);
  // Runs are formed within this subtree only; ranges already in the list are neither merged with
  // them nor checked for overlap.
  ranges.append(PageRuns(std::move(pages)));
}

QList<YSPageRange> PageRuns(QList<int32_t> pages)
{
  // unique removes only equal neighbours, and the loop compares with the last run only, so both
  // need sorted pages. 4, 2, 3, 3, 7 becomes 2, 3, 4, 7 and gives the runs 2 to 4 and 7 to 7.
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  QList<YSPageRange> runs;
  for (const int32_t page : pages) {
    if (!runs.isEmpty() && runs.last().endPage + 1 == page)
      runs.last().endPage = page;
    else
      runs.append({page, page});
  }
  return runs;
}

YSBmItem* GetNextSiblingItem(YSBmItem* node)
{
  YSBmItem* parent = node ? node->parent() : nullptr;
  if (!parent)
    return nullptr;
  // A negative index means the parent does not list the node; that and the last child both give
  // null.
  const int index = parent->indexOfChild(node);
  return index >= 0 && index + 1 < parent->numberOfChildren() ? parent->childAtIndex(index + 1)
                                                              : nullptr;
}
