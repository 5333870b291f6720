// The thumbnail panel in the started program: Home and End choose the first
// and last page and scroll the panel to it, Return and Space show the chosen
// page in the page view, and the panel follows the page the page view
// shows.
#include "AppDelegate.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Fixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using started_app::settle;

bool cellShown(YSThumbnailView* view, int32_t page)
{
  return view->visibleRegion().intersects(view->getThumbRect(page).toAlignedRect());
}

std::vector<int32_t> selection(YSThumbnailView* view)
{
  const std::vector<int32_t>* pages = view->getThumbSelection();
  return pages ? *pages : std::vector<int32_t>{};
}

} // namespace

TEST(ThumbnailKeys, HomeEndReturnSpaceAndFollowingThePageView)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    QTemporaryDir files;
    const std::string path = files.filePath("long.pdf").toStdString();
    constexpr int32_t kPages = 40;
    tessarin::test::makePdf(path, kPages);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    DVDocShowNavigationPanel(doc->dvDoc(), DUAtomFromString("Thumbnail"), 1);
    settle();
    YSThumbnailPanel* panel = GetThumbnailPanel(doc->dvDoc());
    ASSERT_NE(panel, nullptr);
    YSThumbnailView* thumbs = panel->thumbnailView();
    ASSERT_NE(thumbs, nullptr);
    const DVPageView view = DVDocGetPageView(doc->dvDoc());
    ASSERT_FALSE(cellShown(thumbs, kPages - 1)) << "the panel is too short for every page";

    thumbs->setFocus();
    const struct {
      Qt::Key key;
      int32_t selected;
      int32_t shownPage; // -1: the page view stays
    } steps[] = {
        {Qt::Key_End, kPages - 1, -1},
        {Qt::Key_Return, kPages - 1, kPages - 1},
        {Qt::Key_Home, 0, -1},
        {Qt::Key_Space, 0, 0},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
      const int32_t before = DVPageViewGetPageNum(view);
      QTest::keyClick(QApplication::focusWidget(), step.key);
      settle();
      EXPECT_EQ(selection(thumbs), std::vector<int32_t>{step.selected});
      EXPECT_TRUE(cellShown(thumbs, step.selected));
      EXPECT_EQ(DVPageViewGetPageNum(view), step.shownPage < 0 ? before : step.shownPage);
    }

    // The panel follows the page view.
    for (int32_t page : {kPages - 2, 3, kPages / 2}) {
      DVPageViewGoTo(view, page);
      settle();
      EXPECT_TRUE(cellShown(thumbs, page)) << page;
    }
  });
}
