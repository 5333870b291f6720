// The file's wish for its first view, in the started program: a document
// asking for its outline opens with the bookmarks panel showing it, one
// asking for thumbnails with the thumbnails panel, one asking for full
// screen full screen.
#include "AppDelegate.h"
#include "BuildinPanel/Bookmark/BookmarkCommands.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Fixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using started_app::settle;

// Two pages with a one-entry outline and the page mode asked for.
std::string writeFixture(const QTemporaryDir& dir, const char* name, int32_t pageMode)
{
  const std::string path = dir.filePath(name).toStdString();
  tessarin::test::makePdf(path, 2);
  DDDoc pd = tessarin::test::openDoc(path);
  DDBookmarkAddNewChild(DDDocGetBookmarkRoot(pd), "Introduction");
  DDDocSetPageMode(pd, pageMode);
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
  return path;
}

bool panelShown(YSDoc* doc, const char* name)
{
  return DVDocIsPanelVisible(doc->dvDoc(), DUAtomFromString(name)) != 0;
}

} // namespace

TEST(OpenMode, TheDocumentsWishDecidesTheFirstView)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    QTemporaryDir files;
    const struct {
      const char* file;
      int32_t mode;
      bool bookmarks, thumbnails, fullScreen;
    } cases[] = {
        {"thumbs.pdf", DD_PAGE_MODE_USE_THUMBS, false, true, false},
        {"outlines.pdf", DD_PAGE_MODE_USE_OUTLINES, true, false, false},
        {"none.pdf", DD_PAGE_MODE_USE_NONE, false, false, false},
        {"fullscreen.pdf", DD_PAGE_MODE_FULL_SCREEN, false, false, true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.file);
      YSDoc* doc = started_app::openDocument(writeFixture(files, c.file, c.mode));
      ASSERT_NE(doc, nullptr);
      settle();
      EXPECT_EQ(panelShown(doc, "Bookmark"), c.bookmarks);
      EXPECT_EQ(panelShown(doc, "Thumbnail"), c.thumbnails);
      EXPECT_EQ(DVAppDoingFullScreen() != 0, c.fullScreen);
      if (c.bookmarks) {
        YSBookmarkPanel* panel = GetBookmarkPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        const QModelIndex first = panel->outline()->model()->index(0, 0);
        EXPECT_EQ(first.data().toString(), QStringLiteral("Introduction"));
      }
      if (DVAppDoingFullScreen())
        DVAppEndFullScreen();
      settle();
      DVDocClose(doc->dvDoc(), 1);
      settle();
    }
  });
}
