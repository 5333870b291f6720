// Selecting pages in the thumbnail grid with the mouse and the keys, and
// the thumbnail selection server's delete and page ranges, over real
// documents without a page view.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "BuildinPanel/Thumbnail/ThumbSelServer.h"
#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"
#include "BuildinPanel/Thumbnail/YSThumbnailOverlays.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "Document/YSDocHosts.h"
#include "History/YSDocUndoList.h"
#include "Menu/DVMenuPopUp.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

using thumbnail_test::PageTest;

namespace {

using Pages = std::vector<int32_t>;

// Not owned: the fixture's panel member owns the object. It has to be null or point to a living
// panel whenever onePanel runs.
YSThumbnailPanel* gPanel = nullptr;

// The test's panel stands for every thumbnail panel of its document.
void onePanel(DVDoc doc, DUAtom, DUBool, ThumbPanelEnumProc proc, void* clientData)
{
  if (gPanel && gPanel->thumbnailView()->doc() == doc)
    proc(static_cast<QObject*>(gPanel), clientData);
}

// Expected messages come from the same string table as the alerts, so the tests do not depend on
// the wording.
QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// Drives a real panel with synthetic events and keys. SetUp installs the selection host, the
// enumerator and the server; a test then calls show before any of the mouse helpers, because they
// all go through the current panel.
class ThumbSelectionTest : public PageTest {
protected:
  void SetUp() override
  {
    PageTest::SetUp();
    previousHost_ = DVInstallSelectionDocHost(&YSDocHosts::shared());
    previousEnumerator_ = SetThumbPanelEnumerator(onePanel);
    RegisterThumbSelServer();
    // The smallest thumbnails: a 140-point panel holds three columns.
    DVAppSetPrefInt(YSThumbnailView::kPrefSection, YSThumbnailView::kPrefSizeIndex, 0);
  }
  void TearDown() override
  {
    // Cleared before the panel is destroyed, so that a refresh during teardown finds no panel
    // instead of a dead one.
    gPanel = nullptr;
    panel.reset();
    YSThumbnailCacheMgr::shared().clear();
    SetThumbPanelEnumerator(previousEnumerator_);
    PageTest::TearDown();
    DVInstallSelectionDocHost(previousHost_);
    // Puts the size index back to 5, the value that tests of other panels start from.
    DVAppSetPrefInt(YSThumbnailView::kPrefSection, YSThumbnailView::kPrefSizeIndex, 5);
  }

  // Each call replaces the fixture's panel and destroys the one before. A view pointer from an
  // earlier call is then dead, so callers keep the one returned here.
  YSThumbnailView* show(YSDoc* doc, int width = 140, int height = 400)
  {
    panel = std::make_unique<YSThumbnailPanel>(doc->dvDoc());
    gPanel = panel.get();
    panel->resize(width, height);
    panel->show();
    return panel->thumbnailView();
  }

  YSThumbnailView* view() const { return panel->thumbnailView(); }

  // getThumbSelection answers null when nothing is selected; here that becomes an empty list,
  // which can be compared directly.
  Pages selection() const
  {
    const Pages* pages = view()->getThumbSelection();
    return pages ? *pages : Pages{};
  }

  QPointF pageCentre(int32_t page) const { return view()->getPageRect(page).center(); }

  // Sends the event straight to the view, so its handlers have finished when this returns.
  // Positions are in the view's own coordinates.
  void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    // A release reports no button as held, since the button is already up by then; a press or a
    // move reports it as down.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, view()->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(view(), &event);
  }

  void click(int32_t page, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    mouse(QEvent::MouseButtonPress, pageCentre(page), Qt::LeftButton, modifiers);
    mouse(QEvent::MouseButtonRelease, pageCentre(page), Qt::LeftButton, modifiers);
  }

  // With equal end points no move is sent, which makes it a plain press and release on one spot.
  void band(const QPointF& from, const QPointF& to, Qt::KeyboardModifiers modifiers)
  {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    if (to != from)
      mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
  }

  // Something on the undo list, so that clearing it shows.
  static void addUndoable(YSDoc* doc)
  {
    const int32_t page = 0;
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_EQ(RotatePages(doc->dvDoc(), &page, 1, 90), 1);
    ASSERT_EQ(doc->undoList()->count(), 1);
  }

  std::unique_ptr<YSThumbnailPanel> panel;

private:
  DVSelectionDocHost* previousHost_ = nullptr;
  ThumbPanelEnumerator previousEnumerator_ = nullptr;
};

} // namespace

TEST_F(ThumbSelectionTest, ClicksSelectTogglePagesAndClearBetweenCells)
{
  YSThumbnailView* grid = show(openNumbered(9));
  ASSERT_EQ(grid->numCols(), 3);
  struct Click {
    int32_t page;
    Qt::KeyboardModifiers modifiers;
    Pages after;
  };
  // The clicks build on each other: every row starts from the selection the row before left, so
  // their order matters. Ctrl adds or removes one page, and the selection stays sorted whatever
  // the order of the clicks.
  const Click clicks[] = {
      {4, Qt::NoModifier, {4}},
      {1, Qt::ControlModifier, {1, 4}},
      {7, Qt::ControlModifier, {1, 4, 7}},
      {4, Qt::ControlModifier, {1, 7}},
      {2, Qt::NoModifier, {2}},
      // Ctrl on the only selected page leaves nothing.
      {2, Qt::ControlModifier, {}},
      // Without a followed page view page Shift selects the page alone.
      {5, Qt::ShiftModifier, {5}},
  };
  for (const Click& c : clicks) {
    click(c.page, c.modifiers);
    EXPECT_EQ(selection(), c.after) << "click on " << c.page;
    // The rings are shown while there is a selection.
    EXPECT_EQ(grid->findChild<YSThumbnailSelectionView*>() != nullptr, !c.after.empty())
        << "click on " << c.page;
  }
  EXPECT_EQ(grid->shiftPageNo(), 5);

  // A secondary click keeps a selection it falls in, else takes its page,
  // and pops up the page menu over that selection.
  grid->setThumbSelection(Pages{1, 4});
  Pages selectedWhenShown;
  // Must be called before the press. The menu is open while the press is being handled, so only a
  // timer queued earlier can look at the selection and close the menu.
  const auto dismissPopup = [&] {
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(DVMenuIsPopup());
      selectedWhenShown = selection();
      DVClosePopupMenu();
    });
  };
  dismissPopup();
  mouse(QEvent::MouseButtonPress, pageCentre(4), Qt::RightButton);
  EXPECT_EQ(selection(), (Pages{1, 4}));
  EXPECT_EQ(selectedWhenShown, (Pages{1, 4}));
  dismissPopup();
  mouse(QEvent::MouseButtonPress, pageCentre(2), Qt::RightButton);
  EXPECT_EQ(selection(), Pages{2});
  EXPECT_EQ(selectedWhenShown, Pages{2});

  // A press in the gap between two cells starts a band; released without a
  // move it clears the selection.
  const QPointF gap((grid->getThumbRect(0).right() + grid->getThumbRect(1).left()) / 2,
                    grid->getThumbRect(0).center().y());
  ASSERT_EQ(grid->pageNumFromPoint(gap), -1);
  band(gap, gap, Qt::NoModifier);
  EXPECT_EQ(selection(), Pages{});
  EXPECT_EQ(grid->findChild<YSThumbnailSelectionView*>(), nullptr);
  // The tracking view lives only as long as the band and must be gone after the release.
  EXPECT_EQ(grid->findChild<YSThumbnailTrackingView*>(), nullptr);
}

TEST_F(ThumbSelectionTest, ARubberBandSelectsOrTogglesThePagesItMeets)
{
  YSDoc* doc = openNumbered(9);
  YSThumbnailView* grid = show(doc);
  ASSERT_EQ(grid->numCols(), 3);
  // From the left margin beside page 0 to page 5's image: pages 0 to 5
  // (rows 0 and 1) without the margins' neighbours.
  const QPointF from(1, grid->getThumbRect(0).top() + 1);
  const QPointF to = pageCentre(5);
  band(from, to, Qt::NoModifier);
  EXPECT_EQ(selection(), (Pages{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(grid->shiftPageNo(), -1);

  // In one column, Ctrl over 2 to 5 while 3 and 4 are selected leaves 2
  // and 5.
  grid = show(doc, 60, 700);
  ASSERT_EQ(grid->numCols(), 1);
  // Given out of order on purpose; the result below is expected sorted.
  grid->setThumbSelection(Pages{4, 3});
  // Two above page 2's cell, in the gap between the rows, so the band does not reach page 1.
  const QPointF start(2, grid->getThumbRect(2).top() - 2);
  band(start, pageCentre(5), Qt::ControlModifier);
  // Ctrl flips each page the band meets: 2 and 5 come in, 3 and 4 go out.
  EXPECT_EQ(selection(), (Pages{2, 5}));
}

TEST_F(ThumbSelectionTest, ArrowKeysMoveAndExtendTheSelection)
{
  YSThumbnailView* grid = show(openNumbered(12));
  ASSERT_EQ(grid->numCols(), 3);
  // Without a selection the first arrow selects the second visible page.
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(selection(), Pages{1});
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(selection(), Pages{2});
  QTest::keyClick(grid, Qt::Key_Down);
  // Down moves by one row, here three pages: 2 becomes 5.
  EXPECT_EQ(selection(), Pages{5});

  // Shift+Down from one clicked page p in three columns: p to p + 3.
  click(4);
  QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(selection(), (Pages{4, 5, 6, 7}));
  QTest::keyClick(grid, Qt::Key_Left, Qt::ShiftModifier);
  // Shift+Left moves only the far end, from 7 back to 6; the clicked page 4 stays the fixed end.
  EXPECT_EQ(selection(), (Pages{4, 5, 6}));
  // Steps stop at the last page.
  click(10);
  QTest::keyClick(grid, Qt::Key_Down);
  // 10 + 3 would be 13, past the end, so the step lands on 11.
  EXPECT_EQ(selection(), Pages{11});
}

TEST_F(ThumbSelectionTest, RightToLeftDocumentsSwapLeftAndRight)
{
  const std::string path =
      tessarin::test::makePdf(folder() + "/r2l.pdf", std::vector<tessarin::test::PageSpec>(6),
                              "/ViewerPreferences << /Direction /R2L >>");
  YSThumbnailView* grid = show(openPath(path));
  ASSERT_TRUE(grid->isR2L());
  click(2);
  QTest::keyClick(grid, Qt::Key_Left);
  // Left goes forward in such a document, from 2 to 3; the two Rights that follow go back to 1.
  EXPECT_EQ(selection(), Pages{3});
  QTest::keyClick(grid, Qt::Key_Right);
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(selection(), Pages{1});
}

TEST_F(ThumbSelectionTest, DeleteAsksAndDeletesFromTheLastSelectedPage)
{
  struct Case {
    const char* name;
    Pages selected;
    std::deque<int16_t> answers;
    std::vector<int> orderAfter;
    QStringList messages;
    bool undoKept;
  };
  // Answer 1 confirms and 2 declines. The question has separate wording for one page and for
  // several. With every page selected there is no question, only the error, and nothing changes.
  const Case cases[] = {
      {"yes", {1, 4}, {1}, {0, 2, 3}, {text("thumbnail_confirm_deletepages")}, false},
      {"one page", {3}, {1}, {0, 1, 2, 4}, {text("thumbnail_confirm_deletepage")}, false},
      {"no", {1, 4}, {2}, {0, 1, 2, 3, 4}, {text("thumbnail_confirm_deletepages")}, true},
      {"every page",
       {0, 1, 2, 3, 4},
       {},
       {0, 1, 2, 3, 4},
       {text("error_page_cannot_delete_all")},
       true},
  };
  for (const Case& c : cases) {
    // The case name goes into the file name, so each case opens a document of its own.
    YSDoc* doc = openPath(numberedFile(5, std::string(c.name) + ".pdf"));
    ASSERT_NE(doc, nullptr);
    YSThumbnailView* grid = show(doc);
    // Gives the list one entry, so that a deletion which clears it shows as a count of 0 and a
    // refusal as 1.
    addUndoable(doc);
    grid->setThumbSelection(c.selected);
    std::vector<int32_t> deleted;
    // It captures nothing, so the unary plus below can turn it into the plain function pointer
    // that the notification takes. The results travel through the data pointer instead.
    const auto willDelete = [](DDDoc, int32_t first, int32_t, void* data) {
      static_cast<std::vector<int32_t>*>(data)->push_back(first);
    };
    DVAppRegisterNotification(NTF_DDDocWillDeletePages, 0, reinterpret_cast<void*>(+willDelete),
                              &deleted);
    alerts.buttons = c.answers;
    alerts.messages.clear();
    QTest::keyClick(grid, Qt::Key_Backspace);
    // Has to name the same function and data as the registration. It must also happen within this
    // pass, because the vector it writes to ends with the pass.
    DVAppUnregisterNotification(NTF_DDDocWillDeletePages, 0, reinterpret_cast<void*>(+willDelete),
                                &deleted);
    EXPECT_EQ(alerts.messages, c.messages) << c.name;
    EXPECT_EQ(order(doc->pdDoc()), c.orderAfter) << c.name;
    EXPECT_EQ(doc->undoList()->count(), c.undoKept ? 1 : 0) << c.name;
    if (c.undoKept) {
      EXPECT_EQ(selection(), c.selected) << c.name;
    } else {
      // Pages go from the highest down, 4 before 1. Deleting 1 first would turn page 4 into page 3
      // and make the remaining numbers wrong.
      EXPECT_EQ(deleted, Pages(c.selected.rbegin(), c.selected.rend())) << c.name;
      // Asks the view directly, because the selection helper would show null and an empty list
      // alike.
      EXPECT_EQ(view()->getThumbSelection(), nullptr) << c.name;
      EXPECT_EQ(grid->numPages(), static_cast<int32_t>(c.orderAfter.size())) << c.name;
    }
  }
}

TEST_F(ThumbSelectionTest, AFailedDeletionLeavesOnlyThePagesNotDeletedSelected)
{
  YSDoc* doc = openNumbered(6);
  YSThumbnailView* grid = show(doc);
  grid->setThumbSelection(Pages{1, 3, 4});
  // Page 3 cannot go; 4 went before it.
  const ThumbPageDeleter previous =
      SetThumbPageDeleter([](DDDoc pd, int32_t first, int32_t last) -> int16_t {
        if (first == 3)
          return 0;
        DDDocDeletePages(pd, first, last, nullptr, nullptr);
        return 1;
      });
  alerts.buttons = {1};
  EXPECT_FALSE(DVDocDeleteSelection(doc->dvDoc()));
  SetThumbPageDeleter(previous);
  EXPECT_EQ(order(doc->pdDoc()), (std::vector<int>{0, 1, 2, 3, 5}));
  // Page 4 is gone, and 1 and 3 keep their numbers because they lie before it, so they can stay
  // selected for another try.
  EXPECT_EQ(selection(), (Pages{1, 3}));
}

TEST_F(ThumbSelectionTest, PageRangesAreTheRunsOfTheSelection)
{
  YSDoc* doc = openNumbered(12);
  // Set out of order: the ranges must come from the sorted pages 2, 3, 4, 7, 9, 10.
  show(doc)->setThumbSelection(Pages{10, 2, 3, 4, 7, 9});
  std::vector<std::pair<int32_t, int32_t>> runs;
  const auto proc = [](DVDoc, void* data, int32_t first, int32_t last) {
    static_cast<std::vector<std::pair<int32_t, int32_t>>*>(data)->emplace_back(first, last);
  };
  DVDocSelectionEnumPageRanges(doc->dvDoc(), reinterpret_cast<void*>(+proc), &runs);
  // Both ends of a range are included, so the lone page 7 comes as 7 to 7.
  EXPECT_EQ(runs, (std::vector<std::pair<int32_t, int32_t>>{{2, 4}, {7, 7}, {9, 10}}));
}
