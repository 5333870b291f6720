/*
 * Keeps one shared hook table, made on the first call.
 */
#include "BuildinPanel/Bookmark/YSBookmarkHooks.h"

YSBookmarkHooks& BookmarkHooks()
{
  static YSBookmarkHooks hooks;
  return hooks;
}
