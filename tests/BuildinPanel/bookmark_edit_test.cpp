// Deleting, moving, cut and paste, drops and pointing a bookmark at the
// current view, on real documents through a shown bookmark panel; drops go
// through the model's drop functions, as the outline's drop does.
#include "bookmark_ops_fixture.h"

#include "BuildinPanel/Bookmark/BookmarkDrag.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewNav.h"
#include "History/DVUndo.h"
#include "History/YSDocUndoList.h"

#include <folvane/folvane.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cstring>

using namespace bookmark_test;

namespace {

// Five top-level bookmarks, A to E, pointing to pages 0 to 4.
const std::vector<Entry>& flatOutline()
{
  // Listed in Entry's field order: title, level, flags, colour, page, open. The page equals the
  // place in the row, the colour is invalid and so left unset, and all five start closed.
  static const std::vector<Entry> entries{
      {"A", 0, 0, QColor(), 0, false}, {"B", 0, 0, QColor(), 1, false},
      {"C", 0, 0, QColor(), 2, false}, {"D", 0, 0, QColor(), 3, false},
      {"E", 0, 0, QColor(), 4, false},
  };
  return entries;
}

// Adds to the shared fixture a reading of the engine's own tree and a way to drag and drop through
// the model without a running drag.
class BookmarkEdit : public BookmarkOpsTest {
protected:
  // Read from the engine, not from the model, so comparing it with loadedTitles shows whether both
  // trees agree after an edit.
  static QString rootTitles(YSDoc* doc) { return engineTitles(DDDocGetBookmarkRoot(doc->pdDoc())); }

  // The rows go to mimeData in the order of titles, not in row order, so a test can check that the
  // model sorts them. The caller owns the result. Each call counts as a new drag for the panel's
  // model, which makes data from its earlier calls stale.
  static std::unique_ptr<QMimeData> dragOf(YSBookmarkPanel& panel, const QStringList& titles)
  {
    QModelIndexList rows;
    for (const QString& title : titles)
      rows.append(rowOf(panel, title));
    return std::unique_ptr<QMimeData>(panel.model()->mimeData(rows));
  }

  // As the outline drops: asked first, then dropped.
  static bool drop(YSBookmarkPanel& panel, const QMimeData* data, int row,
                   const QModelIndex& parent)
  {
    YSBmTreeModel* model = panel.model();
    // Both functions get the same arguments, with column 0. A row of -1 with a valid parent means
    // onto that row; a row of 0 or more means before that place among the parent's children.
    const bool can = model->canDropMimeData(data, Qt::MoveAction, row, 0, parent);
    const bool dropped = model->dropMimeData(data, Qt::MoveAction, row, 0, parent);
    // The two answers must agree, so a refused drop has to be turned down by both, and each test
    // need only check the one returned.
    EXPECT_EQ(can, dropped);
    settle();
    return dropped;
  }
};

} // namespace

// The three rows sit on three different levels under three different parents, so the delete can't
// be handled as one run of siblings.
TEST_F(BookmarkEdit, DeletingSeveralRowsIsOneUndoStepAndOneRowASingleRecord)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  const QString before = describe(doc->pdDoc());
  YSDocUndoList* undos = doc->undoList();

  select(*panel, {"Item 1.1.1", "Section 1.2", "Chapter 3"});
  ASSERT_TRUE(panel->canDelBookmark());
  panel->delBookmark();
  settle();
  // Section 1.1 keeps only Item 1.1.2, Chapter 1 loses Section 1.2, and Chapter 3 is gone. Chapter
  // 2 was not selected and stays whole.
  EXPECT_EQ(rootTitles(doc), "Chapter 1{Section 1.1{Item 1.1.2;};};Chapter 2{Section 2.1{Item "
                             "2.1.1;};};");
  // This can hold only if each node with children is loaded, since loadedTitles leaves out what
  // lies below an unloaded one.
  EXPECT_EQ(loadedTitles(panel->root()), rootTitles(doc));
  EXPECT_EQ(selectedTitles(*panel), QStringList{"Item 1.1.2"}) << "the first row's place";
  ASSERT_EQ(undos->count(), 1);
  EXPECT_EQ(undos->getUndoTitle(), LocalizedString::Lookup("bookmark_undo_delete"));
  ASSERT_EQ(undos->undo(1), 1);
  // describe also covers style, colour, target page and open state, so the undo has to bring back
  // more than the titles and their places.
  EXPECT_EQ(describe(doc->pdDoc()), before);

  // A parent with its subtree goes once, as one record.
  select(*panel, {"Chapter 1"});
  panel->delBookmark();
  EXPECT_EQ(rootTitles(doc), "Chapter 2{Section 2.1{Item 2.1.1;};};Chapter 3;");
  // One step again, not two: the delete undone above doesn't stay in the list beside this new one.
  ASSERT_EQ(undos->count(), 1);
  EXPECT_EQ(undos->getUndoTitle(), LocalizedString::Lookup("bookmark_undo_delete"));
  panel->deselectAll();
  EXPECT_FALSE(panel->canDelBookmark());
  ASSERT_EQ(undos->undo(1), 1);
  EXPECT_EQ(describe(doc->pdDoc()), before);
}

// The cut and the selection are set up first so that each of the four edits would be offered on a
// writable document. Paste in particular needs a cut bookmark and a target outside it: Chapter 3
// is cut and Chapter 2 is selected.
TEST_F(BookmarkEdit, ReadOnlyDocumentsOfferNoEdits)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  auto panel = shownPanel(doc);
  select(*panel, {"Chapter 3"});
  panel->cutBookmark();
  select(*panel, {"Chapter 2"});
  // The writable round runs first and proves that the offers are there, so the second round's
  // refusals can come only from the read-only state.
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly);
    doc->setReadOnly(readOnly);
    EXPECT_EQ(panel->canDelBookmark(), !readOnly);
    EXPECT_EQ(panel->canCutBookmark(), !readOnly);
    EXPECT_EQ(panel->canPasteBookmark(), !readOnly);
    EXPECT_EQ(panel->canSetDest(), !readOnly);
  }
  doc->setReadOnly(false);
}

TEST_F(BookmarkEdit, MovesKeepTheGivenOrderAndUndoAsOneStep)
{
  // The index is a gap in the row as it stands before the move. For A and B with index 3 the gap
  // lies before D, so the result is C, A, B, D, E, although A and B end at places 1 and 2.
  const struct {
    QStringList moved;
    int index;
    const char* after;
    int64_t undoSteps;
  } cases[] = {
      {{"A", "B"}, 3, "C;A;B;D;E;", 1},  // two adjacent siblings one place down
      {{"D", "B"}, 0, "D;B;A;C;E;", 1},  // up, in the given order
      {{"B", "A"}, 0, "B;A;C;D;E;", 1},  // the second one stays where it is
      {{"B"}, 1, "A;B;C;D;E;", 0},       // onto its own place: nothing recorded
      {{"E", "A"}, -1, "E;A;B;C;D;", 1}, // a drop onto a row counts as index 0
      {{"C", "E"}, 5, "A;B;D;C;E;", 1},
  };
  YSDoc* doc = openOutline(flatOutline());
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  const DDBookmark root = DDDocGetBookmarkRoot(pd);
  auto panel = shownPanel(doc);
  YSDocUndoList* undos = doc->undoList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    // The handles are collected in the order the case names them, not in row order, because
    // moveBookmarks has to keep the order it is given. In the last case C goes behind E first and
    // then E behind C, which gives A, B, D, C, E.
    QList<DDBookmark> moved;
    for (const QString& title : c.moved)
      moved.append(panel->model()->itemOf(rowOf(*panel, title))->pdBookmark());
    panel->moveBookmarks(moved, root, c.index);
    settle();
    EXPECT_EQ(engineTitles(root), c.after);
    EXPECT_EQ(loadedTitles(panel->root()), c.after);
    // Moving several bookmarks still counts as one step, and a move that changes nothing leaves
    // the list empty.
    EXPECT_EQ(undos->count(), c.undoSteps);
    if (c.undoSteps > 0) {
      EXPECT_EQ(undos->getUndoTitle(), LocalizedString::Lookup("bookmark_undo_move"));
      ASSERT_EQ(undos->undo(1), 1);
    }
    // Checked for the case without a step as well, so each case starts from the same row.
    EXPECT_EQ(engineTitles(root), "A;B;C;D;E;");
    // The undone step could still be redone. Clearing it lets the next case count its steps from
    // zero.
    DVDocClearUndos(doc->dvDoc());
  }

  // The place right after itself does not exist for a single move.
  const DDBookmark b = at(pd, {1});
  EXPECT_FALSE(panel->moveBookmark(b, root, 2));
  // The target D is looked up at place 3 before B leaves the row. Afterwards D is at place 2,
  // which is where the open check below finds it.
  EXPECT_TRUE(panel->moveBookmark(b, at(pd, {3}), 0));
  EXPECT_EQ(engineTitles(root), "A;C;D{B;};E;");
  EXPECT_TRUE(BookmarkIsOpen(at(pd, {2}))) << "the new parent is opened";
}

// The targets are a grandchild of Chapter 1 and Chapter 1 itself. Either move would make the
// bookmark its own ancestor, so both must fail with no change to the tree and no undo step.
TEST_F(BookmarkEdit, ABookmarkNeverMovesIntoItsOwnSubtree)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  auto panel = shownPanel(doc);
  const QString before = describe(pd);
  const DDBookmark chapter = at(pd, {0});
  EXPECT_FALSE(panel->moveBookmark(chapter, at(pd, {0, 0, 1}), 0));
  EXPECT_FALSE(panel->moveBookmark(chapter, chapter, 0));
  // IsChildOf takes the lower bookmark first and looks through all levels, as Item 1.1.2 lies two
  // below Chapter 1. A bookmark is not its own child, so the move onto itself needs a refusal of
  // its own.
  EXPECT_TRUE(IsChildOf(at(pd, {0, 0, 1}), chapter));
  EXPECT_FALSE(IsChildOf(chapter, at(pd, {0, 0, 1})));
  EXPECT_FALSE(IsChildOf(chapter, chapter));
  EXPECT_EQ(describe(pd), before);
  EXPECT_EQ(doc->undoList()->count(), 0);
}

// Cutting leaves the engine's tree alone: it fills the panel's cut list and sets CutRole on the
// rows. The tree changes only with the paste, which moves the marked bookmarks as one undo step
// and empties the list.
TEST_F(BookmarkEdit, CutMarksAndPastesUnderAndAfter)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  const QString before = engineTitles(DDDocGetBookmarkRoot(pd));
  auto panel = shownPanel(doc);

  // Chapter 3 is named first although its row comes last, so the paste below can show that row
  // order decides and not the order of selection.
  select(*panel, {"Chapter 3", "Item 1.1.2"});
  ASSERT_TRUE(panel->canCutBookmark());
  panel->cutBookmark();
  EXPECT_TRUE(rowOf(*panel, "Item 1.1.2").data(YSBmTreeModel::CutRole).toBool());
  EXPECT_TRUE(rowOf(*panel, "Chapter 3").data(YSBmTreeModel::CutRole).toBool());
  EXPECT_FALSE(rowOf(*panel, "Chapter 2").data(YSBmTreeModel::CutRole).toBool());
  EXPECT_EQ(engineTitles(DDDocGetBookmarkRoot(pd)), before) << "a cut only marks";
  EXPECT_FALSE(panel->canPasteBookmark()) << "the last selected row is cut";

  // Under a target the cut bookmarks come first, in cut (row) order.
  select(*panel, {"Chapter 2"});
  ASSERT_TRUE(panel->canPasteBookmark());
  // True pastes below the target as its first children, false pastes behind it as its next
  // siblings.
  panel->pasteBookmark(true);
  settle();
  // Both bookmarks stand before Section 2.1, which was Chapter 2's only child. Item 1.1.2 comes
  // first because its row was above Chapter 3's.
  EXPECT_EQ(engineTitles(DDDocGetBookmarkRoot(pd)),
            "Chapter 1{Section 1.1{Item 1.1.1;};Section 1.2;};"
            "Chapter 2{Item 1.1.2;Chapter 3;Section 2.1{Item 2.1.1;};};");
  EXPECT_TRUE(panel->cutItems().isEmpty());
  EXPECT_FALSE(rowOf(*panel, "Chapter 3").data(YSBmTreeModel::CutRole).toBool());
  // The target stays selected, not the rows that were pasted.
  EXPECT_EQ(selectedTitles(*panel), QStringList{"Chapter 2"});
  EXPECT_EQ(doc->undoList()->count(), 1);
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(engineTitles(DDDocGetBookmarkRoot(pd)), before);

  // After a target they follow it; a paste inside a cut subtree is not
  // offered.
  select(*panel, {"Section 1.1"});
  panel->cutBookmark();
  select(*panel, {"Item 1.1.1"});
  // Item 1.1.1 lies inside the cut Section 1.1, so pasting there would move the section into its
  // own subtree.
  EXPECT_FALSE(panel->canPasteBookmark());
  select(*panel, {"Chapter 2"});
  panel->pasteBookmark(false);
  settle();
  // Section 1.1 has risen to the top level with both its items and stands between Chapter 2 and
  // Chapter 3.
  EXPECT_EQ(engineTitles(DDDocGetBookmarkRoot(pd)),
            "Chapter 1{Section 1.2;};Chapter 2{Section 2.1{Item 2.1.1;};};"
            "Section 1.1{Item 1.1.1;Item 1.1.2;};Chapter 3;");
  // The title must be found once in the model's tree: a second hit would mean that the old row was
  // left behind when the new one was added.
  EXPECT_EQ(loadedTitles(panel->root()).count("Section 1.1"), 1);

  // A new cut clears the earlier marks; a removed row drops its mark.
  select(*panel, {"Chapter 3"});
  panel->cutBookmark();
  select(*panel, {"Chapter 2"});
  panel->cutBookmark();
  ASSERT_EQ(panel->cutItems().size(), 1);
  EXPECT_FALSE(rowOf(*panel, "Chapter 3").data(YSBmTreeModel::CutRole).toBool());
  // Chapter 2 is both cut and still selected, so this deletes the very bookmark the cut list
  // holds. The list must let go of it, or a later paste would work on a deleted bookmark.
  panel->delBookmark();
  EXPECT_TRUE(panel->cutItems().isEmpty());
}

TEST_F(BookmarkEdit, DropsMoveRowsInRowOrderBetweenAndOntoRows)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  const DDBookmark root = DDDocGetBookmarkRoot(pd);
  auto panel = shownPanel(doc);
  YSBmTreeModel* model = panel->model();
  EXPECT_EQ(model->mimeTypes(), QStringList{"custom.bookmark"});
  EXPECT_EQ(model->supportedDropActions(), Qt::MoveAction);
  EXPECT_TRUE(model->flags(rowOf(*panel, "Chapter 2")) & Qt::ItemIsDragEnabled);

  // Handed over in any order, the rows go in row order, between rows.
  auto data = dragOf(*panel, {"Chapter 3", "Chapter 2"});
  ASSERT_NE(data, nullptr);
  // Two rows make 16 bytes, so an entry takes 8.
  EXPECT_EQ(data->data("custom.bookmark").size(), 16);
  // Row 0 with an invalid parent is the gap before the first top-level row.
  ASSERT_TRUE(drop(*panel, data.get(), 0, {}));
  EXPECT_EQ(engineTitles(root), "Chapter 2{Section 2.1{Item 2.1.1;};};Chapter 3;Chapter 1{Section "
                                "1.1{Item 1.1.1;Item 1.1.2;};Section 1.2;};");
  EXPECT_EQ(doc->undoList()->count(), 1);
  // Puts Chapter 3 back at place 2, where the second drop and its check expect it.
  ASSERT_EQ(doc->undoList()->undo(1), 1);

  // Onto a row: its first children.
  data = dragOf(*panel, {"Section 1.2"});
  // Row -1 with a valid parent is a drop onto that row, which puts the bookmark first among its
  // children.
  ASSERT_TRUE(drop(*panel, data.get(), -1, rowOf(*panel, "Chapter 3")));
  EXPECT_EQ(engineTitles(at(pd, {2})), "Section 1.2;");
  // The check before this one looked at the engine; this one makes sure that the model's row has
  // moved too.
  EXPECT_TRUE(rowOf(*panel, "Section 1.2").parent() == rowOf(*panel, "Chapter 3"));
}

TEST_F(BookmarkEdit, DropsThatWouldLoopOrComeFromElsewhereAreRefused)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  auto panel = shownPanel(doc);
  // The second document needs a file name of its own, since both are open at the same time.
  YSDoc* other = openPath(outlineFile("other.pdf"));
  ASSERT_NE(other, nullptr);
  auto otherPanel = shownPanel(other);
  const QString before = describe(pd);

  // No other drag starts in this panel until the loop is over. Otherwise this data would be stale,
  // and the cases using it would be refused for the wrong reason.
  auto chapter = dragOf(*panel, {"Chapter 1"});
  // The old form of the data: raw handles, read by no one now.
  const DDBookmark handle = at(pd, {2});
  QMimeData raw;
  raw.setData("custom.bookmark", QByteArray(reinterpret_cast<const char*>(&handle), 8));
  QMimeData shortData;
  // Seven bytes of real data, one short of a full entry.
  shortData.setData("custom.bookmark", chapter->data("custom.bookmark").left(7));
  QMimeData none;
  const struct {
    const char* what;
    const QMimeData* data;
    int row;
    // The parent indexes are taken once, before the loop. They stay good because none of the drops
    // may change the tree.
    QModelIndex parent;
  } refused[] = {
      {"onto a descendant", chapter.get(), -1, rowOf(*panel, "Item 1.1.1")},
      {"between a descendant's children", chapter.get(), 1, rowOf(*panel, "Section 1.1")},
      {"onto itself", chapter.get(), -1, rowOf(*panel, "Chapter 1")},
      {"below the last row", chapter.get(), -1, QModelIndex()},
      {"raw handles", &raw, 0, QModelIndex()},
      {"shorter than one entry", &shortData, 0, QModelIndex()},
      {"no bookmark data", &none, 0, QModelIndex()},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(drop(*panel, c.data, c.row, c.parent));
  }
  EXPECT_EQ(describe(pd), before);
  EXPECT_EQ(doc->undoList()->count(), 0);

  // The same data is refused by one panel and then taken by the other, which shows that the
  // document decides and not the state of the data.
  auto foreign = dragOf(*otherPanel, {"Chapter 3"});
  EXPECT_FALSE(drop(*panel, foreign.get(), 0, {})) << "from another document";
  EXPECT_TRUE(drop(*otherPanel, foreign.get(), 0, {})) << "in its own document";

  // A newer drag makes the tokens of an earlier one stale.
  auto stale = dragOf(*panel, {"Chapter 3"});
  // The returned data is destroyed at once. Creating it is enough to make the earlier drag's
  // tokens stale.
  dragOf(*panel, {"Chapter 2"});
  EXPECT_FALSE(drop(*panel, stale.get(), 0, {}));

  // The outline takes drops only from a bookmark panel's outline; here no
  // drag runs, so the drop has no source.
  QTreeView plain;
  EXPECT_TRUE(YSBookmarkTree::isBookmarkOutline(panel->outline()));
  EXPECT_TRUE(YSBookmarkTree::isBookmarkOutline(otherPanel->outline()));
  EXPECT_FALSE(YSBookmarkTree::isBookmarkOutline(&plain));
  EXPECT_FALSE(YSBookmarkTree::isBookmarkOutline(nullptr));
  // Fresh data that the model would accept, so that only the outline's check of the source is left
  // to refuse the drop.
  auto valid = dragOf(*panel, {"Chapter 3"});
  const QRect first = panel->outline()->visualRect(rowOf(*panel, "Chapter 1"));
  QDropEvent event(QPointF(first.left() + 30, first.top() + 1), Qt::MoveAction, valid.get(),
                   Qt::LeftButton, Qt::NoModifier);
  // Sent to the viewport because an item view gets its drag and drop events there.
  QCoreApplication::sendEvent(panel->outline()->viewport(), &event);
  EXPECT_FALSE(event.isAccepted());
  EXPECT_EQ(describe(pd), before);
}

// The view is put on page 4 with a zoom of 1.5, while Chapter 3 starts out pointing to page 7, so
// a destination taken from the view can't be mistaken for the old one.
TEST_F(BookmarkEdit, SetDestinationPointsAtTheViewAndUndoesOnlyWhatChanged)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  auto panel = shownPanel(doc);
  const DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  DVPageViewZoomTo(view, 0, FloatToDUFixed(1.5f));
  DVPageViewGoTo(view, 4);
  settle();
  YSDocUndoList* undos = doc->undoList();

  select(*panel, {"Chapter 3", "Chapter 2"});
  EXPECT_FALSE(panel->canSetDest()) << "one row only";
  select(*panel, {"Chapter 3"});
  ASSERT_TRUE(panel->canSetDest());
  panel->setDest();
  const DDBookmark chapter = at(pd, {2});
  // Read straight from the action, without resolving it, so the check sees the values that setDest
  // stored.
  const DDViewDest dest = DDActionGetDest(DDBookmarkGetAction(chapter));
  int32_t page = -1;
  DUAtom fit = 0;
  _t_DUFixedRect rect{};
  DUFixed zoom = 0;
  DDViewDestGetAttr(dest, &page, &fit, &rect, &zoom);
  // The view hasn't moved since setDest, so asking it again gives the values to expect. The caller
  // owns the returned block and frees it below with DUfree.
  _t_DVDestInfo* expected = DVPageViewToDestInfo(view, DUAtomFromString("XYZ"));
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(page, 4);
  EXPECT_EQ(fit, DUAtomFromString("XYZ"));
  EXPECT_EQ(zoom, expected->zoom);
  EXPECT_EQ(rect.left, expected->destRect.left);
  EXPECT_EQ(rect.top, expected->destRect.top);
  DUfree(expected);
  ASSERT_EQ(undos->count(), 1);
  EXPECT_EQ(undos->getUndoTitle(), LocalizedString::Lookup("bookmark_undo_action_edit"));
  ASSERT_EQ(undos->undo(1), 1);
  // Page 7 is Chapter 3's target in the outline, so the undo has brought back the earlier action.
  EXPECT_EQ(targetPage(pd, chapter), 7);
  ASSERT_EQ(undos->redo(1), 1);
  EXPECT_EQ(targetPage(pd, chapter), 4);

  // When the engine refuses the change nothing is recorded: the row's
  // bookmark is destroyed behind the panel's back.
  DVDocClearUndos(doc->dvDoc());
  select(*panel, {"Chapter 2"});
  // The model must not hear of the unlink. Otherwise it would drop the row and setDest would have
  // nothing selected; locked, the row stays selected and still refers to the destroyed bookmark.
  panel->model()->lockNotification(1);
  const DDBookmark gone = at(pd, {1});
  DDBookmarkUnlink(gone);
  DDBookmarkDestroy(gone);
  panel->setDest();
  // Lets the model follow changes again before the panel goes away.
  panel->model()->lockNotification(0);
  EXPECT_EQ(undos->count(), 0);
}
