// Printing the pages and sections of the selected bookmarks through the
// viewer's page-range print request.
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

#include "BuildinPanel/Bookmark/BookmarkAccess.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSPageRange.h"
#include "CommandUI/YSFileCommands.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocParams.h"
#include "DVAPI/DVDocPrint.h"

#include <folvane/dd.h>

#include <algorithm>
#include <vector>

namespace {

// Ranges are appended as they come, never merged across bookmarks.
void printRanges(DVDoc doc, const QList<YSPageRange>& ranges)
{
  if (ranges.isEmpty())
    return;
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
  DVDocPrintPagesWithParams(doc, &params);
}

// The first node after this one's subtree, in outline order.
YSBmItem* nextOutsideSubtree(YSBmItem* node)
{
  for (; node; node = node->parent())
    if (YSBmItem* next = GetNextSiblingItem(node))
      return next;
  return nullptr;
}

} // namespace

bool YSBookmarkPanel::canPrint() const
{
  if (!PrintEnabled(nullptr) || !DVAppGetActiveDoc() || !root() || root()->numberOfChildren() == 0)
    return false;
  bool found = false;
  CallInEngineFrame([&] {
    for (YSBmItem* node : selectedItems()) {
      QList<int32_t> pages;
      getBookmarksPageNums(pdDoc_, node->pdBookmark(), pages);
      if (!pages.isEmpty()) {
        found = true;
        return;
      }
    }
  });
  return found;
}

void YSBookmarkPanel::print()
{
  CallInEngineFrame([&] {
    QList<YSPageRange> ranges;
    for (YSBmItem* node : selectedItems())
      if (DDBookmarkIsValid(node->pdBookmark()))
        getBookmarksRanges(pdDoc_, node->pdBookmark(), ranges);
    printRanges(getAVDoc(), ranges);
  });
}

void YSBookmarkPanel::printSections()
{
  CallInEngineFrame([&] {
    QList<YSPageRange> ranges;
    const int32_t lastPage = DDDocGetNumPages(pdDoc_) - 1;
    for (YSBmItem* node : selectedItems()) {
      if (!DDBookmarkIsValid(node->pdBookmark()))
        continue;
      const int32_t start = getBookmarkPage(pdDoc_, node->pdBookmark());
      if (start < 0)
        continue;
      // The section ends at the page where the next bookmark with a page
      // starts; that page is printed too.
      int32_t end = lastPage;
      for (YSBmItem* next = nextOutsideSubtree(node); next; next = nextOutsideSubtree(next)) {
        const int32_t page = getBookmarkPage(pdDoc_, next->pdBookmark());
        if (page >= 0) {
          end = std::max(page, start);
          break;
        }
      }
      ranges.append({start, end});
    }
    printRanges(getAVDoc(), ranges);
  });
}
