// Printing the pages and sections of the selected bookmarks. Not built
// yet: printing is disabled.
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

bool YSBookmarkPanel::canPrint() const
{
  return false;
}
void YSBookmarkPanel::print() {}
void YSBookmarkPanel::printSections() {}
