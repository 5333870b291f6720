// Printing the pages and sections of the selected bookmarks.
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

#include "BuildinPanel/Bookmark/BookmarkOperations.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "CommandUI/YSFileCommands.h"
#include "DVAPI/DVApp.h"

bool YSBookmarkPanel::canPrint() const
{
  // The root is tested for null before its children are counted. An outline without bookmarks ends
  // here, before the selection's pages are looked for.
  if (!PrintEnabled(nullptr) || !DVAppGetActiveDoc() || !root() || root()->numberOfChildren() == 0)
    return false;
  return BookmarksHavePages(pdDoc_, selectedBookmarks());
}

void YSBookmarkPanel::print()
{
  PrintBookmarkRanges(getAVDoc(), BookmarkPageRanges(pdDoc_, selectedBookmarks()));
}

void YSBookmarkPanel::printSections()
{
  // Differs from print() only in where the ranges come from; both use the same print call.
  PrintBookmarkRanges(getAVDoc(), BookmarkSectionRanges(pdDoc_, selectedBookmarks()));
}
