// Bookmark positions, the access functions and the bookmark undo records
// through a real document's undo list, across saves.
#include "bookmark_fixture.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVDocState.h"
#include "DocCore/BookmarkHistory.h"
#include "DocCore/YSBmHisData.h"
#include "DocCore/YSDocBookmarkOps.h"
#include "History/DVUndo.h"
#include "History/YSDocUndoList.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace bookmark_test;

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// The outline without open states: deep copies do not keep them.
QString shape(DDDoc pd)
{
  return describe(pd).remove(" open");
}

// Builds undo records by hand, without a panel, and adds them to the document's undo list.
class BookmarkHistory : public BookmarkTest {
protected:
  static void add(YSDoc* doc, YSBmHisData* record)
  {
    ASSERT_TRUE(AddBookmarkHistory(doc->dvDoc(), record));
    // Gives up the reference that came with creating the record. From here on the undo list keeps
    // it alive.
    record->release();
  }

  // Unlinks the bookmark at pos into a delete record, as the panel's
  // delete does.
  static void deleteAt(YSDoc* doc, const BmPosition& pos)
  {
    auto* record = new YSBmHisData_Delete;
    record->pos = pos;
    // The handle is looked up before the unlink, because afterwards the same position leads to the
    // next sibling or to nothing.
    record->pdMark = at(doc->pdDoc(), pos);
    ASSERT_TRUE(DDBookmarkIsValid(record->pdMark));
    // Unlinked but not destroyed: the record needs the bookmark with its subtree to put it back on
    // undo.
    DDBookmarkUnlink(record->pdMark);
    add(doc, record);
  }

  // Must be called before the bookmark gets its new action, since the item has to hold the
  // previous one. With copy set the item gets an action of its own, otherwise the very one the
  // bookmark had.
  static std::unique_ptr<YSBmHisDataItem_Action> actionItem(DDDoc pd, const BmPosition& pos,
                                                            bool copy)
  {
    auto item = std::make_unique<YSBmHisDataItem_Action>();
    item->pos = pos;
    const DDAction previous = DDBookmarkGetAction(at(pd, pos));
    item->action = copy ? CopyActionToDoc(previous, pd) : previous;
    return item;
  }
};

} // namespace

TEST_F(BookmarkHistory, PositionsAndBookmarksMapOneToOne)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  const DDBookmark root = DDDocGetBookmarkRoot(pd);
  std::vector<std::pair<DDBookmark, BmPosition>> all;
  // Builds each position from the sibling count alone, independently of GetBookmarkPosition, so
  // the two can be checked against each other.
  std::function<void(DDBookmark, BmPosition)> walk = [&](DDBookmark parent, BmPosition pos) {
    int32_t i = 0;
    for (DDBookmark c = DDBookmarkGetFirstChild(parent); DDBookmarkIsValid(c);
         c = DDBookmarkGetNext(c), ++i) {
      all.emplace_back(c, pos + BmPosition{i});
      walk(c, pos + BmPosition{i});
    }
  };
  walk(root, {});
  // Makes sure the walk reached every entry, or the loop below could pass by checking too few.
  ASSERT_EQ(all.size(), outline().size());
  for (const auto& [b, pos] : all) {
    EXPECT_EQ(GetBookmarkPosition(b), pos) << GetBookmarkTitle(b).toStdString();
    EXPECT_TRUE(DDBookmarkEqual(GetBookmark(root, pos), b)) << GetBookmarkTitle(b).toStdString();
  }
  EXPECT_EQ(GetBookmarkTitle(at(pd, {0, 0, 1})), "Item 1.1.2");
  EXPECT_TRUE(GetBookmarkPosition(root).isEmpty());
  // In turn: an empty position, which does not stand for the root here; one past the three
  // chapters; a negative index; a child of Chapter 3, which has none; and one past the two items
  // of Section 1.1.
  for (const BmPosition& stale :
       {BmPosition{}, BmPosition{3}, BmPosition{-1}, BmPosition{2, 0}, BmPosition{0, 0, 2}})
    EXPECT_FALSE(DDBookmarkIsValid(GetBookmark(root, stale))) << stale.size();
}

// Each kind gets a new document, changes the engine directly, adds the matching record and then
// goes through undo, redo and undo.
TEST_F(BookmarkHistory, EveryKindUndoesAndRedoes)
{
  struct Case {
    uint64_t kind;
    const char* undoKey;
    // Changes the engine as the maker does and answers the record.
    std::function<YSBmHisData*(DDDoc)> make;
  };
  const Case cases[] = {
      {kBmHisNew, "bookmark_undo_create",
       [](DDDoc pd) -> YSBmHisData* {
         auto* r = new YSBmHisData_New;
         // Index 1 puts the new bookmark between Section 1.1 and Section 1.2, so the position read
         // back after adding it is {0, 1}.
         r->pos = GetBookmarkPosition(AddNewChildBookmark(at(pd, {0}), 1, "Fresh"));
         return r;
       }},
      {kBmHisDelete, "bookmark_undo_delete",
       [](DDDoc pd) -> YSBmHisData* {
         auto* r = new YSBmHisData_Delete;
         r->pos = {0, 0};
         // Position and handle are both taken while the bookmark is still in the tree.
         r->pdMark = at(pd, r->pos);
         DDBookmarkUnlink(r->pdMark);
         return r;
       }},
      {kBmHisMove, "bookmark_undo_move",
       [](DDDoc pd) -> YSBmHisData* {
         // From the second place under Section 1.1 to the first of the root.
         auto* r = new YSBmHisData_Move;
         r->posOld = {0, 0, 1};
         const DDBookmark b = at(pd, r->posOld);
         EXPECT_TRUE(AddChildBookmark(DDDocGetBookmarkRoot(pd), 0, b));
         // The new position can be read only after the move. It is {0} here, while the old one was
         // {0, 0, 1}.
         r->posNew = GetBookmarkPosition(b);
         return r;
       }},
      {kBmHisText, "bookmark_undo_text",
       [](DDDoc pd) -> YSBmHisData* {
         auto* r = new YSBmHisData_Text;
         r->pos = {1};
         // The old title has to be read before the new one is set two lines down, or undo would
         // have nothing to go back to.
         r->strOld = GetBookmarkTitle(at(pd, r->pos));
         r->strNew = "Renamed";
         SetBookmarkTitle(at(pd, r->pos), r->strNew);
         return r;
       }},
      {kBmHisStyle, "bookmark_undo_style",
       [](DDDoc pd) -> YSBmHisData* {
         auto* r = new YSBmHisData_Style;
         // Two bookmarks in one record, so that undo has to go through all items and not just the
         // first.
         for (const BmPosition& pos : {BmPosition{0}, BmPosition{2}}) {
           auto item = std::make_unique<YSBmHisDataItem_Style>();
           item->pos = pos;
           bool bold = false, italic = false;
           GetBookmarkTextStyle(at(pd, pos), &bold, &italic);
           item->bBoldOld = bold;
           item->bItalicOld = italic;
           item->bBoldNew = !bold;
           item->bItalicNew = !italic;
           // Both flags are turned over, so Chapter 1 goes from bold to italic and Chapter 3 from
           // italic to bold.
           SetBookmarkTextStyle(at(pd, pos), !bold, !italic);
           r->items.push_back(std::move(item));
         }
         return r;
       }},
      {kBmHisColor, "bookmark_undo_color",
       [](DDDoc pd) -> YSBmHisData* {
         auto* r = new YSBmHisData_Color;
         // Both get the same new colour but had different ones before, so the undo must give each
         // bookmark back its own.
         for (const BmPosition& pos : {BmPosition{0, 1}, BmPosition{2}}) {
           auto item = std::make_unique<YSBmHisDataItem_Color>();
           item->pos = pos;
           item->clrOld = GetBookmarkTextColor(at(pd, pos));
           item->clrNew = QColor(10, 200, 30);
           SetBookmarkTextColor(at(pd, pos), item->clrNew);
           r->items.push_back(std::move(item));
         }
         return r;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.undoKey);
    YSDoc* doc = openOutline();
    ASSERT_NE(doc, nullptr);
    const DDDoc pd = doc->pdDoc();
    const QString before = describe(pd);
    add(doc, c.make(pd));
    const QString after = describe(pd);
    // Guards the rest: if the change had no effect, the undo checks would pass without proving
    // anything.
    ASSERT_NE(after, before);
    YSDocUndoList* undos = doc->undoList();
    EXPECT_EQ(undos->getUndoTitle(), text(c.undoKey));
    ASSERT_EQ(undos->undo(1), 1);
    EXPECT_EQ(shape(pd), QString(before).remove(" open"));
    ASSERT_EQ(undos->redo(1), 1);
    EXPECT_EQ(shape(pd), QString(after).remove(" open"));
    // The second undo starts from a tree that redo has rebuilt, which may hold new bookmarks in
    // place of those the record first met.
    ASSERT_EQ(undos->undo(1), 1);
    EXPECT_EQ(shape(pd), QString(before).remove(" open"));
    // The next round writes the same file again, so this document has to be closed first.
    DVDocClose(doc->dvDoc(), true);
    settle();
  }
}

// Six action records are laid on top of each other on the same two bookmarks. Each holds the
// action its bookmark had before, which undo exchanges for the present one, so every step depends
// on the one above it having been undone correctly.
TEST_F(BookmarkHistory, ActionKindsSwapTheChainAndSurviveASave)
{
  const uint64_t kinds[] = {kBmHisSetDest,    kBmHisActionAdd,    kBmHisActionDelete,
                            kBmHisActionEdit, kBmHisActionMoveUp, kBmHisActionMoveDown};
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  const QString before = describe(pd);
  QStringList afterEach;
  for (uint64_t kind : kinds) {
    auto* record = new YSBmHisData_Action(kind);
    // Set destination keeps the previous action itself; the editor a copy.
    record->items.push_back(actionItem(pd, {0, 0}, kind != kBmHisSetDest));
    record->items.push_back(actionItem(pd, {2}, kind != kBmHisSetDest));
    // Any kind gives a page from 0 to 7, and 7 less that page is in the same range, so both
    // targets exist in the eight-page file.
    const int page = static_cast<int>(kind) % 8;
    // Deleting is played by a null action, which describe shows as page -1.
    DDBookmarkSetAction(at(pd, {0, 0}), kind == kBmHisActionDelete
                                            ? DDActionFromDabObj(DabNewNull())
                                            : gotoPage(pd, page));
    DDBookmarkSetAction(at(pd, {2}), gotoPage(pd, 7 - page));
    add(doc, record);
    afterEach.append(describe(pd));
  }
  YSDocUndoList* undos = doc->undoList();
  // All six steps wait for undo at this point, so each of the actions they hold must outlast the
  // save.
  ASSERT_TRUE(doc->save());
  // Goes from the newest step to the oldest. Before each undo the outline must look as it did
  // right after that step was made.
  for (int i = static_cast<int>(std::size(kinds)) - 1; i >= 0; --i) {
    EXPECT_EQ(describe(pd), afterEach[i]) << i;
    ASSERT_EQ(undos->undo(1), 1) << i;
    // A second save halfway: steps 2 to 5 now wait for redo and steps 0 and 1 for undo, so records
    // on both sides have to come through it.
    if (i == 2) {
      ASSERT_TRUE(doc->save());
    }
  }
  EXPECT_EQ(describe(pd), before);
  // One call redoes all six, and the answer is the number of steps done.
  ASSERT_EQ(undos->redo(static_cast<int64_t>(std::size(kinds))), int64_t(std::size(kinds)));
  EXPECT_EQ(describe(pd), afterEach.last());
}

TEST_F(BookmarkHistory, DeletedSubtreeComesBackAfterASave)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  const QString before = shape(pd);
  // Chapter 1 goes with its two sections and two items, all held by the one record while the file
  // is saved without them.
  deleteAt(doc, {0});
  ASSERT_TRUE(doc->save());
  EXPECT_EQ(GetBookmarkTitle(at(pd, {0})), "Chapter 2");
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(shape(pd), before);
  EXPECT_TRUE(BookmarkIsOpen(DDDocGetBookmarkRoot(pd)) || !DDBookmarkHasChildren(at(pd, {0})));
  // Deleted again by redo, and back once more after another save.
  ASSERT_EQ(doc->undoList()->redo(1), 1);
  // By now the record holds the subtree that redo took out, not the one first deleted, and that
  // has to outlast a save as well.
  ASSERT_TRUE(doc->save());
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(shape(pd), before);
}

TEST_F(BookmarkHistory, NewBookmarkUndoneSavedAndRedone)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  // Goes in before Section 2.1, which moves from {1, 0} to {1, 1}.
  const DDBookmark made = AddNewChildBookmark(at(pd, {1}), 0, "New one");
  SetBookmarkTextStyle(made, true, true);
  SetBookmarkTextColor(made, QColor(0, 90, 180));
  DDBookmarkSetAction(made, gotoPage(pd, 6));
  auto* record = new YSBmHisData_New;
  // The record is given only the position. Title, style, colour and action must therefore be
  // picked up from the engine when the creation is undone, for redo to bring them back.
  record->pos = GetBookmarkPosition(made);
  ASSERT_EQ(record->pos, (BmPosition{1, 0}));
  add(doc, record);
  const QString withNew = describe(pd);

  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(GetBookmarkTitle(at(pd, {1, 0})), "Section 2.1");
  // Saved while the new bookmark is out of the tree, so what redo needs has to survive outside the
  // saved outline.
  ASSERT_TRUE(doc->save());
  ASSERT_EQ(doc->undoList()->redo(1), 1);
  // Looked up again by its position rather than through the first handle, since redo need not
  // bring back the same bookmark.
  const DDBookmark back = at(pd, {1, 0});
  EXPECT_EQ(describeOne(pd, back), "New one[bi #005ab4 p6]");
  EXPECT_EQ(shape(pd), QString(withNew).remove(" open"));
  // Chapter 2 starts closed, so it is open now because a child was added to it.
  EXPECT_TRUE(BookmarkIsOpen(at(pd, {1}))) << "the parent ends open";
}

TEST_F(BookmarkHistory, GroupOfThreeDeletesReturnsInOrder)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  const QString before = shape(pd);
  // What is added between begin and end becomes one step, under the titles given at the end.
  DVDocBeginUndoOperation(doc->dvDoc());
  // The position is {0} each time because the next chapter moves up after each unlink. Undo has to
  // run backwards: Chapter 3 returns first, and then Chapter 2 and Chapter 1 each go in before it.
  for (int i = 0; i < 3; ++i)
    deleteAt(doc, {0}); // each position taken before its unlink
  DUText undoTitle = ASTextFromString(text("bookmark_undo_delete"));
  DUText redoTitle = ASTextFromString(text("bookmark_redo_delete"));
  DVDocEndUndoOperation(doc->dvDoc(), undoTitle, redoTitle);
  // Both texts still belong to the test once the operation has ended.
  DUTextDestroy(undoTitle);
  DUTextDestroy(redoTitle);
  EXPECT_TRUE(describe(pd).isEmpty());
  ASSERT_EQ(doc->undoList()->count(), 1);
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(shape(pd), before);
  ASSERT_EQ(doc->undoList()->redo(1), 1);
  EXPECT_TRUE(describe(pd).isEmpty());
}

TEST_F(BookmarkHistory, StalePositionsFailTreeChangesAndAreSkippedByTheOtherKinds)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  // Chapter 1 has only two children, so index 7 under it leads nowhere.
  const BmPosition stale{0, 7};
  struct Case {
    YSBmHisData* record;
    // What both handler functions should return: 0 for a step that failed, 1 for one that counts
    // as done.
    int16_t answer;
  };
  std::vector<Case> cases;
  auto* created = new YSBmHisData_New;
  created->pos = stale;
  cases.push_back({created, 0});
  auto* moved = new YSBmHisData_Move;
  moved->posOld = stale;
  moved->posNew = stale;
  cases.push_back({moved, 0});
  auto* renamed = new YSBmHisData_Text;
  renamed->pos = stale;
  renamed->strOld = renamed->strNew = "x";
  cases.push_back({renamed, 1});
  auto* styled = new YSBmHisData_Style;
  // The item that resolves stands beside one that doesn't, so the test can show that a stale item
  // doesn't undo the work of the other or fail the whole record.
  auto good = std::make_unique<YSBmHisDataItem_Style>();
  good->pos = {2};
  good->bBoldNew = 1;
  styled->items.push_back(std::move(good));
  auto bad = std::make_unique<YSBmHisDataItem_Style>();
  bad->pos = stale;
  styled->items.push_back(std::move(bad));
  cases.push_back({styled, 1});
  auto* colored = new YSBmHisData_Color;
  colored->items.push_back(std::make_unique<YSBmHisDataItem_Color>());
  colored->items.back()->pos = stale;
  cases.push_back({colored, 1});
  auto* acted = new YSBmHisData_Action(kBmHisActionEdit);
  // Made from Chapter 2, because the helper needs a real bookmark to read the action from. The
  // position is made stale only afterwards.
  acted->items.push_back(actionItem(pd, {1}, true));
  acted->items.back()->pos = stale;
  cases.push_back({acted, 1});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.record->type);
    // This second reference keeps the record alive when the test gives back its own at the end of
    // the round.
    c.record->retain();
    const DVUndo undo = DVUndoNew(doc->dvDoc(), &g_BmUndoHandler, c.record);
    ASSERT_NE(undo, nullptr);
    // The handler functions are called directly, past the undo list, so their answers can be seen.
    // Redo comes first, and undo then takes back what it did.
    EXPECT_EQ(BookmarkRedoExecute(undo), c.answer);
    EXPECT_EQ(BookmarkUndoExecute(undo), c.answer);
    c.record->release();
  }
  // The item that still resolves ran.
  bool bold = false;
  GetBookmarkTextStyle(at(pd, {2}), &bold, nullptr);
  EXPECT_FALSE(bold) << "undone last";

  // Through the undo list: a stale style step is undone and the step below
  // it still can be.
  YSDocUndoList* undos = doc->undoList();
  // Starts from an empty list, so the rename is step 1, the stale style step 2, and the position
  // below is 2.
  undos->clearUndoRecords();
  ASSERT_TRUE(RenameBookmark(doc->dvDoc(), at(pd, {1}), "Renamed"));
  auto* staleStyle = new YSBmHisData_Style;
  staleStyle->items.push_back(std::make_unique<YSBmHisDataItem_Style>());
  staleStyle->items.back()->pos = stale;
  ASSERT_TRUE(AddBookmarkHistory(doc->dvDoc(), staleStyle));
  staleStyle->release();
  ASSERT_EQ(undos->undoPosition(), 2);
  // Undo begins with the stale step. Had it answered failure, the rename beneath it could not be
  // reached; since it counts as done, both steps go.
  EXPECT_EQ(undos->undo(2), 2);
  EXPECT_EQ(GetBookmarkTitle(at(pd, {1})), "Chapter 2");
}

TEST_F(BookmarkHistory, HandlerRecordAndTitles)
{
  // The handler is a global, so setting it up here keeps the test from depending on what ran
  // before it.
  InitBookmarkUndoHandler();
  EXPECT_EQ(g_BmUndoHandler.size, 104u);
  EXPECT_STREQ(g_BmUndoHandler.type, "BookmarkHistory");
  EXPECT_EQ(g_BmUndoHandler.BeforePDDocSave, &BookmarkBeforePDDocSave);
  EXPECT_EQ(g_BmUndoHandler.AfterPDDocSave, &BookmarkAfterPDDocSave);
  EXPECT_EQ(g_BmUndoHandler.BeginUndoRedo, nullptr);
}

// The limit counts QChar units, not visible characters, so a cut could fall between the two halves
// of a surrogate pair.
TEST_F(BookmarkHistory, TitlesAreCutWithoutSplittingAPair)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDBookmark b = at(doc->pdDoc(), {2});
  const QString plain(40000, QChar('a'));
  ASSERT_TRUE(SetBookmarkTitle(b, plain));
  EXPECT_EQ(GetBookmarkTitle(b), plain.left(kBookmarkTitleMax));

  // A pair across the limit is left out whole.
  const QString pair = QString::fromUcs4(U"\U0001F600");
  // The first half would be the last unit allowed and the second one too many. Both are dropped,
  // so the title ends one unit short of the limit.
  const QString straddling = QString(kBookmarkTitleMax - 1, QChar('b')) + pair + "tail";
  ASSERT_TRUE(SetBookmarkTitle(b, straddling));
  EXPECT_EQ(GetBookmarkTitle(b), QString(kBookmarkTitleMax - 1, QChar('b')));
  // Two units less than the limit plus the pair make exactly the limit, so the pair stays and only
  // the tail is cut.
  const QString fitting = QString(kBookmarkTitleMax - 2, QChar('c')) + pair + "tail";
  ASSERT_TRUE(SetBookmarkTitle(b, fitting));
  EXPECT_EQ(GetBookmarkTitle(b), fitting.left(kBookmarkTitleMax));
}

TEST_F(BookmarkHistory, StyleFlagsAreReplacedWhole)
{
  YSDoc* doc = openOutline();
  ASSERT_NE(doc, nullptr);
  const DDBookmark b = at(doc->pdDoc(), {2});
  // Sets more bits than the style functions use. After the style is set only the bold bit is left,
  // so callers can't count on other flags being kept.
  DDBookmarkSetFlags(b, 0x7d);
  SetBookmarkTextStyle(b, true, false);
  EXPECT_EQ(DDBookmarkGetFlags(b), kBookmarkBold);
}

// Walks over sibling and parent links must end even when a file's links don't form a proper tree.
TEST_F(BookmarkHistory, CyclicOutlinesEndTheirWalks)
{
  const std::string path = outlineFile();
  // The link is changed in the file before it is opened for the test, so the document meets the
  // cycle as it would in any file it loads.
  document_test::editFile(path, [](DDDoc pd, DabDoc, DabObj) {
    // Item 1.1.2 leads back to Item 1.1.1; a stray item names the root as
    // parent without being among its children.
    DabDictPut(DDBookmarkGetDabObj(at(pd, {0, 0, 1})), DUAtomFromString("Next"),
               DDBookmarkGetDabObj(at(pd, {0, 0, 0})));
  });
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->pdDoc();
  const DDBookmark section = at(pd, {0, 0});
  YSBmItem node(section);
  // The links run from Item 1.1.1 to Item 1.1.2 and back, so the count has to stop at the first
  // bookmark met again.
  EXPECT_EQ(node.numberOfChildren(), 2);
  // Chapter 3 isn't below the section, so the search goes through the whole cycle without a hit
  // and must still end with -1.
  EXPECT_EQ(GetBookmarkChildIndex(section, at(pd, {2})), -1);

  const DDBookmark copy = CopyBookmarkToDoc(section, pd);
  ASSERT_TRUE(DDBookmarkIsValid(copy));
  int children = 0;
  // The bound of 10 turns a cycle carried into the copy into a failed check instead of a test that
  // never ends.
  for (DDBookmark c = DDBookmarkGetFirstChild(copy); DDBookmarkIsValid(c) && children < 10;
       c = DDBookmarkGetNext(c))
    ++children;
  EXPECT_EQ(children, 2);

  const DDBookmark stray = DDBookmarkAddNewChild(DDDocGetBookmarkRoot(pd), "Stray");
  DDBookmarkUnlink(stray);
  // Set after the unlink, so the stray names the section as its parent while the section's own
  // chain doesn't contain it. With no index to be found there, its position must come out empty.
  DabDictPut(DDBookmarkGetDabObj(stray), DUAtomFromString("Parent"), DDBookmarkGetDabObj(section));
  EXPECT_TRUE(GetBookmarkPosition(stray).isEmpty());
}
