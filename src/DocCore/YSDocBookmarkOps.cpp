/*
 * Edits the engine's outline for the bookmark commands and leaves an undo record for the changes
 * that went through. An edit captures the old state, changes the outline, then fills a record with
 * positions and values from which BookmarkHistory can run the step both ways. The batch functions
 * call the single ones inside an UndoGroup, and NewBookmarkAtView chains the permission check,
 * title, place and creation.
 */
#include "DocCore/YSDocBookmarkOps.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocParams.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DocCore/BookmarkAccess.h"
#include "DocCore/BookmarkHistory.h"
#include "DocCore/YSBmHisData.h"
#include "DocCore/YSDocCurrentView.h"
#include "History/DVUndo.h"
#include "Notification/YuDocHelpers.h"
#include "PDF/DUOwned.h"
#include "PDF/NoThrow.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QColor>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

// Longest title taken from selected text, in UTF-16 units.
constexpr int kNewTitleMax = 512;

// Several changes make one undo step, closed with the titles of the keys.
class UndoGroup {
public:
  // With open false doc_ stays null and the group does nothing, so a single edit remains a plain
  // undo step. The keys are kept as pointers and must outlive the group; string literals do.
  UndoGroup(DVDoc doc, bool open, const char* undoKey, const char* redoKey)
      : doc_(open ? doc : nullptr), undoKey_(undoKey), redoKey_(redoKey)
  {
    if (doc_)
      DVDocBeginUndoOperation(doc_);
  }
  ~UndoGroup()
  {
    if (!doc_)
      return;
    const DUOwnedText undo(
        ASTextFromString(LocalizedString::Lookup(QString::fromLatin1(undoKey_))));
    const DUOwnedText redo(
        ASTextFromString(LocalizedString::Lookup(QString::fromLatin1(redoKey_))));
    DVDocEndUndoOperation(doc_, undo.get(), redo.get());
  }
  UndoGroup(const UndoGroup&) = delete;
  UndoGroup& operator=(const UndoGroup&) = delete;

private:
  DVDoc doc_;
  const char* undoKey_;
  const char* redoKey_;
};

// The contents are released before the block that holds them.
struct FreeDestInfo {
  void operator()(_t_DVDestInfo* info) const
  {
    DVDestInfoDestroy(info);
    DUfree(info);
  }
};

struct ReleasePage {
  void operator()(DDPage page) const { DDPageRelease(page); }
};

// The undo list takes its own reference; this one goes with the call.
template <class Record> void record(DVDoc doc, Record* data)
{
  // The record starts with one reference. When the list takes its own, the count goes 1, 2, 1;
  // with a null doc nothing is taken and the release deletes the record. Either way the caller
  // must not touch data afterwards.
  AddBookmarkHistory(doc, data);
  data->release();
}

} // namespace

bool BookmarksEditable(DVDoc doc, int32_t operation)
{
  return doc && !DVDocIsReadOnly(doc) && DVDocPermRequest(doc, DD_PERM_OBJ_BOOKMARK, operation);
}

bool CanNewBookmark(DVDoc doc)
{
  return doc && !DVDocIsReadOnly(doc) &&
         DVDocGetSelectionType(doc) != DUAtomFromString("FreeText") &&
         DVDocPermRequest(doc, DD_PERM_OBJ_BOOKMARK, DD_PERM_OPR_CREATE) && !DVAppDoingFullScreen();
}

DDBookmark NewBookmark(DVDoc doc, DDBookmark parent, int32_t index, const QString& title)
{
  const DDBookmark bookmark = AddNewChildBookmark(parent, index, title);
  if (!BookmarkIsValid(bookmark))
    return NullBookmark();
  // The result is not checked: without a current view the bookmark is still made, only with no
  // destination set here.
  PointBookmarkAtView(doc, bookmark);
  SetBookmarkTextColor(bookmark, DVAppGetPrefNSColor("Bookmark", "TextColor", QColor(Qt::black)));
  SetBookmarkTextStyle(bookmark, DVAppGetPrefBool("Bookmark", "BoldText", 0) != 0,
                       DVAppGetPrefBool("Bookmark", "ItalicText", 0) != 0);
  // The position alone is enough. Undo detaches the whole bookmark and redo links the same one
  // back, so its title, action, colour and style need no records of their own.
  auto* data = new YSBmHisData_New;
  data->pos = GetBookmarkPosition(bookmark);
  data->pdMark = NullBookmark();
  record(doc, data);
  return bookmark;
}

QString NewBookmarkTitle(const QString& selected)
{
  QString title = selected.trimmed();
  // The pair goes first, so that a Windows line end gives one space and not two.
  title.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  title.replace(QChar(u'\r'), QChar(u' '));
  title.replace(QChar(u'\n'), QChar(u' '));
  return CutTitleAt(title, kNewTitleMax);
}

QString NewBookmarkTitleFor(DVDoc doc, const QString& untitled)
{
  QString text;
  if (doc && DVDocGetSelectionType(doc) == DUAtomFromString("Text")) {
    // Stops once 512 units are gathered, which spares reading the rest of a long selection. The
    // last piece may overshoot, as 500 plus 40 units does; NewBookmarkTitle makes the final cut.
    for (auto selection = static_cast<DDTextSelect>(DVDocGetSelection(doc));
         selection && text.size() < kNewTitleMax; selection = DDTextSelectGetNext(selection))
      text += YuGetPDTextSelectString(doc, selection);
  }
  const QString title = NewBookmarkTitle(text);
  return title.isEmpty() ? untitled : title;
}

QString UntitledBookmarkName()
{
  return LocalizedString::Lookup(QStringLiteral("bookmark_untitled_name"));
}

void NewBookmarkPlace(DDDoc doc, const QList<DDBookmark>& selected, bool child, DDBookmark* parent,
                      int32_t* index)
{
  *parent = NullBookmark();
  *index = 0;
  if (!selected.isEmpty() && BookmarkIsValid(selected.last())) {
    const DDBookmark last = selected.last();
    *parent = child ? last : nPDBookmarkGetParent(last);
    // With the last selected bookmark at index 2 of five siblings, the new one goes to 3; as a
    // child of a bookmark with five children it goes to 5.
    if (BookmarkIsValid(*parent))
      *index = child ? GetBookmarkChildCount(*parent) : GetBookmarkChildIndex(*parent, last) + 1;
  }
  // Covers an empty selection, a last bookmark that is no longer valid and one without a parent.
  // If the root is not valid either, parent ends as the null object, which the caller has to
  // check.
  if (!BookmarkIsValid(*parent)) {
    *parent = doc ? nPDDocGetBookmarkRoot(doc) : NullBookmark();
    *index = BookmarkIsValid(*parent) ? GetBookmarkChildCount(*parent) : 0;
  }
}

DDBookmark NewBookmarkAtView(DVDoc doc, const QList<DDBookmark>& selected, bool child,
                             const QString& untitled)
{
  if (!CanNewBookmark(doc))
    return NullBookmark();
  const QString title = NewBookmarkTitleFor(doc, untitled);
  DDBookmark parent{};
  int32_t index = 0;
  NewBookmarkPlace(DVDocGetDDDoc(doc), selected, child, &parent, &index);
  if (!BookmarkIsValid(parent))
    return NullBookmark();
  return NewBookmark(doc, parent, index, title);
}

bool RenameBookmark(DVDoc doc, DDBookmark bookmark, const QString& title)
{
  if (!BookmarkIsValid(bookmark))
    return false;
  // Read before the change, as undo needs the title that is about to be replaced.
  const QString old = GetBookmarkTitle(bookmark);
  if (!SetBookmarkTitle(bookmark, title))
    return false;
  auto* data = new YSBmHisData_Text;
  data->pos = GetBookmarkPosition(bookmark);
  data->strOld = old;
  data->strNew = title;
  record(doc, data);
  return true;
}

// Relies on the list being in outline order. With siblings 1 and 3 given, 3 goes first and 1 still
// has its index, so each record holds the position from before the batch. A child listed after its
// parent is likewise unlinked before the parent.
void DeleteBookmarks(DVDoc doc, const QList<DDBookmark>& bookmarks)
{
  if (bookmarks.isEmpty())
    return;
  UndoGroup group(doc, bookmarks.size() > 1, "bookmark_undo_delete", "bookmark_redo_delete");
  // From the last up: a removal never touches the bookmarks above it.
  for (auto it = bookmarks.crbegin(); it != bookmarks.crend(); ++it)
    DeleteBookmark(doc, *it);
}

bool DeleteBookmark(DVDoc doc, DDBookmark bookmark)
{
  // Taken while the bookmark is still linked, since the unlink ends its place in the outline. An
  // empty position means the root or an engine error, and neither is deleted.
  const BmPosition pos = GetBookmarkPosition(bookmark);
  if (pos.isEmpty() || !CallInEngineFrame([&] { DDBookmarkUnlink(bookmark); }))
    return false;
  auto* data = new YSBmHisData_Delete;
  // No position leads to a detached bookmark, so the record keeps its handle for undo to link
  // back.
  data->pdMark = bookmark;
  data->pos = pos;
  record(doc, data);
  return true;
}

void MoveBookmarks(DVDoc doc, const QList<DDBookmark>& bookmarks, DDBookmark parent, int childIndex)
{
  if (bookmarks.isEmpty())
    return;
  UndoGroup group(doc, bookmarks.size() > 1, "bookmark_undo_move", "bookmark_redo_move");
  // c is the index the next bookmark should end at. Moving C and D of A, B, C, D to 1 gives A, C,
  // B, D and then, with c at 2, A, C, D, B. Moving A and B to 2 gives B, C, A, D and then, with c
  // still 2, C, A, B, D.
  int c = std::max(childIndex, 0);
  for (const DDBookmark& b : bookmarks) {
    if (nPDBookmarkEqual(nPDBookmarkGetParent(b), parent)) {
      const int k = GetBookmarkChildIndex(parent, b);
      // Already in place: no move and no undo record, but the next bookmark goes after it.
      if (k == c) {
        ++c;
        continue;
      }
      // Moving down inside its own parent, the bookmark leaves a gap ahead
      // of the insertion point: the next one goes to the same index.
      if (MoveBookmark(doc, b, parent, c) && c < k)
        ++c;
    } else if (MoveBookmark(doc, b, parent, c)) {
      ++c;
    }
  }
}

bool MoveBookmark(DVDoc doc, DDBookmark bookmark, DDBookmark parent, int32_t index)
{
  // A bookmark linked into its own subtree would leave the outline as a loop.
  if (nPDBookmarkEqual(bookmark, parent) || IsChildOf(parent, bookmark))
    return false;
  // Read before the move; posNew is read after it, when the bookmark has its final place.
  const BmPosition posOld = GetBookmarkPosition(bookmark);
  if (!AddChildBookmark(parent, index, bookmark))
    return false;
  auto* data = new YSBmHisData_Move;
  data->posOld = posOld;
  data->posNew = GetBookmarkPosition(bookmark);
  record(doc, data);
  // Every panel of the document shows the parent open with its new child.
  OpenBookmark(parent, false);
  // The close before this makes the opening a change of state even for a parent that was open
  // already.
  OpenBookmark(parent, true);
  return true;
}

bool PastePlace(DDBookmark target, bool under, DDBookmark* parent, int32_t* index)
{
  if (under) {
    *parent = target;
    *index = 0;
    return true;
  }
  // The outputs are written only once a parent is found, so a false answer leaves them untouched.
  const DDBookmark up = nPDBookmarkGetParent(target);
  if (!nPDBookmarkIsValid(up))
    return false;
  *parent = up;
  *index = GetBookmarkChildIndex(up, target) + 1;
  return true;
}

bool SetBookmarkDestination(DVDoc doc, DDBookmark bookmark)
{
  // Fetched first, because PointBookmarkAtView replaces the action on the bookmark.
  const DDAction old = nPDBookmarkGetAction(bookmark);
  // Nothing to undo when the bookmark kept its action.
  if (!PointBookmarkAtView(doc, bookmark))
    return false;
  auto item = std::make_unique<YSBmHisDataItem_Action>();
  item->pos = GetBookmarkPosition(bookmark);
  // The item owns the former action from here on: undo exchanges it with the bookmark's, and
  // whichever action the item still holds is destroyed with it.
  item->action = old;
  auto* data = new YSBmHisData_Action(kBmHisSetDest);
  data->items.push_back(std::move(item));
  record(doc, data);
  return true;
}

bool PointBookmarkAtView(DVDoc doc, DDBookmark bookmark)
{
  const DVPageView view = YSDocCurrentView(doc);
  const DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  if (!view || !pd)
    return false;
  // Turns true only after the action is on the bookmark, so a missing destination or an engine
  // error on the way there answers false.
  bool set = false;
  CallInEngineFrame([&] {
    const DUAtom fitType = YuZoomTypeToFitType(DVPageViewGetZoomType(view));
    const std::unique_ptr<_t_DVDestInfo, FreeDestInfo> info(DVPageViewToDestInfo(view, fitType));
    if (!info)
      return;
    DDViewDest dest{};
    {
      // The page is needed only to build the destination; the inner scope releases it before the
      // action is made.
      const std::unique_ptr<std::remove_pointer_t<DDPage>, ReleasePage> page(
          DDDocAcquirePage(pd, info->pageNum));
      dest = DDViewDestCreate(pd, page.get(), fitType, &info->destRect, info->zoom, info->pageNum);
    }
    DDBookmarkSetAction(bookmark, DDActionNewFromDest(pd, dest, pd));
    set = true;
  });
  return set;
}
