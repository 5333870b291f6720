// The started program's frame tool bar over the two-page sample: its items
// on screen, a typed zoom, and the next-page button.
#include "AppInit/AppInit.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"
#include "UICustomToolbar/YSFrameToolBar.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSFrameController.h"
#include "UIToolbar/YSPageNavigationControl.h"
#include "UIToolbar/YSToolbarViewItem.h"
#include "UIToolbar/YSZoomControl.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Passes its arguments unchanged to CoreLibInitMac, so the child process starts the real engine.
int32_t engineInit(const char* resources, const char* reserved, const char* temp)
{
  return CoreLibInitMac(resources, reserved, temp);
}

// Nothing to undo here: the child process exits right after the test body.
void engineFin() {}

// Runs in the child process of the test below. A failed ASSERT returns from here at once and skips
// the closing lines; the caller still sees it through HasFailure.
void startedProgramToolBar()
{
  // A new, empty folder, so start-up finds no plug-ins in it. It and the engine procedures must be
  // set before AppInit.
  QTemporaryDir plugins;
  AppSetPluginsFolder(plugins.path());
  AppSetEngineProcs(&engineInit, &engineFin);
  ASSERT_TRUE(AppInit());
  YSFrameController* frame = YSFrameController::create();
  frame->window()->resize(1200, 800);
  frame->showWindow();
  QApplication::setActiveWindow(frame->window());

  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName path = DUPathFromPlatformPath(SAMPLE_PDF);
  YSDoc* doc = YSDocumentController::shared().openDocumentAt(path, fileSys);
  DUFileSysReleasePath(fileSys, path);
  ASSERT_NE(doc, nullptr);
  // Handling one event can post others, so a single pass may leave the window half laid out.
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();

  YSFrameToolBar* bar = YSFrameToolBar::ofFrame(frame);
  ASSERT_NE(bar, nullptr);
  bar->validateToolBar();
  const QPixmap shot = frame->window()->grab();
  EXPECT_FALSE(shot.isNull());
  for (const char* id : {"ToolbarItemID_File", "ToolbarItemID_Zoom", "ToolbarItemID_Page",
                         "ToolbarItemID_Main", "ToolbarItemID_Fmat"}) {
    YSToolbarViewItem* item = bar->item(QLatin1String(id));
    ASSERT_NE(item, nullptr) << id;
    QWidget* view = item->view();
    EXPECT_TRUE(view->isVisible()) << id;
    // The view's rectangle in window coordinates, to compare with the grab of the whole window.
    const QRect onWindow(view->mapTo(frame->window(), QPoint(0, 0)), view->size());
    EXPECT_TRUE(shot.rect().contains(onWindow)) << id;
  }

  YSPageView* pageView = frame->getCurrentDocViewController()->getPageView();
  ASSERT_NE(pageView, nullptr);
  QLineEdit* zoomField = bar->zoomControl()->comboZoom()->lineEdit();
  zoomField->setFocus();
  // With the old text selected, the typed text replaces it instead of joining it.
  zoomField->selectAll();
  QTest::keyClicks(zoomField, QStringLiteral("150%"));
  QTest::keyClick(zoomField, Qt::Key_Return);
  EXPECT_NEAR(pageView->getPageLayout()->getZoomFactor(), 1.5, 1e-6);
  EXPECT_EQ(zoomField->text(), QStringLiteral("150%"));

  YSPageNavigationControl* page = bar->pageControl();
  EXPECT_EQ(page->pageNum(), 1);
  // The sample has two pages, so one click from page 1 reaches the last and must disable the
  // button.
  EXPECT_EQ(page->numPages(), 2);
  ASSERT_TRUE(page->btnNext()->isEnabled());
  page->btnNext()->click();
  QApplication::processEvents();
  EXPECT_EQ(page->pageNum(), 2);
  EXPECT_EQ(page->editPage()->text(), QStringLiteral("2"));
  EXPECT_FALSE(page->btnNext()->isEnabled());

  YSDocumentController::shared().closeAll();
  AppSetEngineProcs(nullptr, nullptr);
  AppSetPluginsFolder(QString());
}

TEST(FrameToolBarEndToEnd, ShowsItsItemsZoomsByTypedTextAndStepsToTheLastPage)
{
  // The start-up runs once a process: the child starts afresh.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child runs the test program anew instead of going on from a fork of this
  // process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The parent sees only the exit code, so the child turns its own failures into code 1.
  EXPECT_EXIT(
      {
        startedProgramToolBar();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
  // The flag is global to the test program, so later death tests need the old style back.
  GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
