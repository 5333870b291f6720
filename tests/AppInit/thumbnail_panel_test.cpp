// The real start-up's built-in panels: the toggle buttons on the
// application tool bar, and the thumbnail panel showing a document's pages
// rendered and labelled, following its page view.
#include "AppInit/AppInit.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailCacheMgr.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppPrefs.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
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
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

int32_t engineInit(const char* resources, const char* reserved, const char* temp)
{
  return CoreLibInitMac(resources, reserved, temp);
}

void engineFin() {}

// The start-up runs once a process: each test runs it in a fresh child.
template <class Body> void inStartedApp(Body body)
{
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AppSetEngineProcs(&engineInit, &engineFin);
        if (AppInit()) {
          DVInstallAlertSink(nullptr);
          body();
        } else {
          ADD_FAILURE() << "start-up failed";
        }
        // Leave without the shut-down: windows go with the child.
        _exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

void settle(int rounds = 5)
{
  for (int i = 0; i < rounds; ++i)
    QApplication::processEvents();
}

DVDoc open(const std::string& file, int windowHeight = 700)
{
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(file.c_str());
  YSDoc* opened = YSDocumentController::shared().openDocumentAt(path, fileSys);
  DVDoc doc = opened ? opened->dvDoc() : nullptr;
  DUFileSysReleasePath(fileSys, path);
  // The frame window that hosts the document tabs and their panel column.
  for (QWidget* top : QApplication::topLevelWidgets())
    for (auto* root : top->findChildren<KeyboardNavigationRootView*>())
      if (root->getName() == QLatin1String("PanelView")) {
        top->resize(900, windowHeight);
        top->show();
      }
  settle();
  return doc;
}

_t_DVToolButton toggle(const char* name)
{
  return DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString(name));
}

DUAtom thumbnail()
{
  return DUAtomFromString("Thumbnail");
}

} // namespace

TEST(BuildinPanels, TogglesActOnTheActiveDocumentOnly)
{
  inStartedApp([] {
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

TEST(BuildinPanels, TheThumbnailToggleShowsTheRenderedGridLabelledAndFollowingThePageView)
{
  inStartedApp([] {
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
    ASSERT_EQ(last, 11) << "panel " << panel->width() << " x " << panel->height();

    QElapsedTimer waited;
    waited.start();
    panel->grab();
    while ((!grid->renderQueue().dirtyPages().empty() || grid->renderQueue().timerRunning()) &&
           waited.elapsed() < 20000)
      settle(1);
    const QImage shot = panel->grab().toImage();
    const double dpr = shot.devicePixelRatio();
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
      int ink = 0;
      for (int y = int(label.top() * dpr); y < int(label.bottom() * dpr); ++y)
        for (int x = int(label.left() * dpr); x < int(label.right() * dpr); ++x)
          ink += qGray(shot.pixel(x, y)) < 128;
      EXPECT_GT(ink, 0) << "label of page " << page;
    }

    // The grid follows single page-view changes; combined ones are left alone.
    DVPageView pageView = DVDocGetPageView(doc);
    ASSERT_NE(pageView, nullptr);
    grid->onSize();
    ASSERT_EQ(grid->curPageNo(), -1);
    YSThumbnailView::pageViewDidChange(pageView, 10, grid);
    EXPECT_EQ(grid->curPageNo(), -1);
    YSThumbnailView::pageViewDidChange(pageView, 2, grid);
    EXPECT_EQ(grid->curPageNo(), 0);

    // A zoom change of the page view drops the pending work.
    YSThumbnailCacheMgr::shared().clear();
    grid->update();
    panel->grab();
    ASSERT_FALSE(grid->renderQueue().dirtyPages().empty());
    YSThumbnailView::pageViewDidChange(pageView, 4, grid);
    EXPECT_TRUE(grid->renderQueue().dirtyPages().empty());
    EXPECT_FALSE(grid->renderQueue().rendering());
  });
}
