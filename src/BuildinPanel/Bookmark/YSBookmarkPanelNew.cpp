// New Bookmark. Not built yet: the command is disabled.
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

bool YSBookmarkPanel::canNewBookmark(bool) const
{
  return false;
}
void YSBookmarkPanel::newBookmark(bool) {}
QString YSBookmarkPanel::getNewTitle() const
{
  return {};
}
