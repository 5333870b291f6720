// Reading and changing engine bookmarks by handle and by position. A
// position is the chain of child indexes from the root's children down to
// a bookmark, outermost first; the root has the empty position. Each
// function runs its engine calls inside a frame and answers a neutral value
// when the engine raises.
#pragma once

#include <folvane/types.h>

#include <QList>

#include <cstdint>

class QColor;
class QString;

using BmPosition = QList<int32_t>;

// Titles are stored with at most this many UTF-16 units.
inline constexpr int kBookmarkTitleMax = 30000;
// Flag bits of a bookmark's text style.
inline constexpr int32_t kBookmarkItalic = 1;
inline constexpr int32_t kBookmarkBold = 2;

DDBookmark NullBookmark();
// Identity of a handle, for sets of visited bookmarks.
uint64_t BookmarkKey(DDBookmark b);
// True when ancestor is one of the bookmark's engine parents; false at the
// top, on a loop of parents and when the engine raises.
bool IsChildOf(DDBookmark bookmark, DDBookmark ancestor);

// False for the null object, a destroyed bookmark or an engine error.
bool BookmarkIsValid(DDBookmark b);

// Empty for the root or on an engine error.
BmPosition GetBookmarkPosition(DDBookmark b);
// The null object for an empty position or one that does not resolve.
DDBookmark GetBookmark(DDBookmark root, const BmPosition& pos);
int32_t GetBookmarkChildIndex(DDBookmark parent, DDBookmark child);
// The number of children, counted up to a loop; 0 on an engine error.
int32_t GetBookmarkChildCount(DDBookmark parent);
bool BookmarkIsOpen(DDBookmark b);
void OpenBookmark(DDBookmark b, bool open);
// Expanding or collapsing in the panel is reading: the document's modified
// flag stays as it was, and the open state goes out with the next save
// made for another reason.
void OpenBookmarkWhileReading(DDDoc doc, DDBookmark b, bool open);

QString GetBookmarkTitle(DDBookmark b);
// The title cut to kBookmarkTitleMax units, never inside a surrogate pair.
QString CutBookmarkTitle(const QString& title);
// The title cut to that many units, never inside a surrogate pair.
QString CutTitleAt(const QString& title, int units);
bool SetBookmarkTitle(DDBookmark b, const QString& title);
// Black when the bookmark has no colour.
QColor GetBookmarkTextColor(DDBookmark b);
void SetBookmarkTextColor(DDBookmark b, const QColor& color);
// Either output may be null; on an engine error the outputs keep their values.
void GetBookmarkTextStyle(DDBookmark b, bool* bold, bool* italic);
void SetBookmarkTextStyle(DDBookmark b, bool bold, bool italic);

// A new bookmark that becomes the parent's child at index, or the null
// object when that place does not exist.
DDBookmark AddNewChildBookmark(DDBookmark parent, int32_t index, const QString& title);
// Moves a bookmark to be the parent's child at index.
bool AddChildBookmark(DDBookmark parent, int32_t index, DDBookmark b);
// Links a detached bookmark back at a position; its parent ends open.
bool InsertBookmarkToPos(DDDoc doc, DDBookmark b, const BmPosition& pos);

// A detached deep copy in doc; the null object when the bookmark or doc's
// root is not valid.
DDBookmark CopyBookmarkToDoc(DDBookmark b, DDDoc doc);
// The deep copy as the parent's last child.
DDBookmark CopyBookmarkToDocUnderParent(DDBookmark b, DDBookmark parent, DDDoc doc);
DDAction CopyActionToDoc(DDAction action, DDDoc doc);
