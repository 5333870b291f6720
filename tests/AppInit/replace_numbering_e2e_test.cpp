// Replacing pages and numbering them in the started program: "PageReplace"
// through the open panel and the replace dialog, a bookmark following onto
// the new page object in the saved file, and "PageNumbering" from the
// Pages menu writing the labels.
#include "AppDelegate.h"
#include "AppInit/AppInit.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSPagesMenus.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAppDialogs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "MenuCommand.h"
#include "StartedApp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using started_app::settle;

// Makes a PDF with one page per entry, each 792 high and as wide as the entry says. The width
// serves as the page's identity, so a test can tell which page ended up where. Returns the path as
// makePdf gives it.
std::string pagesOfWidth(const QTemporaryDir& dir, const char* name, std::vector<int> sizes)
{
  std::vector<tessarin::test::PageSpec> pages;
  for (int w : sizes)
    pages.push_back(tessarin::test::PageSpec{static_cast<double>(w), 792});
  return tessarin::test::makePdf(dir.filePath(name).toStdString(), pages);
}

// Reads the width from the media box, which is copied into a local before the page is released.
// Adding 0.5 before the cast rounds to the nearest whole number, so a fixed-point 499.99 still
// reads as 500.
int widthOf(DDDoc pd, int page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  _t_DUFixedRect box{};
  DDPageGetMediaBox(p, &box);
  DDPageRelease(p);
  return static_cast<int>(DUFixedToFloat(box.right - box.left) + 0.5f);
}

// The page the first bookmark leads to, with the width of that page.
std::pair<int, int> firstBookmarkTarget(DDDoc pd)
{
  // Follows the bookmark's action to its destination and resolves that against the document to get
  // a zero-based page index. The other destination attributes are not wanted, hence the null
  // pointers.
  const DDBookmark b = DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(pd));
  int32_t page = -1;
  DDViewDestGetAttr(DDViewDestResolve(DDActionGetDest(DDBookmarkGetAction(b)), pd), &page, nullptr,
                    nullptr, nullptr);
  // The index starts at -1, so a destination that leads to no page gives {-1, -1} and widthOf is
  // never asked for a negative page.
  return {page, page >= 0 ? widthOf(pd, page) : -1};
}

using started_app::runCommand;

// The frame window is shown and made active before launching is finished, and the document is
// opened last, so it finds a running program with an active window.
YSDoc* openInFrame(AppDelegate& delegate, const std::string& file)
{
  YSFrameController* frame = YSFrameController::create();
  frame->showWindow();
  QApplication::setActiveWindow(frame->window());
  delegate.applicationDidFinishLaunching();
  return started_app::openDocument(file);
}

} // namespace

TEST(ReplaceAndNumberPages, ReplacedPagesTakeTheBookmarkAndNumberingWritesLabels)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    // Five pages, with widths 100 to 104 standing for pages 1 to 5.
    const std::string target = pagesOfWidth(files, "target.pdf", {100, 101, 102, 103, 104});
    YSDoc* doc = openInFrame(delegate, target);
    ASSERT_NE(doc, nullptr);
    DDDoc pd = doc->getPDDoc();
    {
      // Index 2 is the third page, 102 wide, which lies inside the range replaced below. The page
      // is released once the destination has been made from it.
      DDPage p = DDDocAcquirePage(pd, 2);
      const DDViewDest dest = DDViewDestCreate(pd, p, DUAtomFromString("Fit"), nullptr, 0, 0);
      DDPageRelease(p);
      DDBookmark b = DDBookmarkAddNewChild(DDDocGetBookmarkRoot(pd), "third");
      DDBookmarkSetAction(b, DDActionNewFromDest(pd, dest, pd));
    }

    test_panels::gChosenPaths = {
        QString::fromStdString(pagesOfWidth(files, "source.pdf", {500, 501}))};
    // Only the open panel is replaced. It hands out gChosenPaths, which is why the list is filled
    // first.
    DVSetFilePanelFactories(&test_panels::choosingOpenPanel, nullptr);
    tessarin::test::ScriptedModalRunner runner;
    // The dialogs are modal and run inside the command, so their answers must be queued before it
    // starts. This step has no handler and simply accepts the panel.
    runner.steps.push_back({"openPanel", nullptr, QDialog::Accepted});
    runner.steps.push_back({"YSReplacePagesWindowController", [](QDialog& d) {
                              // The source's row, as the user picks it.
                              auto* table = d.findChild<QTableView*>("tableFiles");
                              ASSERT_NE(table, nullptr);
                              QTest::mouseClick(
                                  table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  table->visualRect(table->model()->index(0, 0)).center());
                              // The fields take page numbers counted from 1, so 2 to 4 covers the
                              // pages 101, 102 and 103 wide.
                              d.findChild<QLineEdit*>("editDestFrom")->setText("2");
                              d.findChild<QLineEdit*>("editDestTo")->setText("4");
                              d.findChild<QAbstractButton*>("okButton")->click();
                            }});
    runCommand("PageReplace");
    DVSetFilePanelFactories(nullptr, nullptr);
    test_panels::gChosenPaths.clear();
    // Both queued steps were used: the open panel and the replace dialog.
    EXPECT_EQ(runner.ran, 2);
    EXPECT_TRUE(alerts.shown.empty());
    // Three pages went out and two came in: 5 - 3 + 2 = 4, with widths 100, 500, 501, 104. The
    // bookmarked page was the second of the replaced ones, so the bookmark now leads to the second
    // source page, at index 2 and 501 wide.
    ASSERT_EQ(DDDocGetNumPages(pd), 4);
    EXPECT_EQ(firstBookmarkTarget(pd), std::make_pair(2, 501));

    // Style index 3 gives the upper-case Roman numerals expected below. Starting at 4, the four
    // pages are labelled IV, V, VI and VII.
    runner.steps.push_back({"YSPageNumberingWindowController", [](QDialog& d) {
                              d.findChild<QComboBox*>("popupStyle")->setCurrentIndex(3);
                              d.findChild<QLineEdit*>("editStart")->setText("4");
                              d.findChild<QAbstractButton*>("okButton")->click();
                            }});
    DVToolButtonExecute(
        DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("ThumbnailPanel")));
    settle();
    // The Pages menu of the thumbnail panel.
    _t_DVMenu pages = GetThumbnailPopupMenu();
    bool found = false;
    for (int32_t i = 0; i < DVMenuGetNumMenuItems(pages); ++i) {
      // Each acquired item is released at the end of its pass, whether it matched or not. Names
      // are compared as atoms, so no strings are needed.
      _t_DVMenuItem entry = DVMenuAcquireMenuItemByIndex(pages, i);
      if (DVMenuItemGetName(entry) == DUAtomFromString("PageNumbering")) {
        found = true;
        EXPECT_TRUE(DVMenuItemIsEnabled(entry));
        // Opens the numbering dialog, which the step queued above fills in and confirms.
        DVMenuItemExecute(entry);
      }
      DVMenuItemRelease(entry);
    }
    settle();
    EXPECT_TRUE(found);
    // The runner's count carries on from the replace part: two dialogs there and one here.
    EXPECT_EQ(runner.ran, 3);
    // Index 3 is the fourth page: 4 + 3 = 7, hence VII.
    EXPECT_EQ(YSPageLabels(pd).getLabelText(3), QStringLiteral("VII"));
    // The thumbnails show the new labels.
    YSThumbnailPanel* panel = GetThumbnailPanel(doc->dvDoc());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->thumbnailView()->labelText(0), QStringLiteral("IV"));

    // After closeAll neither doc nor pd may be used again. The checks that follow go through the
    // reopened document and so test what was written to the file, not what was in memory.
    ASSERT_TRUE(doc->save());
    YSDocumentController::shared().closeAll();
    settle();
    YSDoc* reopened = started_app::openDocument(target);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(firstBookmarkTarget(reopened->getPDDoc()), std::make_pair(2, 501));
    EXPECT_EQ(YSPageLabels(reopened->getPDDoc()).getLabelText(0), QStringLiteral("IV"));
  });
}
