// Bookmark rows dragged inside the outline. The drag data under
// "custom.bookmark" holds one 8-byte token per row, in row order; the tokens
// name entries of a table in this process, so data from elsewhere names no
// bookmark.
#pragma once

#include <folvane/types.h>

#include <QByteArray>
#include <QList>

class QMimeData;

inline constexpr char kBookmarkDragType[] = "custom.bookmark";

// The data of a new drag; the tokens of an earlier drag go stale.
QByteArray BookmarkDragData(const QList<DDBookmark>& bookmarks);
// The dragged bookmarks, or an empty list when the data is missing, shorter
// than one token, names a token of no current drag, or names a bookmark
// that is not valid or not of doc. Trailing bytes are ignored.
QList<DDBookmark> BookmarkDragRead(const QMimeData* data, DDDoc doc);
// Valid and of doc; false when the engine raises.
bool BookmarkBelongsTo(DDBookmark bookmark, DDDoc doc);
