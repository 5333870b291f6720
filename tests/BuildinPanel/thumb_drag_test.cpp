// Dragging thumbnails: where a drop goes and its bar, starting a drag,
// moving and copying pages within a document and between documents, the
// rights both sides need, and drags this process did not start.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbSelServer.h"
#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"
#include "BuildinPanel/Thumbnail/YSThumbnailDropEffectView.h"
#include "BuildinPanel/Thumbnail/YSThumbnailInsertPos.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "Common/AlertShortcuts.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVSysInput.h"
#include "Document/YSDocHosts.h"
#include "History/YSDocUndoList.h"
#include "PageView/YSDragTokens.h"
#include "PageView/YSOrganiserDrag.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using thumbnail_test::PageTest;

namespace {

using Pages = std::vector<int32_t>;

// Cells of 100 x 120 with 10 between them, in rows of three.
std::vector<QRectF> grid(int count, bool rightToLeft)
{
  std::vector<QRectF> cells;
  for (int i = 0; i < count; ++i) {
    // Mirrored rows count from the right: cell 0 takes column 2 at x 230, and cell 2 takes column
    // 0 at x 10.
    const int col = rightToLeft ? 2 - i % 3 : i % 3;
    cells.emplace_back(10 + col * 110, 10 + (i / 3) * 130, 100, 120);
  }
  return cells;
}

// ThumbInsertPosAt gets the visible cells, the number of the first one, the column count and the
// direction. One column is split at a cell's vertical middle, a grid at its horizontal middle, and
// a mirrored grid swaps the two halves.
TEST(ThumbInsertPos, OneColumnGridAndRightToLeft)
{
  std::vector<QRectF> column;
  for (int i = 0; i < 3; ++i)
    column.emplace_back(10, 10 + i * 130, 100, 120);
  struct Case {
    const char* name;
    std::vector<QRectF> cells;
    int cols;
    bool r2l;
    QPointF at;
    int32_t pos;
    QRectF bar;
  };
  // The bar lies 4 before the cell it precedes or 1 past the cell it ends. In the grid, cell 4
  // spans x 120 to 220: a point at 130 gives position 4 with the bar at 116, a point at 190 gives
  // 5 with the bar at 226, just before cell 5. At the end of a row it sits at 331, past cell 5's
  // right edge of 330, although position 6 starts the next row.
  const std::vector<Case> cases = {
      {"column, top half", column, 1, false, {50, 150}, 1, {20, 136, 80, 3}},
      {"column, lower half", column, 1, false, {50, 250}, 2, {20, 266, 80, 3}},
      {"column, below the last", column, 1, false, {50, 500}, 3, {20, 391, 80, 3}},
      {"grid, left part", grid(8, false), 3, false, {130, 150}, 4, {116, 155, 3, 70}},
      {"grid, right part goes on", grid(8, false), 3, false, {190, 150}, 5, {226, 155, 3, 70}},
      {"grid, end of a row", grid(8, false), 3, false, {310, 150}, 6, {331, 155, 3, 70}},
      {"grid, gap below the last row", grid(8, false), 3, false, {300, 330}, 8, {221, 285, 3, 70}},
      {"grid, empty below", grid(8, false), 3, false, {50, 600}, 8, {221, 285, 3, 70}},
      {"mirrored, right part", grid(8, true), 3, true, {190, 150}, 4, {221, 155, 3, 70}},
      {"mirrored, left end of a row", grid(8, true), 3, true, {15, 150}, 6, {6, 155, 3, 70}},
      {"mirrored, empty below", grid(8, true), 3, true, {50, 600}, 8, {116, 285, 3, 70}},
      {"nothing visible", {}, 3, false, {50, 50}, -1, {}},
  };
  for (const Case& c : cases) {
    const YSThumbnailInsertPos at = ThumbInsertPosAt(c.cells, 0, c.cols, c.r2l, c.at);
    EXPECT_EQ(at.pos, c.pos) << c.name;
    EXPECT_EQ(at.bar, c.bar) << c.name;
  }
  // Visible pages from a later first page keep their numbers.
  EXPECT_EQ(ThumbInsertPosAt(column, 6, 1, false, {50, 150}).pos, 7);
}

// Takes over the input state for as long as it lives and unsets it when destroyed, so a test
// decides which keys count as held. The left button is reported as down throughout.
class FakeModifiers : public DVInputState {
public:
  FakeModifiers() { DVSetInputState(this); }
  ~FakeModifiers() override { DVSetInputState(nullptr); }
  Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }
  Qt::MouseButtons mouseButtons() const override { return Qt::LeftButton; }
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The drop the started drag ends in: the target, the point, and what the
// target showed and answered on the way.
struct DropPlan {
  // With no target the started drag ends at once as ignored.
  YSThumbnailView* target = nullptr;
  QPointF at;
  bool started = false;
  bool moveAccepted = false;
  // Read between the move and the drop, while the bar can still be showing.
  QRectF bar;
  Qt::DropAction result = Qt::IgnoreAction;
  QSize imageSize;
  QPoint hotSpot;
};
// Global because dropOnPlan is a plain function with no parameter that could lead it to the
// fixture.
DropPlan gPlan;

// Sends a target the events of one drag in Qt's order. A refused enter ends it, but the drop
// follows even a refused move, so the view has to turn down a pointless drop by itself. The events
// carry no modifiers; a Ctrl drag sets them in the mouse events and in keys_ instead.
Qt::DropAction deliver(YSThumbnailView* target, QMimeData* data, const QPointF& at)
{
  const Qt::DropActions allowed = Qt::MoveAction | Qt::CopyAction;
  QDragEnterEvent enter(at.toPoint(), allowed, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted())
    return Qt::IgnoreAction;
  QDragMoveEvent move(at.toPoint(), allowed, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  gPlan.moveAccepted = move.isAccepted();
  gPlan.bar = target->dropBarRect();
  QDropEvent drop(at, allowed, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  // The bar's view must be gone as soon as the drop returns. One merely scheduled for deletion
  // would still be found here.
  EXPECT_EQ(target->findChild<YSThumbnailDropEffectView*>(), nullptr);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Takes the place of the real drag loop. It runs inside the mouse move that starts the drag, so
// the whole drop is over and gPlan filled when that move returns.
Qt::DropAction dropOnPlan(QWidget*, QMimeData* data, const QImage& image, QPoint hotSpot,
                          Qt::DropActions)
{
  // The starter is handed the data to own, so it is freed here once the drop is done.
  std::unique_ptr<QMimeData> owned(data);
  gPlan.started = true;
  gPlan.imageSize = image.size();
  gPlan.hotSpot = hotSpot;
  gPlan.result = gPlan.target ? deliver(gPlan.target, data, gPlan.at) : Qt::IgnoreAction;
  return gPlan.result;
}

bool gFromProcess = true;
// No real QDrag runs in these tests, so the question whether this process started the drag is
// answered from gFromProcess.
bool fakeSource(const QDropEvent*)
{
  return gFromProcess;
}

// Replaces the global hooks around a drag: the selection host, the drag starter, the source check
// and the held keys. Each earlier hook is kept and put back, since they outlive the test.
class ThumbDragTest : public PageTest {
protected:
  void SetUp() override
  {
    PageTest::SetUp();
    previousHost_ = DVInstallSelectionDocHost(&YSDocHosts::shared());
    RegisterThumbSelServer();
    // Set before any panel exists; with the 140-wide panels of show() this size gives the three
    // columns several tests assert.
    DVAppSetPrefInt(YSThumbnailView::kPrefSection, YSThumbnailView::kPrefSizeIndex, 0);
    previousStarter_ = YSOrganiserDrag::setDragStarter(dropOnPlan);
    previousCheck_ = YSDragTokens::setSourceCheck(fakeSource);
    gFromProcess = true;
    gPlan = {};
  }
  void TearDown() override
  {
    YSDragTokens::setSourceCheck(previousCheck_);
    YSOrganiserDrag::setDragStarter(previousStarter_);
    YSOrganiserDrag::clear();
    DVSetDocPermCheck(nullptr);
    gPlan = {};
    // The panels were made on the open documents, so they go before the base class cleans up.
    panels_.clear();
    YSThumbnailCacheMgr::shared().clear();
    PageTest::TearDown();
    DVInstallSelectionDocHost(previousHost_);
    DVAppSetPrefInt(YSThumbnailView::kPrefSection, YSThumbnailView::kPrefSizeIndex, 5);
  }

  // The fixture owns the panel, so the returned view stays valid until TearDown.
  YSThumbnailView* show(YSDoc* doc)
  {
    panels_.push_back(std::make_unique<YSThumbnailPanel>(doc->dvDoc()));
    panels_.back()->resize(140, 600);
    panels_.back()->show();
    return panels_.back()->thumbnailView();
  }

  void mouse(YSThumbnailView* view, QEvent::Type type, const QPointF& at,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // After a release the button no longer counts as held, while a press and a move report it
    // down, as Qt does.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(view, &event);
  }

  // Presses the page and drags it by steps to the drop point of the plan.
  void drag(YSThumbnailView* from, int32_t page, YSThumbnailView* to, const QPointF& at,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // Replacing the whole plan also wipes what the previous drag recorded, so started and result
    // speak for this drag alone.
    gPlan = {to, at};
    keys_.modifiers = modifiers;
    const QPointF start = from->getPageRect(page).center();
    mouse(from, QEvent::MouseButtonPress, start, modifiers);
    // One step of 4 by 3, enough to pass the start distance. The drop takes place within this
    // call; the release below comes after it.
    mouse(from, QEvent::MouseMove, start + QPointF(4, 3), modifiers);
    mouse(from, QEvent::MouseButtonRelease, start + QPointF(4, 3), modifiers);
    keys_.modifiers = Qt::NoModifier;
  }

  // Left of the page's middle: the drop goes before it.
  static QPointF before(YSThumbnailView* view, int32_t page)
  {
    const QRectF cell = view->getThumbRect(page);
    return {cell.left() + 3, cell.center().y()};
  }

  // A view without a selection may answer a null pointer, which counts as empty here.
  static Pages selectionOf(YSThumbnailView* view)
  {
    const Pages* pages = view->getThumbSelection();
    return pages ? *pages : Pages{};
  }

  // Puts one entry on the undo list by rotating page 0. A test that later finds the list empty has
  // thereby shown that the page operation cleared it.
  static void addUndoable(YSDoc* doc)
  {
    const int32_t page = 0;
    RotatePages(doc->dvDoc(), &page, 1, 90);
    ASSERT_EQ(doc->undoList()->count(), 1);
  }

  FakeModifiers keys_;

private:
  std::vector<std::unique_ptr<YSThumbnailPanel>> panels_;
  DVSelectionDocHost* previousHost_ = nullptr;
  YSOrganiserDrag::DragStarter previousStarter_ = nullptr;
  YSDragTokens::SourceCheck previousCheck_ = nullptr;
};

} // namespace

// The distance is measured from the previous mouse event, not from the press, and along each axis:
// a step of 2 by 1 is longer than two points as a line but does not start a drag.
TEST_F(ThumbDragTest, AStartNeedsAMoveOfMoreThanTwoPointsInOneEvent)
{
  YSDoc* doc = openNumbered(8);
  YSThumbnailView* view = show(doc);
  ASSERT_EQ(view->numCols(), 3);
  // Set by hand because this test sends its own mouse events instead of calling drag(), which
  // would start at its first step.
  gPlan = {view, before(view, 7)};
  // A slow drag right across the page never starts.
  QPointF at = view->getPageRect(1).center();
  mouse(view, QEvent::MouseButtonPress, at);
  for (int i = 0; i < 10; ++i) {
    // Ten steps zigzag sideways and add up to 10 points down, far more than the limit, yet no
    // single step exceeds 2 on either axis.
    at += QPointF(i % 2 ? -2 : 2, 1);
    mouse(view, QEvent::MouseMove, at);
  }
  EXPECT_FALSE(gPlan.started);
  // One quicker step does, with the pressed page selected by the click rule.
  mouse(view, QEvent::MouseMove, at + QPointF(0, 3));
  EXPECT_TRUE(gPlan.started);
  // A 32-point image above and left of the pointer.
  EXPECT_EQ(gPlan.imageSize, QSize(32, 32));
  EXPECT_EQ(gPlan.hotSpot, QPoint(32, 32));
  mouse(view, QEvent::MouseButtonRelease, at + QPointF(0, 3));
  // Page 1 was taken out and put back before page 7.
  EXPECT_EQ(order(doc->pdDoc()), (std::vector<int>{0, 2, 3, 4, 5, 6, 1, 7}));

  // A document that refuses page changes starts nothing.
  gPlan = {view, before(view, 0)};
  // The check has to be a plain function, so the lambda captures nothing. It refuses page
  // modification and allows the rest.
  DVSetDocPermCheck([](DVDoc, int32_t obj, int32_t op) -> DUBool {
    return !(obj == DD_PERM_OBJ_PAGE && op == DD_PERM_OPR_MODIFY);
  });
  drag(view, 3, view, before(view, 0));
  EXPECT_FALSE(gPlan.started);
}

// Within one document a plain drag moves and Ctrl copies. A press on a page that is already
// selected keeps the selection, so the whole run travels with the page under the pointer.
TEST_F(ThumbDragTest, WithinADocumentMovesCopiesOrLeavesTheRunInPlace)
{
  YSDoc* doc = openNumbered(8);
  YSThumbnailView* view = show(doc);
  ASSERT_EQ(view->numCols(), 3);
  const DDDoc pd = doc->pdDoc();

  // A run dropped inside or beside itself shows no bar and does nothing.
  view->setThumbSelection(Pages{3, 4, 5});
  // The drop positions 5, 3 and 4 all lie within or at the edge of the run 3 to 5, where a move
  // would leave the order as it is.
  for (const QPointF& at : {before(view, 5), before(view, 3), before(view, 4)}) {
    drag(view, 4, view, at);
    EXPECT_TRUE(gPlan.started);
    EXPECT_FALSE(gPlan.moveAccepted);
    EXPECT_TRUE(gPlan.bar.isNull());
    // deliver sends the drop in spite of the refused move, so the unchanged order shows that the
    // drop itself does nothing either.
    EXPECT_EQ(order(pd), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  }
  // With Ctrl the same drop copies the pages there.
  addUndoable(doc);
  drag(view, 4, view, before(view, 5), Qt::ControlModifier);
  EXPECT_TRUE(gPlan.moveAccepted);
  EXPECT_FALSE(gPlan.bar.isNull());
  // The copies 3, 4, 5 stand before the old page 5, and the originals stay where they were.
  EXPECT_EQ(order(pd), (std::vector<int>{0, 1, 2, 3, 4, 3, 4, 5, 5, 6, 7}));
  EXPECT_EQ(doc->undoList()->count(), 0);

  // Pages 2 and 5 dropped after 3 move together, in their order.
  YSDoc* second = openPath(numberedFile(8, "second.pdf"));
  YSThumbnailView* other = show(second);
  // Position 4 counts page 2, which leaves from before it. Without it the pair lands after page 3:
  // 0, 1, 3, then 2, 5, then 4, 6, 7.
  other->setThumbSelection(Pages{2, 5});
  drag(other, 2, other, before(other, 4));
  EXPECT_EQ(order(second->pdDoc()), (std::vector<int>{0, 1, 3, 2, 5, 4, 6, 7}));
  EXPECT_EQ(gPlan.result, Qt::MoveAction);
  // Below the last row: after the last page.
  other->setThumbSelection(Pages{0});
  const QRectF last = other->getThumbRect(7);
  // A point 30 below the last cell hits no page and gives the position after the last one.
  drag(other, 0, other, {last.center().x(), last.bottom() + 30});
  EXPECT_EQ(order(second->pdDoc()), (std::vector<int>{1, 3, 2, 5, 4, 6, 7, 0}));
}

// Between documents the keys work the other way round than within one: a plain drag copies, Ctrl
// moves.
TEST_F(ThumbDragTest, AcrossDocumentsCopiesOrMovesAndNeverEmptiesTheSource)
{
  YSDoc* source = openNumbered(6);
  YSDoc* dest = openPath(numberedFile(3, "dest.pdf"));
  YSThumbnailView* from = show(source);
  YSThumbnailView* to = show(dest);
  addUndoable(source);
  addUndoable(dest);

  // Ctrl moves: copied in before page 1, then deleted from the source.
  from->setThumbSelection(Pages{1, 4});
  drag(from, 1, to, before(to, 1), Qt::ControlModifier);
  EXPECT_EQ(order(dest->pdDoc()), (std::vector<int>{0, 1, 4, 1, 2}));
  EXPECT_EQ(order(source->pdDoc()), (std::vector<int>{0, 2, 3, 5}));
  // The move changed the pages of both documents, so the undo entries made before it are gone on
  // both sides.
  EXPECT_EQ(source->undoList()->count(), 0);
  EXPECT_EQ(dest->undoList()->count(), 0);
  EXPECT_TRUE(alerts.messages.isEmpty());

  // Without Ctrl they are copied, here to the front.
  from->setThumbSelection(Pages{0});
  drag(from, 0, to, before(to, 0));
  EXPECT_EQ(order(dest->pdDoc()), (std::vector<int>{0, 0, 1, 4, 1, 2}));
  EXPECT_EQ(order(source->pdDoc()), (std::vector<int>{0, 2, 3, 5}));

  // Every page of the source is only copied.
  from->selectAll();
  drag(from, 0, to, before(to, 0), Qt::ControlModifier);
  EXPECT_EQ(DDDocGetNumPages(dest->pdDoc()), 10);
  EXPECT_EQ(order(source->pdDoc()), (std::vector<int>{0, 2, 3, 5}));
}

TEST_F(ThumbDragTest, AMoveOutDeletesPageByPageAndGoesOnPastAPageThatFails)
{
  YSDoc* source = openNumbered(6);
  YSDoc* dest = openPath(numberedFile(3, "dest.pdf"));
  YSThumbnailView* from = show(source);
  YSThumbnailView* to = show(dest);
  // Static because the deleter below captures nothing, and cleared because it would keep its
  // contents if the test ran again in the same process.
  static std::vector<int32_t> tried;
  tried.clear();
  // Page 3 will not go; it says so, as a failed deletion does.
  const ThumbPageDeleter previous =
      SetThumbPageDeleter([](DDDoc pd, int32_t first, int32_t last) -> int16_t {
        tried.push_back(first);
        // Pages are deleted from the back, so page 3 still has its old number when its turn comes
        // after page 4.
        if (first == 3) {
          AVAlertNoteString(QStringLiteral("page 3 stays"));
          // Zero reports the failure and 1 the success; the real deletion is used for the other
          // pages.
          return 0;
        }
        DDDocDeletePages(pd, first, last, nullptr, nullptr);
        return 1;
      });
  addUndoable(source);
  from->setThumbSelection(Pages{1, 3, 4});
  drag(from, 1, to, before(to, 0), Qt::ControlModifier);
  // The deleter is global, so the earlier one is put back as soon as the drag is over.
  SetThumbPageDeleter(previous);
  // The copy was complete before the deletions began, so page 3 ends up in both documents.
  EXPECT_EQ(order(dest->pdDoc()), (std::vector<int>{1, 3, 4, 0, 1, 2}));
  // Last first, each on its own: pages 4 and 1 went after page 3 failed.
  EXPECT_EQ(tried, (std::vector<int32_t>{4, 3, 1}));
  EXPECT_EQ(order(source->pdDoc()), (std::vector<int>{0, 2, 3, 5}));
  EXPECT_EQ(alerts.messages, QStringList{QStringLiteral("page 3 stays")});
  // One failed page does not keep the undo list: the pages that did go are enough to clear it.
  EXPECT_EQ(source->undoList()->count(), 0);
  // The old numbers name other pages now: nothing stays selected.
  EXPECT_TRUE(selectionOf(from).empty());
}

// Each refusal must stop the drop before either document changes and must show exactly one alert.
// A right missing on the source gives the message with the file's name, one missing on the
// destination the general permission message.
TEST_F(ThumbDragTest, RefusedRightsAndFailedCopiesKeepBothDocumentsWhole)
{
  YSDoc* source = openNumbered(6);
  YSDoc* dest = openPath(numberedFile(3, "dest.pdf"));
  YSThumbnailView* from = show(source);
  YSThumbnailView* to = show(dest);
  static DVDoc sourceDoc;
  // Assigned apart from the declaration, because a static initialiser runs just once and a
  // repeated test would keep the handle of a closed document.
  sourceDoc = source->dvDoc();
  const QString insertRefused =
      LocalizedString::Lookup(QStringLiteral("thumbnail_error_insertpages_protected"))
          .replace(QStringLiteral("%@"), QStringLiteral("pages.pdf"));
  const QString destRefused = LocalizedString::Lookup(QStringLiteral("IDS_ALERT_PERM_REQUEST"));
  struct Refusal {
    const char* name;
    DVDocPermCheckProc check;
    QString alert;
  };
  const std::vector<Refusal> refusals = {
      {"source without page insertion",
       [](DVDoc d, int32_t o, int32_t p) -> DUBool {
         // The source is asked for the insertion right too, although the pages are only taken from
         // it.
         return !(d == sourceDoc && o == DD_PERM_OBJ_PAGE && p == DD_PERM_OPR_INSERT);
       },
       insertRefused},
      {"source without page extraction",
       [](DVDoc d, int32_t o, int32_t p) -> DUBool {
         return !(d == sourceDoc && o == DD_PERM_OBJ_DOC && p == DD_PERM_OPR_EXTRACT_PAGES);
       },
       insertRefused},
      {"destination without page insertion",
       [](DVDoc d, int32_t o, int32_t p) -> DUBool {
         return !(d != sourceDoc && o == DD_PERM_OBJ_PAGE && p == DD_PERM_OPR_INSERT);
       },
       destRefused},
  };
  for (const Refusal& r : refusals) {
    alerts.messages.clear();
    from->setThumbSelection(Pages{1, 2});
    DVSetDocPermCheck(r.check);
    drag(from, 1, to, before(to, 0), Qt::ControlModifier);
    // Lifted before the page counts are read, so the check can't interfere with them or with the
    // next round.
    DVSetDocPermCheck(nullptr);
    EXPECT_EQ(gPlan.result, Qt::IgnoreAction) << r.name;
    EXPECT_EQ(DDDocGetNumPages(source->pdDoc()), 6) << r.name;
    EXPECT_EQ(DDDocGetNumPages(dest->pdDoc()), 3) << r.name;
    EXPECT_EQ(alerts.messages, QStringList{r.alert}) << r.name;
  }

  // Without the right to delete, a move only copies.
  DVSetDocPermCheck([](DVDoc d, int32_t o, int32_t p) -> DUBool {
    // Deletion is checked on its own: without it the copy goes ahead, the destination grows from 3
    // to 4 pages and the source keeps its 6.
    return !(d == sourceDoc && o == DD_PERM_OBJ_PAGE && p == DD_PERM_OPR_DELETE);
  });
  from->setThumbSelection(Pages{1});
  drag(from, 1, to, before(to, 0), Qt::ControlModifier);
  DVSetDocPermCheck(nullptr);
  EXPECT_EQ(DDDocGetNumPages(source->pdDoc()), 6);
  EXPECT_EQ(DDDocGetNumPages(dest->pdDoc()), 4);

  // A copy that fails part way answers nothing and the source keeps its pages.
  from->setThumbSelection(Pages{1, 60});
  drag(from, 1, to, before(to, 0), Qt::ControlModifier);
  EXPECT_EQ(gPlan.result, Qt::IgnoreAction);
  EXPECT_EQ(DDDocGetNumPages(source->pdDoc()), 6);
  EXPECT_EQ(DDDocGetNumPages(dest->pdDoc()), 4);
}

// The view takes a drop when the source check agrees and the bytes are the token issued last. Each
// row but the first breaks one of these conditions.
TEST_F(ThumbDragTest, RefusesDragsThisProcessDidNotStart)
{
  YSDoc* doc = openNumbered(6);
  YSThumbnailView* view = show(doc);
  view->setThumbSelection(Pages{1});
  // Issuing a second token for the same pages makes this one out of date, although it was valid
  // when made.
  const QByteArray stale = YSOrganiserDrag::issue(doc->dvDoc(), {1});
  const QByteArray good = YSOrganiserDrag::issue(doc->dvDoc(), {1});
  QByteArray otherPid = good;
  // XOR with a nonzero value changes the byte whatever it was, so this token is sure to differ
  // from the issued one.
  otherPid[8] = char(otherPid[8] ^ 0x5a);
  struct Case {
    const char* name;
    const char* format;
    QByteArray bytes;
    bool fromProcess;
    bool accepted;
  };
  const char* format = "custom.thumbnail.filepath";
  const std::vector<Case> cases = {
      {"current", format, good, true, true},
      {"no source of ours", format, good, false, false},
      {"stale token", format, stale, true, false},
      {"other process", format, otherPid, true, false},
      {"garbage", format, QByteArray(40, 'x'), true, false},
      {"a file path", "custom.thumbnail.filepath", QByteArray("/tmp/pages.pdf"), true, false},
  };
  for (const Case& c : cases) {
    gFromProcess = c.fromProcess;
    // On the stack because deliver only lends the data to the events; freeing it is the caller's
    // part, as dropOnPlan does for a real start.
    QMimeData data;
    data.setData(QString::fromLatin1(c.format), c.bytes);
    // No key is held, so an accepted drop within the document answers MoveAction; a refused one
    // comes back as IgnoreAction.
    EXPECT_EQ(deliver(view, &data, before(view, 4)) == Qt::MoveAction, c.accepted) << c.name;
  }
  // Page 1 moved before page 4 once, by the accepted row. A second accepted drop would have
  // shifted the order further.
  EXPECT_EQ(order(doc->pdDoc()), (std::vector<int>{0, 2, 3, 1, 4, 5}));
}
