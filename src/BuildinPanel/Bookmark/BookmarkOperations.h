// What the bookmark commands do to a document, without a widget: making,
// deleting and moving bookmarks, pointing one at the current view, and the
// page ranges of bookmarks for printing. Each takes the document and the
// bookmarks it concerns (the selection of the panel when one is shown),
// edits the engine's outline and records undo; the panels follow through
// the document's changes.
#pragma once

#include "BuildinPanel/Bookmark/YSPageRange.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QList>
#include <QString>

#include <cstdint>

// The document may be edited and grants the bookmark operation (a
// DD_PERM_OPR_* value).
bool BookmarksEditable(DVDoc doc, int32_t operation);
// New bookmarks may be made in the document now.
bool CanNewBookmark(DVDoc doc);

// A bookmark titled title as parent's child at index, pointing at the
// current view in the colour and style of the preferences; undoable. The
// null object when none was made.
DDBookmark NewBookmark(DVDoc doc, DDBookmark parent, int32_t index, const QString& title);

// Unlinks each bookmark, from the last to the first, as one undo step when
// there are several; false for one that could not be unlinked.
void DeleteBookmarks(DVDoc doc, const QList<DDBookmark>& bookmarks);
bool DeleteBookmark(DVDoc doc, DDBookmark bookmark);

// Moves the bookmarks in order to be parent's children from childIndex on,
// as one undo step when there are several.
void MoveBookmarks(DVDoc doc, const QList<DDBookmark>& bookmarks, DDBookmark parent,
                   int childIndex);
// False when the place lies inside the bookmark's own subtree or the engine
// refused.
bool MoveBookmark(DVDoc doc, DDBookmark bookmark, DDBookmark parent, int32_t index);
// Where a paste puts what was cut: as target's first children (under) or
// right after it. False when target has no parent.
bool PastePlace(DDBookmark target, bool under, DDBookmark* parent, int32_t* index);

// Points the bookmark at the current view; undoable. False when the
// bookmark kept its action.
bool SetBookmarkDestination(DVDoc doc, DDBookmark bookmark);
// The same without an undo record.
bool PointBookmarkAtView(DVDoc doc, DDBookmark bookmark);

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
