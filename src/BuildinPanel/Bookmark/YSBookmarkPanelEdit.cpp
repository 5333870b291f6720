// Deleting, cut and paste, moves, drag and drop and pointing a bookmark at
// the current view. Not built yet: every command is disabled.
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"

bool YSBookmarkPanel::canDelBookmark() const
{
  return false;
}
void YSBookmarkPanel::delBookmark() {}
void YSBookmarkPanel::delBookmark(YSBmItem*) {}
bool YSBookmarkPanel::canCutBookmark() const
{
  return false;
}
void YSBookmarkPanel::cutBookmark() {}
void YSBookmarkPanel::resetCutBookmarks() {}
bool YSBookmarkPanel::canPasteBookmark() const
{
  return false;
}
void YSBookmarkPanel::pasteBookmark(bool) {}
void YSBookmarkPanel::moveBookmarks(const QList<DDBookmark>&, DDBookmark, int) {}
bool YSBookmarkPanel::moveBookmark(DDBookmark, DDBookmark, int32_t)
{
  return false;
}
bool YSBookmarkPanel::canSetDest() const
{
  return false;
}
void YSBookmarkPanel::setDest() {}
void YSBookmarkPanel::setDest(DDBookmark) {}
