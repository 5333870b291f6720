// Page operations on small numbered documents: the page orders they leave,
// what they do to the undo list, and their refusals.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "History/YSDocUndoList.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using thumbnail_test::PageTest;

namespace {

// New pages tell themselves by their width too.
constexpr int kNewTag = 50;
// order() gives a page of this width as 50. The numbered documents here have at most ten pages, so
// a new page cannot be taken for one of theirs.
constexpr float kNewWidth = thumbnail_test::kTagWidth + kNewTag;

class PageOperations : public PageTest {
protected:
  // Something on the undo list, so that clearing it shows.
  void addUndoable(YSDoc* doc)
  {
    const int32_t page = 0;
    // A rotation leaves the page order alone, so the orders the tests expect are not affected by
    // it.
    ASSERT_EQ(RotatePages(doc->dvDoc(), &page, 1, 90), 1);
    // The count must be exactly 1, so this may be called only while the undo list is empty.
    ASSERT_EQ(doc->undoList()->count(), 1);
  }
};

TEST_F(PageOperations, ExtractRunsIntoANewDocument)
{
  YSDoc* doc = openNumbered(10);
  ASSERT_NE(doc, nullptr);
  addUndoable(doc);
  const int32_t pages[] = {1, 2, 3, 6};
  DDDoc extracted = nullptr;
  const std::string path = folder() + "/extracted.pdf";
  // One insertion per run: 2-4, then 7.
  std::vector<std::pair<int32_t, int32_t>> insertions;
  // The lambda captures nothing, so the unary plus can turn it into the plain function pointer
  // that the notification needs. The vector comes in through the data pointer instead.
  const auto inserted = [](DDDoc, int32_t, DDDoc, int32_t first, int32_t last, void* data) {
    static_cast<std::vector<std::pair<int32_t, int32_t>>*>(data)->emplace_back(first, last);
  };
  DVAppRegisterNotification(NTF_DDDocWillInsertPages, 0, reinterpret_cast<void*>(+inserted),
                            &insertions);
  const bool done =
      ExtractPages(doc->pdDoc(), &extracted, QString::fromStdString(path), -1, pages, 4);
  // Unregisters with the same procedure and data before the first ASSERT that follows. A failing
  // ASSERT leaves the test at once, and the callback would keep a pointer to a vector that is
  // gone.
  DVAppUnregisterNotification(NTF_DDDocWillInsertPages, 0, reinterpret_cast<void*>(+inserted),
                              &insertions);
  ASSERT_TRUE(done);
  // Pages are counted from 0 and the last one is included: 1, 2, 3 form the run {1, 3}, and 6
  // stands alone as {6, 6}.
  EXPECT_EQ(insertions, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {6, 6}}));
  ASSERT_NE(extracted, nullptr);
  EXPECT_EQ(order(extracted), std::vector<int>({1, 2, 3, 6}));
  // Closed before the file is opened by its path, so that the next check reads the saved file and
  // not the document still in memory.
  DDDocClose(extracted);
  DDDoc saved = tessarin::test::openDoc(path);
  EXPECT_EQ(order(saved), std::vector<int>({1, 2, 3, 6}));
  DDDocClose(saved);
  // The source is left as it was, undo list included.
  EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), 10);
  EXPECT_EQ(doc->undoList()->count(), 1);

  // A first page with a count, without a list.
  ASSERT_TRUE(ExtractPages(doc->pdDoc(), &extracted, QString(), 8, nullptr, 2));
  EXPECT_EQ(order(extracted), std::vector<int>({8, 9}));
  DDDocClose(extracted);

  // The variable still holds the closed document. Setting it to null lets the last check show that
  // a refused call leaves it untouched.
  extracted = nullptr;
  // The two refusals are no list together with no first page, and a count of 0.
  EXPECT_FALSE(ExtractPages(doc->pdDoc(), &extracted, QString(), -1, nullptr, 2));
  EXPECT_FALSE(ExtractPages(doc->pdDoc(), &extracted, QString(), 0, nullptr, 0));
  EXPECT_EQ(extracted, nullptr);
}

TEST_F(PageOperations, DeleteRunsFromTheLast)
{
  YSDoc* doc = openNumbered(6);
  ASSERT_NE(doc, nullptr);
  addUndoable(doc);
  std::vector<int32_t> removed;
  struct Seen {
    std::vector<int32_t>* firsts;
  } seen{&removed};
  const auto proc = [](DDDoc, int32_t first, int32_t, void* data) {
    static_cast<Seen*>(data)->firsts->push_back(first);
  };
  // Records the first page of each deletion as it is about to happen, which shows the order of the
  // runs and not just their result.
  DVAppRegisterNotification(NTF_DDDocWillDeletePages, 0, reinterpret_cast<void*>(+proc), &seen);
  const int32_t pages[] = {1, 2, 5};
  EXPECT_EQ(DeletePages(doc->dvDoc(), -1, pages, 3, true), 1);
  DVAppUnregisterNotification(NTF_DDDocWillDeletePages, 0, reinterpret_cast<void*>(+proc), &seen);
  // Pages 1 and 2 form one run and 5 another. The later run goes first because removing 1 and 2
  // would shift page 5 to index 3, and the number 5 would then be wrong.
  EXPECT_EQ(removed, std::vector<int32_t>({5, 1}));
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 3, 4}));
  EXPECT_EQ(doc->undoList()->count(), 0);
}

TEST_F(PageOperations, DeletingEveryPageIsRefusedWithOneAlert)
{
  YSDoc* doc = openNumbered(3);
  ASSERT_NE(doc, nullptr);
  addUndoable(doc);
  // The last argument decides whether a refusal is shown. Both calls return 0, but only the one
  // with true adds an alert.
  EXPECT_EQ(DeletePages(doc->dvDoc(), 0, nullptr, 3, false), 0);
  EXPECT_TRUE(alerts.messages.isEmpty());
  EXPECT_EQ(DeletePages(doc->dvDoc(), 0, nullptr, 3, true), 0);
  EXPECT_EQ(alerts.messages,
            QStringList{LocalizedString::Lookup(QStringLiteral("error_page_cannot_delete_all"))});
  EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), 3);
  // A refusal changes no page, so the records stay valid and the list is kept.
  EXPECT_EQ(doc->undoList()->count(), 1);
}

TEST_F(PageOperations, ARunThatFailsIsShownAndTheOthersStillGo)
{
  YSDoc* doc = openNumbered(6);
  ASSERT_NE(doc, nullptr);
  // Page 20 does not exist: its run fails on its own, the run of page 1
  // still goes, and the deletion was done rather than refused.
  const int32_t pages[] = {1, 20};
  EXPECT_EQ(DeletePages(doc->dvDoc(), -1, pages, 2, false), 1);
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 2, 3, 4, 5}));
}

TEST_F(PageOperations, MovePagesBeforeTheTarget)
{
  // Targets are counted in the order before the move. Target 5, the page count, means the end.
  // Target 3 is itself a moved page, so 1 and 3 land where it stood, between 2 and 4.
  struct Case {
    int32_t target;
    std::vector<int> expected;
  } cases[] = {{5, {0, 2, 4, 1, 3}}, {0, {1, 3, 0, 2, 4}}, {3, {0, 2, 1, 3, 4}}};
  for (const Case& c : cases) {
    DDDoc pd = tessarin::test::openDoc(numberedFile(5, "move.pdf"));
    MovePages(pd, c.target, {1, 3}, true);
    EXPECT_EQ(order(pd), c.expected) << c.target;
    DDDocClose(pd);
  }
}

TEST_F(PageOperations, CopyPagesBeforeTheTarget)
{
  DDDoc pd = tessarin::test::openDoc(numberedFile(4, "copy.pdf"));
  // Puts two copies of the pair 0, 3 before page 1. Page 3 lies behind the target, so it moves as
  // copies go in: after the first pair it stands at index 5, and the second copy must still find
  // it.
  CopyPages(pd, 1, {0, 3}, 2, true);
  EXPECT_EQ(order(pd), std::vector<int>({0, 0, 3, 0, 3, 1, 2, 3}));
  DDDocClose(pd);
}

TEST_F(PageOperations, SendPagesAfterOrBeforeATarget)
{
  // Pages go after or before the target and keep their own order. Sending 0 and 2 after 3 leaves
  // 1, 3, 4 and gives 1, 3, 0, 2, 4. In the second case the target is one of the pages sent.
  struct Case {
    int32_t target;
    bool after;
    std::vector<int32_t> pages;
    std::vector<int> expected;
  } cases[] = {
      {3, true, {0, 2}, {1, 3, 0, 2, 4}},
      {0, false, {0, 2}, {0, 2, 1, 3, 4}},
      {4, true, {1, 2}, {0, 3, 4, 1, 2}},
      {2, false, {0, 4}, {1, 0, 4, 2, 3}},
  };
  for (const Case& c : cases) {
    YSDoc* doc = openPath(numberedFile(5, "send.pdf"));
    ASSERT_NE(doc, nullptr);
    addUndoable(doc);
    DoMove(doc->dvDoc(), c.target, c.after, c.pages.data(), int32_t(c.pages.size()));
    EXPECT_EQ(order(doc->pdDoc()), c.expected) << c.target << " " << c.after;
    EXPECT_EQ(doc->undoList()->count(), 0);
    // Closes the document before the next case asks for the same file name again.
    doc->close(true);
    settle();
  }
}

TEST_F(PageOperations, SwapExchangesTwoPages)
{
  // The pages may be given in either order, as 4 and 0 show. Swapping a page with itself, or with
  // page 5 of a five-page document, moves nothing and so keeps the undo list.
  struct Case {
    int32_t a, b;
    std::vector<int> expected;
    bool clearsUndo;
  } cases[] = {
      {1, 2, {0, 2, 1, 3, 4}, true},
      {4, 0, {4, 1, 2, 3, 0}, true},
      {3, 3, {0, 1, 2, 3, 4}, false},
      {3, 5, {0, 1, 2, 3, 4}, false},
  };
  for (const Case& c : cases) {
    YSDoc* doc = openPath(numberedFile(5, "swap.pdf"));
    ASSERT_NE(doc, nullptr);
    addUndoable(doc);
    SwapPages(doc->dvDoc(), c.a, c.b);
    EXPECT_EQ(order(doc->pdDoc()), c.expected) << c.a << "," << c.b;
    EXPECT_EQ(doc->undoList()->count(), c.clearsUndo ? 0 : 1) << c.a << "," << c.b;
    doc->close(true);
    settle();
  }
}

// Makes the n-th page move from now on fail before it happens.
class FailingMove {
public:
  // Resets the counters before the procedure goes in, and the destructor puts the previous one
  // back. The tests therefore hold the object in a block of its own around the one call it should
  // affect.
  explicit FailingMove(int n)
  {
    gFailAt = n;
    gMoves = 0;
    previous_ = SetPageMoveProc(&move);
  }
  ~FailingMove() { SetPageMoveProc(previous_); }

private:
  static void move(DDDoc doc, int32_t after, int32_t page)
  {
    // Fails on exactly the n-th call, and before the document is touched; the calls before and
    // after it move pages as usual.
    if (++gMoves == gFailAt)
      DURaise(DU_ERR_BAD_PARAMETER);
    DDDocMovePage(doc, after, page);
  }
  // Static because the move procedure is a plain function without a data argument. Two objects
  // alive at once would share these counters.
  static inline int gFailAt = 0;
  static inline int gMoves = 0;
  PageMoveProc previous_;
};

TEST_F(PageOperations, SwapWhoseSecondMoveFailsStillClearsTheUndoList)
{
  YSDoc* doc = openNumbered(5);
  ASSERT_NE(doc, nullptr);
  addUndoable(doc);
  {
    FailingMove failing(2);
    // The first move takes page 3 to just after page 0 and the second is the one that fails. A
    // full swap would have given 3, 1, 2, 0, 4.
    SwapPages(doc->dvDoc(), 0, 3);
  }
  // The first move happened: records by page number would now change the
  // wrong pages.
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 3, 1, 2, 4}));
  EXPECT_EQ(doc->undoList()->count(), 0);

  // Nothing moved: the undo list stays.
  addUndoable(doc);
  {
    // Now the first move fails, so the order is still the one the earlier half-done swap left
    // behind.
    FailingMove failing(1);
    SwapPages(doc->dvDoc(), 0, 3);
  }
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 3, 1, 2, 4}));
  EXPECT_EQ(doc->undoList()->count(), 1);
}

TEST_F(PageOperations, DuplicateAddsTheCopiesTogether)
{
  YSDoc* doc = openNumbered(7);
  ASSERT_NE(doc, nullptr);
  addUndoable(doc);
  // Without a list, 1 is the first page and 2 the count. Three copies of the pair 1, 2 go in after
  // page 5, one pair after the other, so 7 pages become 13.
  DuplicatePages(doc->dvDoc(), 1, nullptr, 2, 5, 3);
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 1, 2, 3, 4, 5, 1, 2, 1, 2, 1, 2, 6}));
  EXPECT_EQ(doc->undoList()->count(), 0);

  // These are positions in the present order, not the original page numbers. Position 6 now holds
  // a copy of page 1, so the pages put in front by target -1 read 0, 1.
  const int32_t list[] = {0, 6};
  DuplicatePages(doc->dvDoc(), -1, list, 2, -1, 1);
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, 1, 0, 1, 2, 3, 4, 5, 1, 2, 1, 2, 1, 2, 6}));
}

TEST_F(PageOperations, NewAndInsertedPages)
{
  YSDoc* doc = openNumbered(3);
  ASSERT_NE(doc, nullptr);
  addUndoable(doc);
  NewPages(doc->dvDoc(), 0, 2, kNewWidth, 300);
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, kNewTag, kNewTag, 1, 2}));
  // Page 0 was turned by addUndoable, yet the new page after it is unrotated: it does not take
  // over its neighbour's rotation.
  EXPECT_EQ(rotation(doc->pdDoc(), 1), 0);
  EXPECT_EQ(doc->undoList()->count(), 0);

  addUndoable(doc);
  DDDoc source = tessarin::test::openDoc(numberedFile(4, "source.pdf"));
  // Target -2 appends at the end. The last two arguments are a first page and a count, so this
  // takes pages 1 and 2 of the source.
  InsertPages(doc->dvDoc(), -2, source, 1, 2);
  EXPECT_EQ(order(doc->pdDoc()), std::vector<int>({0, kNewTag, kNewTag, 1, 2, 1, 2}));
  EXPECT_EQ(doc->undoList()->count(), 0);
  InsertPages(doc->dvDoc(), -1, source, 0, 4);
  // Seven pages and the four of the source make 11.
  EXPECT_EQ(DDDocGetNumPages(doc->pdDoc()), 11);
  DDDocClose(source);
}

TEST_F(PageOperations, Orientation)
{
  std::vector<tessarin::test::PageSpec> pages(3);
  // A square page is not landscape: the width has to be greater than the height.
  pages[0].width = pages[0].height = 600;
  // 792 by 612 is wide as stored, but the rotation of 90 shows it as 612 by 792, so it counts as
  // portrait. Page 2 has the same size without the rotation and is landscape.
  pages[1].width = 792, pages[1].height = 612, pages[1].rotate = 90;
  pages[2].width = 792, pages[2].height = 612;
  DDDoc pd = tessarin::test::openDoc(tessarin::test::makePdf(folder() + "/orient.pdf", pages));
  EXPECT_FALSE(IsPageLandscape(pd, 0));
  EXPECT_FALSE(IsPageLandscape(pd, 1));
  EXPECT_TRUE(IsPageLandscape(pd, 2));
  // A page number outside the document gives false.
  EXPECT_FALSE(IsPageLandscape(pd, 7));
  EXPECT_TRUE(IsPageMatchOrientation(pd, 2, kOrientLandscape));
  EXPECT_FALSE(IsPageMatchOrientation(pd, 2, kOrientPortrait));
  EXPECT_TRUE(IsPageMatchOrientation(pd, 1, kOrientPortrait));
  EXPECT_TRUE(IsPageMatchOrientation(pd, 1, kOrientAll));
  DDDocClose(pd);
}

} // namespace
