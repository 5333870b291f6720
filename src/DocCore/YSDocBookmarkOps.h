// What the bookmark commands do to a document, without a window: making a
// bookmark at the current view, renaming, deleting and moving bookmarks,
// pointing one at the current view. Each takes the document and the
// bookmarks it concerns (the selection of a panel when one is shown, none
// otherwise), edits the engine's outline and records undo; the engine's
// outline notifications reach every observer through the document's
// changes, so panels follow without being asked.
#pragma once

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

// The selected text made a title: trimmed, on one line, cut to 512 units;
// empty when nothing is left.
QString NewBookmarkTitle(const QString& selected);
// The title New Bookmark gives: from the document's text selection, else
// untitled.
QString NewBookmarkTitleFor(DVDoc doc, const QString& untitled);
// The localised name of a bookmark without a title of its own.
QString UntitledBookmarkName();

// Where New Bookmark puts its bookmark: after the last selected bookmark
// under its parent, or (child) after that bookmark's last child; with no
// selection, or no parent, after the last top-level bookmark.
void NewBookmarkPlace(DDDoc doc, const QList<DDBookmark>& selected, bool child, DDBookmark* parent,
                      int32_t* index);

// A bookmark titled title as parent's child at index, pointing at the
// current view in the colour and style of the preferences; undoable. The
// null object when none was made.
DDBookmark NewBookmark(DVDoc doc, DDBookmark parent, int32_t index, const QString& title);
// New Bookmark on the document: titled from its text selection (untitled
// otherwise), placed by the selected bookmarks; the null object when
// bookmarks may not be made or the engine made none.
DDBookmark NewBookmarkAtView(DVDoc doc, const QList<DDBookmark>& selected, bool child,
                             const QString& untitled);

// Gives the bookmark the title, undoably; false when it kept its title.
bool RenameBookmark(DVDoc doc, DDBookmark bookmark, const QString& title);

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
