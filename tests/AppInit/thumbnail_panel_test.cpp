// The real start-up's built-in panels: the toggle buttons on the
// application tool bar, and the thumbnail panel showing a document's pages
// rendered and labelled, following its page view.
#include "../BuildinConversion/PDFATestSupport.h"
#include "AppInit/AppInit.h"
#include "BuildinPanel/Thumbnail/ThumbPanelRefresh.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "CommandUI/YSViewCommands.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationRootView.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "StartedApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace {

// Runs the event loop a fixed number of times, because handling one event can post others that
// only a later pass picks up. It does not wait for a condition, so work driven by timers may still
// be pending when it returns.
void settle(int rounds = 5)
{
  for (int i = 0; i < rounds; ++i)
    QApplication::processEvents();
}

// Opens the file through the shared document controller, then sizes and shows each frame window so
// that the panels get a real layout. Returns null when the controller gives no document, so
// callers check the result before using it. The last document opened becomes the active one.
DVDoc open(const std::string& file, int windowHeight = 700)
{
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  YSDoc* opened = YSDocumentController::shared().openDocumentAt(path, fileSys);
  DVDoc doc = opened ? opened->dvDoc() : nullptr;
  // The path is released on success and failure alike, and only after the controller has finished
  // opening with it.
  DUFileSysReleasePath(fileSys, path);
  // The frame window that hosts the document tabs and their panel column.
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* root : top->findChildren<KeyboardNavigationRootView*>())
      if (root->getName() == QLatin1String("PanelView")) {
        // The width is fixed. The height decides how many thumbnails fit at once, so the tests
        // that count visible pages depend on the value they pass.
        top->resize(900, windowHeight);
        top->show();
      }
  settle();
  return doc;
}

// Looks the button up by name on each call and may return null, which the first test checks for
// every name it uses.
_t_DVToolButton toggle(const char* name)
{
  return DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name));
}

// The name the panel is registered under. It differs from that of its tool bar button, which is
// "ThumbnailPanel".
DUAtom thumbnail()
{
  return DUAtomFromString("Thumbnail");
}

// The thumbnail grid, at the size index, of the file opened into a window
// 1000 high.
YSThumbnailView* showThumbnails(const std::string& file, int sizeIndex, DVDoc* doc)
{
  // The size is stored before the document and its panel exist, so the grid is laid out at this
  // index from the start.
  DVAppSetPrefInt(YSThumbnailView::kPrefSection, YSThumbnailView::kPrefSizeIndex, sizeIndex);
  *doc = open(file, 1000);
  if (!*doc)
    return nullptr;
  // The button is a toggle: it shows the panel here because a freshly opened document has it
  // hidden. Executing it on a visible panel would hide it.
  DVToolButtonExecute(toggle("ThumbnailPanel"));
  settle();
  YSThumbnailPanel* panel = GetThumbnailPanel(*doc);
  return panel ? panel->thumbnailView() : nullptr;
}

// Delivers a left button mouse event straight to the widget and returns once it has been handled,
// so the caller can send the next step of a gesture at once.
void send(QWidget* view, QEvent::Type type, const QPointF& at,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
  // Qt reports the buttons still down after the event, so a release carries none while a press or
  // a move carries the left one.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, held, modifiers);
  QApplication::sendEvent(view, &event);
}

// A press, moves through the points and a release at the last one.
void drag(QWidget* view, const QPointF& from, std::initializer_list<QPointF> through)
{
  send(view, QEvent::MouseButtonPress, from);
  // With no points to move through, the release lands where the press was.
  QPointF last = from;
  for (const QPointF& point : through) {
    send(view, QEvent::MouseMove, point);
    last = point;
  }
  send(view, QEvent::MouseButtonRelease, last);
  // The whole gesture is delivered before any queued events run, so checks made after a drag see
  // the final state and not that of a single move.
  settle();
}

// The panel once its grid has rendered every page it shows.
QImage renderedGrab(QWidget* panel, YSThumbnailView* grid)
{
  // The first grab is made only for its side effect: painting the grid queues the visible pages
  // that have no image yet. The loop then lets the queue work, and the second grab is the picture
  // returned. After 20 seconds it is returned as it stands, so a stalled render shows up as a
  // wrong colour in the test and not as a hang.
  QElapsedTimer waited;
  waited.start();
  panel->grab();
  // Both conditions count: the list of pages may be empty while the timer still runs, and the grid
  // is taken as finished only when neither has anything left.
  while ((!grid->renderQueue().dirtyPages().empty() || grid->renderQueue().timerRunning()) &&
         waited.elapsed() < 20000)
    settle(1);
  return panel->grab().toImage();
}

// Converts a device position in the page view to page coordinates, as floating point numbers. Page
// coordinates do not change with zoom or scrolling, so positions taken before and after a gesture
// can be compared.
QPointF pagePoint(DVPageView view, int32_t x, int32_t y)
{
  _t_DUFixedPoint point{};
  DVPageViewDevicePointToPage(view, x, y, &point);
  return QPointF(DUFixedToFloat(point.h), DUFixedToFloat(point.v));
}

// Returns the page view's visible area as a copy. It does not follow later scrolling, so the tests
// read it again after each gesture.
DVRect apertureOf(DVPageView view)
{
  DVRect aperture{};
  DVPageViewGetAperture(view, &aperture);
  return aperture;
}

} // namespace

// Goes through the states in order: no document, two documents with no panel shown, the panel
// shown in the active document, and the panel hidden again. The first document is checked at each
// toggle to show that it stays untouched.
TEST(BuildinPanels, TogglesActOnTheActiveDocumentOnly)
{
  started_app::run([] {
    const char* const names[] = {"BookmarkPanel", "DestinationPanel", "ThumbnailPanel",
                                 "AttachmentPanel"};
    for (const char* name : names) {
      ASSERT_NE(toggle(name), nullptr) << name;
      EXPECT_FALSE(DVToolButtonIsEnabled(toggle(name))) << name << " without a document";
      EXPECT_TRUE(DVToolButtonIsVisible(toggle(name))) << name;
    }
    ASSERT_NE(DVFindNavigationPanelByName(thumbnail()), nullptr);
    EXPECT_FALSE(ThumbnailCanResize(0));

    QTemporaryDir files;
    DVDoc first = open(tessarin::test::makePdf(files.filePath("a.pdf").toStdString(), 2));
    DVDoc second = open(tessarin::test::makePdf(files.filePath("b.pdf").toStdString(), 3));
    ASSERT_TRUE(first && second);
    // The toggles act on the active document, so the checks below hold only if this is the one
    // opened last.
    ASSERT_EQ(DVAppGetActiveDoc(), second);
    for (const char* name : names)
      EXPECT_TRUE(DVToolButtonIsEnabled(toggle(name))) << name;
    // Nothing has been shown yet, so the size steps have no panel.
    EXPECT_FALSE(DVToolButtonIsMarked(toggle("ThumbnailPanel")));

    DVToolButtonExecute(toggle("ThumbnailPanel"));
    settle();
    EXPECT_TRUE(DVDocIsPanelVisible(second, thumbnail()));
    EXPECT_TRUE(DVToolButtonIsMarked(toggle("ThumbnailPanel")));
    EXPECT_FALSE(DVDocIsPanelVisible(first, thumbnail()));
    // Without an argument the lookup finds the panel just shown. Asked for the first document it
    // gives null, because no panel has been shown there.
    ASSERT_NE(GetThumbnailPanel(), nullptr);
    EXPECT_EQ(GetThumbnailPanel(first), nullptr);
    EXPECT_TRUE(ThumbnailCanResize(0));

    DVToolButtonExecute(toggle("ThumbnailPanel"));
    settle();
    EXPECT_FALSE(DVDocIsPanelVisible(second, thumbnail()));
    EXPECT_FALSE(DVToolButtonIsMarked(toggle("ThumbnailPanel")));
    EXPECT_FALSE(DVDocIsPanelVisible(first, thumbnail()));
  });
}

// Compares real pixels of the panel with the positions the grid reports for its images and labels,
// then calls the page view notification directly to check which changes the grid reacts to.
TEST(BuildinPanels, TheThumbnailToggleShowsTheRenderedGridLabelledAndFollowingThePageView)
{
  started_app::run([] {
    // The smallest thumbnails in a tall window, so that the twelve pages fit
    // the panel in one column.
    DVAppSetPrefInt(YSThumbnailView::kPrefSection, YSThumbnailView::kPrefSizeIndex, 0);
    QTemporaryDir files;
    std::vector<tessarin::test::PageSpec> pages(12);
    for (auto& page : pages)
      page.content = "0 0 1 rg 0 0 612 792 re f";
    DVDoc doc =
        open(tessarin::test::makePdf(files.filePath("grid.pdf").toStdString(), pages), 1000);
    ASSERT_NE(doc, nullptr);
    DVToolButtonExecute(toggle("ThumbnailPanel"));
    settle();
    YSThumbnailPanel* panel = GetThumbnailPanel(doc);
    ASSERT_NE(panel, nullptr);
    YSThumbnailView* grid = panel->thumbnailView();
    ASSERT_TRUE(grid->isVisible());
    int32_t first = -1, last = -1;
    grid->getVisiblePage(&first, &last);
    ASSERT_EQ(first, 0);
    // All twelve pages must be in view, since the render queue is only waited on for pages the
    // grid paints and the loop below checks every one.
    ASSERT_EQ(last, 11) << "panel " << panel->width() << " x " << panel->height();

    const QImage shot = renderedGrab(panel, grid);
    // The grid reports logical coordinates, while the image is indexed in device pixels. At a
    // ratio of 2, a centre at (50, 60) is read at pixel (100, 120).
    const double dpr = shot.devicePixelRatio();
    // The rectangles are relative to the grid, the image to the panel around it, so each one is
    // shifted by this offset before it is scaled.
    const QPoint offset = grid->mapTo(panel, QPoint(0, 0));
    for (int32_t page = 0; page < 12; ++page) {
      EXPECT_EQ(grid->labelText(page), QString::number(page + 1));
      const QRectF image = grid->getPageRect(page).translated(offset);
      EXPECT_EQ(shot.pixelColor((image.center() * dpr).toPoint()), QColor(0, 0, 255))
          << "page " << page;
      const QRectF label =
          grid->getLabelRect(grid->getThumbRect(page), grid->getPageSize(page), page)
              .translated(offset)
              .adjusted(2, 2, -2, -2);
      // Counts the dark pixels, those with a grey value below 128, in the label's rectangle less
      // two units on each side. One is enough: the test asks that something is drawn there, and
      // labelText has already checked the wording.
      int ink = 0;
      for (int y = int(label.top() * dpr); y < int(label.bottom() * dpr); ++y)
        for (int x = int(label.left() * dpr); x < int(label.right() * dpr); ++x)
          ink += qGray(shot.pixel(x, y)) < 128;
      EXPECT_GT(ink, 0) << "label of page " << page;
    }

    // The grid follows single page-view changes; combined ones are left alone.
    DVPageView pageView = DVDocGetPageView(doc);
    ASSERT_NE(pageView, nullptr);
    // A resize sets the current page back to -1, which makes it visible whether the next
    // notification was followed.
    grid->onSize();
    ASSERT_EQ(grid->curPageNo(), -1);
    // 10 is 2 + 8, two changes in one call, so the current page stays at -1. The call with 2 alone
    // then sets it to 0, the page the view is on.
    YSThumbnailView::pageViewDidChange(pageView, 10, grid);
    EXPECT_EQ(grid->curPageNo(), -1);
    YSThumbnailView::pageViewDidChange(pageView, 2, grid);
    EXPECT_EQ(grid->curPageNo(), 0);

    // A zoom change of the page view drops the pending work.
    YSThumbnailCacheMgr::shared().clear();
    grid->update();
    // With the cache empty, this paint queues the visible pages again. No events are run before
    // the checks, since that could let the queue render them and leave nothing to drop.
    panel->grab();
    ASSERT_FALSE(grid->renderQueue().dirtyPages().empty());
    YSThumbnailView::pageViewDidChange(pageView, 4, grid);
    EXPECT_TRUE(grid->renderQueue().dirtyPages().empty());
    EXPECT_FALSE(grid->renderQueue().rendering());
  });
}

// The page view moves while the panel is hidden, so the panel has to find the page when it is
// shown. The second round goes back from page 231 to page 12, so a scroll position kept from the
// first showing would fail.
TEST(BuildinPanels, ThePanelOpensOnTheCurrentPage)
{
  started_app::run([] {
    QTemporaryDir files;
    DVDoc doc = open(tessarin::test::makePdf(files.filePath("long.pdf").toStdString(), 300), 800);
    ASSERT_NE(doc, nullptr);
    DVPageView pageView = DVDocGetPageView(doc);
    for (int32_t page : {231, 12}) {
      SCOPED_TRACE(page);
      DVPageViewGoTo(pageView, page);
      settle();
      DVDocShowNavigationPanel(doc, thumbnail(), 1);
      settle(20);
      YSThumbnailPanel* panel = GetThumbnailPanel(doc);
      ASSERT_NE(panel, nullptr);
      int32_t first = -1, last = -1;
      panel->thumbnailView()->getVisiblePage(&first, &last);
      EXPECT_LE(first, page);
      EXPECT_GE(last, page);
      DVDocShowNavigationPanel(doc, thumbnail(), 0);
      settle();
    }
  });
}

// Besides a page change, a scroll or a zoom alone makes the grid follow the
// page view; a scroll and a page change together do not. A size step keeps
// the selected page, or the current one, in view.
TEST(BuildinPanels, ScrollsAndZoomsAreFollowedAndSizeStepsKeepThePageInView)
{
  started_app::run([] {
    QTemporaryDir files;
    DVDoc doc = nullptr;
    YSThumbnailView* grid = showThumbnails(
        tessarin::test::makePdf(files.filePath("long.pdf").toStdString(), 60), 5, &doc);
    ASSERT_NE(grid, nullptr);
    DVPageView pageView = DVDocGetPageView(doc);
    DVPageViewGoTo(pageView, 40);
    settle();
    ASSERT_EQ(grid->curPageNo(), 40);
    // Flags as passed to the page view notification: 1 and 8 are single changes, while 3 is 1 + 2
    // and must be ignored.
    struct Case {
      int16_t flags;
      bool follows;
    } const cases[] = {{1, true}, {8, true}, {3, false}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.flags);
      // Resets the current page before each case. Without it, the 40 left by an earlier case would
      // make a notification that did nothing look followed.
      grid->onSize();
      ASSERT_EQ(grid->curPageNo(), -1);
      YSThumbnailView::pageViewDidChange(pageView, c.flags, grid);
      EXPECT_EQ(grid->curPageNo(), c.follows ? 40 : -1);
    }

    // Moves only the panel's scroll bar. The page view stays on page 40, which is why the next
    // size step has a page to bring back into view.
    auto scrollToTop = [&] {
      QScrollArea* area = GetThumbnailPanel(doc);
      area->verticalScrollBar()->setValue(0);
      settle();
    };
    auto shown = [&](int32_t page) {
      int32_t first = -1, last = -1;
      grid->getVisiblePage(&first, &last);
      return first <= page && page <= last;
    };
    scrollToTop();
    ASSERT_FALSE(shown(40));
    ThumbnailEnlargeExecute(nullptr);
    settle();
    EXPECT_EQ(grid->indexOfThumbSize(), 6);
    EXPECT_TRUE(shown(40)) << "the current page";

    // The selection takes precedence over the current page: the step up with nothing selected
    // brought back 40, and the step down must bring back 55.
    grid->setThumbSelection(std::vector<int32_t>{55});
    scrollToTop();
    ThumbnailReduceExecute(nullptr);
    settle();
    EXPECT_EQ(grid->indexOfThumbSize(), 5);
    EXPECT_TRUE(shown(55)) << "the selected page";
    grid->clearThumbSelection();
    // Leaves the preference at 5, the value the test started with, whatever the size steps stored.
    DVAppSetPrefInt(YSThumbnailView::kPrefSection, YSThumbnailView::kPrefSizeIndex, 5);
  });
}

// Turning the page view turns the thumbnails: the grid draws each page as
// the view shows it, rendered anew, while the images at the old turn stay
// in the cache.
TEST(BuildinPanels, TurningTheViewTurnsTheThumbnails)
{
  started_app::run([] {
    QTemporaryDir files;
    std::vector<tessarin::test::PageSpec> pages(3);
    for (auto& page : pages)
      page.content = "0 0 1 rg 0 0 306 792 re f"; // the left half blue
    DVDoc doc = nullptr;
    YSThumbnailView* grid = showThumbnails(
        tessarin::test::makePdf(files.filePath("half.pdf").toStdString(), pages), 5, &doc);
    ASSERT_NE(grid, nullptr);
    QWidget* panel = GetThumbnailPanel(doc);
    // Samples page 0 at fractions of its image, so (0.25, 0.5) is the middle of the left half. The
    // rectangle is read from the grid on each call, so the image passed in must have been taken
    // with the current layout.
    const auto colourAt = [&](const QImage& shot, double fx, double fy) {
      const QRectF image = grid->getPageRect(0).translated(grid->mapTo(panel, QPoint(0, 0)));
      const QPointF at(image.left() + image.width() * fx, image.top() + image.height() * fy);
      return shot.pixelColor((at * shot.devicePixelRatio()).toPoint());
    };
    const QColor blue(0, 0, 255), white(255, 255, 255);

    QImage shot = renderedGrab(panel, grid);
    // Kept from before the turn, because the cache lookup further down needs the size the upright
    // image was rendered at.
    const QSizeF upright = grid->getPageSize(0);
    ASSERT_LT(upright.width(), upright.height());
    EXPECT_EQ(colourAt(shot, 0.25, 0.5), blue);
    EXPECT_EQ(colourAt(shot, 0.75, 0.5), white);

    // The command takes its number packed into a pointer argument. The colour checks after it show
    // that 1 turns the view clockwise.
    RotateViewExecute(reinterpret_cast<void*>(intptr_t(1)));
    settle();
    shot = renderedGrab(panel, grid);
    const QSizeF turned = grid->getPageSize(0);
    EXPECT_GT(turned.width(), turned.height());
    // Clockwise, the page's left half is at the top.
    EXPECT_EQ(colourAt(shot, 0.5, 0.25), blue);
    EXPECT_EQ(colourAt(shot, 0.5, 0.75), white);
    bool valid = false;
    const DDDoc pd = DVDocGetDDDoc(doc);
    const double s = shot.devicePixelRatio();
    // The lookup uses the upright size in device pixels, rounded up: a width of 76.3 at a ratio of
    // 2 is 152.6 and is looked up as 153. Finding an image is not enough, so the validity reported
    // beside it is checked separately.
    EXPECT_FALSE(YSThumbnailCacheMgr::shared()
                     .findCache(pd, 0, int(std::ceil(upright.width() * s)),
                                int(std::ceil(upright.height() * s)), 0, &valid)
                     .isNull());
    EXPECT_TRUE(valid) << "the upright image stays as it was";
    RotateViewExecute(nullptr);
    settle();
  });
}

// Follows a selection from click to deletion. The delete command is enabled only while a page is
// selected, which is checked before the click, after it and once the page is gone.
TEST(BuildinPanels, AClickedThumbnailShowsItsPageAndDeleteRemovesIt)
{
  started_app::run([] {
    pdfa_test::RecordedAlerts alerts;
    QTemporaryDir files;
    DVDoc doc = nullptr;
    YSThumbnailView* grid = showThumbnails(
        tessarin::test::makePdf(files.filePath("three.pdf").toStdString(), 3), 0, &doc);
    ASSERT_NE(grid, nullptr);
    DVPageView pageView = DVDocGetPageView(doc);
    ASSERT_EQ(DVPageViewGetCurPageNo(pageView), 0);
    EXPECT_FALSE(ThumbnailDeleteEnabled(nullptr));

    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                      grid->getPageRect(1).center().toPoint());
    settle();
    EXPECT_EQ(DVPageViewGetCurPageNo(pageView), 1);
    ASSERT_NE(grid->getThumbSelection(), nullptr);
    EXPECT_EQ(*grid->getThumbSelection(), std::vector<int32_t>{1});
    EXPECT_TRUE(ThumbnailDeleteEnabled(nullptr));

    QTest::keyClick(grid, Qt::Key_Delete);
    settle();
    // Exactly one message, the confirmation, is expected. The recorder takes it in place of a
    // dialog and the deletion goes ahead.
    EXPECT_EQ(alerts.messages,
              QStringList{LocalizedString::Lookup(QStringLiteral("thumbnail_confirm_deletepage"))});
    EXPECT_EQ(DDDocGetNumPages(DVDocGetDDDoc(doc)), 2);
    EXPECT_EQ(grid->numPages(), 2);
    int32_t first = -1, last = -1;
    grid->getVisiblePage(&first, &last);
    EXPECT_EQ(last, 1);
    // No selection is reported as a null pointer and not as an empty list, so code reading it has
    // to check before dereferencing.
    EXPECT_EQ(grid->getThumbSelection(), nullptr);
    EXPECT_FALSE(ThumbnailDeleteEnabled(nullptr));
  });
}

TEST(BuildinPanels, ShiftClickSelectsFromThePageViewsPage)
{
  started_app::run([] {
    QTemporaryDir files;
    DVDoc doc = nullptr;
    YSThumbnailView* grid = showThumbnails(
        tessarin::test::makePdf(files.filePath("ten.pdf").toStdString(), 10), 0, &doc);
    ASSERT_NE(grid, nullptr);
    DVPageView pageView = DVDocGetPageView(doc);
    DVPageViewGoTo(pageView, 6);
    settle();
    // Sets the grid's current page through a single page change. With nothing selected, that page
    // is the fixed end of the shift range.
    YSThumbnailView::pageViewDidChange(pageView, 2, grid);
    ASSERT_EQ(grid->curPageNo(), 6);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier,
                      grid->getPageRect(2).center().toPoint());
    ASSERT_NE(grid->getThumbSelection(), nullptr);
    // The click on 2 lies above the starting page 6, yet the selection comes out in ascending
    // order with both ends included.
    EXPECT_EQ(*grid->getThumbSelection(), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    // Shift and Ctrl clicks leave the page view where it was.
    EXPECT_EQ(DVPageViewGetCurPageNo(pageView), 6);
  });
}

// The steps build on each other: every gesture starts from the zoom and scroll position the
// previous one left, so box and aperture are read again before each use.
TEST(BuildinPanels, ThePanBoxFollowsMovesAndZoomsThePageView)
{
  started_app::run([] {
    QTemporaryDir files;
    DVDoc doc = nullptr;
    YSThumbnailView* grid = showThumbnails(
        tessarin::test::makePdf(files.filePath("pan.pdf").toStdString(), 2), 9, &doc);
    ASSERT_NE(grid, nullptr);
    DVPageView pageView = DVDocGetPageView(doc);
    // Zoomed in, the page view shows only part of the page, which makes the box smaller than the
    // thumbnail and gives it room to move.
    DVPageViewZoomTo(pageView, 0, FloatToDUFixed(4.0));
    settle();
    grid->updateTrackRect();
    const QRectF image = grid->getPageRect(0);
    QRectF box = grid->shownTrackRect();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(image.contains(box)) << box.x() << "," << box.y();
    // The hit test gives 8 inside the box, 4 at its top left corner, 7 at its bottom right and, as
    // checked at the end, 9 where there is no box.
    EXPECT_EQ(grid->trackRectHitTest(box.center()), 8);
    EXPECT_EQ(grid->trackRectHitTest(box.topLeft()), 4);
    // The outermost pixel of the bottom right square, wider than drawn.
    EXPECT_EQ(grid->trackRectHitTest(box.bottomRight() - QPointF(3.5, 3.5)), 7);

    // The box follows the page view's scrolling.
    DVRect aperture = apertureOf(pageView);
    // No updateTrackRect call follows: the box has to move through the page view's own
    // notification.
    DVPageViewScrollTo(pageView, aperture.left + 200, aperture.top + 300);
    settle();
    const QRectF scrolled = grid->shownTrackRect();
    EXPECT_GT(scrolled.left(), box.left());
    EXPECT_GT(scrolled.top(), box.top());

    // Dragged far beyond the page's top left corner, the page view stops
    // at the page's edge.
    drag(grid, scrolled.center(), {scrolled.center() - QPointF(1000, 1000)});
    aperture = apertureOf(pageView);
    EXPECT_EQ(aperture.left, 0);
    EXPECT_EQ(aperture.top, 0);

    // Half the box's size doubles the zoom; the visible area's top left
    // corner stays on the same spot of the page.
    grid->updateTrackRect();
    box = grid->shownTrackRect();
    const double zoom = DUFixedToFloat(DVPageViewGetZoom(pageView));
    aperture = apertureOf(pageView);
    // The corner is remembered as a point on the page, since its device position changes with the
    // zoom.
    const QPointF corner = pagePoint(pageView, aperture.left, aperture.top);
    const QPointF grab = box.bottomRight() - QPointF(2, 2);
    // The bottom right corner is pulled in by a quarter of the box and then by half of it in all.
    // A box of 80 by 100 ends at 40 by 50, so half as much of the page is visible each way and the
    // zoom ratio is about 2.
    drag(grid, grab,
         {grab - QPointF(box.width() / 4, box.height() / 4),
          grab - QPointF(box.width() / 2, box.height() / 2)});
    EXPECT_NEAR(DUFixedToFloat(DVPageViewGetZoom(pageView)) / zoom, 2.0, 0.1);
    aperture = apertureOf(pageView);
    const QPointF after = pagePoint(pageView, aperture.left, aperture.top);
    EXPECT_NEAR(after.x(), corner.x(), 2.0);
    EXPECT_NEAR(after.y(), corner.y(), 2.0);

    // A resize that comes back to where it started changes nothing.
    grid->updateTrackRect();
    box = grid->shownTrackRect();
    const double before = DUFixedToFloat(DVPageViewGetZoom(pageView));
    const DVRect unchanged = apertureOf(pageView);
    const QPointF top = box.topLeft() + QPointF(1, 1);
    drag(grid, top, {top + QPointF(10, 12), top});
    // Compared exactly, unlike the ratio above: a drag that ends at its starting point must not
    // leave even a rounding difference in the zoom.
    EXPECT_EQ(DUFixedToFloat(DVPageViewGetZoom(pageView)), before);
    aperture = apertureOf(pageView);
    EXPECT_EQ(aperture.left, unchanged.left);
    EXPECT_EQ(aperture.top, unchanged.top);

    // None while the preference is off.
    SetShowPanBox(false);
    EXPECT_TRUE(grid->shownTrackRect().isNull());
    // The same spot gave 8 while the box was shown, so a hidden box must not catch the mouse
    // either.
    EXPECT_EQ(grid->trackRectHitTest(box.center()), 9);
    // The box returns without an explicit update, and the preference is left switched on.
    SetShowPanBox(true);
    EXPECT_FALSE(grid->shownTrackRect().isEmpty());
  });
}

TEST(BuildinPanels, APageWithoutAreaHasNoPanBox)
{
  started_app::run([] {
    QTemporaryDir files;
    // A crop box a fifth of a point wide: its thumbnail has no area.
    tessarin::test::PageSpec flat;
    // 100 to 100.2 is a width of 0.2 points against a height of 600. The page is valid, but scaled
    // to a thumbnail its width comes to nothing.
    flat.extra = "/CropBox [100 100 100.2 700]";
    DVDoc doc = nullptr;
    YSThumbnailView* grid = showThumbnails(
        tessarin::test::makePdf(files.filePath("flat.pdf").toStdString(), {flat}), 9, &doc);
    ASSERT_NE(grid, nullptr);
    grid->updateTrackRect();
    EXPECT_TRUE(grid->getTrackRect().isNull());
    // Even the middle of the cell counts as outside a box, so no drag can start on one that has no
    // size.
    EXPECT_EQ(grid->trackRectHitTest(grid->getThumbRect(0).center()), 9);
  });
}
