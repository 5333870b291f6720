// Refreshing the page views of every open document after a setting changed.
#include "DVAPI/DVDocView.h"
#include "Fixtures.h"
#include "PageView/YSPageView.h"
#include "PaintWatcher.h"
#include "RealDocumentFixture.h"
#include "UIDocView/PageViewRefresh.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using PageViewRefresh = RealDocumentFixture;

// PageViewsToRefresh says which views a refresh picks, and a paint watcher on the front view says
// which of them really repaint. Both are checked with the grid on the hidden document first, then
// on the visible one.
TEST_F(PageViewRefresh, TheGridRefreshReachesOnlyDocumentsShowingTheGrid)
{
  tessarin::test::makePdf(dir.filePath("back.pdf").toStdString(), 1);
  tessarin::test::makePdf(dir.filePath("front.pdf").toStdString(), 2);
  YSDoc* back = openFile("back.pdf");
  YSDoc* front = openFile("front.pdf");
  ASSERT_TRUE(back && front);
  DVPageView backView = DVDocGetPageView(back->dvDoc());
  DVPageView frontView = DVDocGetPageView(front->dvDoc());
  ASSERT_TRUE(backView && frontView);
  // With false the grid setting plays no part: both views come back, in the order the documents
  // were opened, although neither document has been told to show a grid.
  EXPECT_EQ(PageViewsToRefresh(false), (std::vector<DVPageView>{backView, frontView}));

  // The front document's view is the one on screen.
  YSPageView* shown = YSPageView::fromHandle(frontView);
  QWidget* viewport = shown->viewport();
  PaintWatcher watcher;
  viewport->installEventFilter(&watcher);
  const auto paintsAfter = [&](void (*refresh)()) {
    // The pages finish rendering first, so that only the refresh paints.
    QElapsedTimer waited;
    waited.start();
    // The body runs before the condition is tested, so pending events are handled at least once.
    // The 5000 ms limit keeps a view that never settles from hanging the test.
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while ((shown->drawTimerActive() || !shown->dirtyPages().empty()) && waited.elapsed() < 5000);
    QCoreApplication::processEvents();
    // Cleared after the last round of events, so paints left over from rendering are not counted.
    // An empty rectangle afterwards means the refresh painted nothing.
    watcher.painted = QRect();
    refresh();
    QCoreApplication::processEvents();
    return watcher.painted;
  };

  back->setShowGrid(true);
  EXPECT_EQ(PageViewsToRefresh(true), std::vector<DVPageView>{backView});
  EXPECT_TRUE(paintsAfter(&UpdateAllPageViewGrid).isEmpty());
  // The same watcher now sees the full viewport, which shows that the empty result of the grid
  // refresh was not a watcher that misses paints.
  EXPECT_EQ(paintsAfter(&UpdateAllPageView), viewport->rect());

  back->setShowGrid(false);
  front->setShowGrid(true);
  EXPECT_EQ(PageViewsToRefresh(true), std::vector<DVPageView>{frontView});
  EXPECT_EQ(paintsAfter(&UpdateAllPageViewGrid), viewport->rect());
  viewport->removeEventFilter(&watcher);
}

} // namespace
