// The thumbnail panel in the started program: Home and End scroll the panel
// to its ends and keep the selection, Return and Space leave the page view
// alone, and the panel follows the page the page view shows.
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

TEST(ThumbnailKeys, HomeEndScrollThePanelAndItFollowsThePageView)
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
    thumbs->setThumbSelection(std::vector<int32_t>{2});
    DVPageViewGoTo(view, 5);
    settle();
    const struct {
      Qt::Key key;
      int32_t shownCell; // -1: no cell to check
    } steps[] = {
        {Qt::Key_End, kPages - 1},
        {Qt::Key_Return, -1},
        {Qt::Key_Home, 0},
        {Qt::Key_Space, -1},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
      QTest::keyClick(QApplication::focusWidget(), step.key);
      settle();
      EXPECT_EQ(selection(thumbs), std::vector<int32_t>{2});
      if (step.shownCell >= 0)
        EXPECT_TRUE(cellShown(thumbs, step.shownCell));
      EXPECT_EQ(DVPageViewGetPageNum(view), 5);
    }

    // The panel follows the page view.
    for (int32_t page : {kPages - 2, 3, kPages / 2}) {
      DVPageViewGoTo(view, page);
      settle();
      EXPECT_TRUE(cellShown(thumbs, page)) << page;
    }
  });
}
