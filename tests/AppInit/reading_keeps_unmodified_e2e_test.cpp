// Reading a document in the started program never marks it changed:
// expanding and collapsing outline entries, scrolling, zooming and
// selecting leave it unmodified with Save disabled, and the open states go
// out with the next save made for a real edit.
#include "AppDelegate.h"
#include "BuildinPanel/Bookmark/BookmarkCommands.h"
#include "BuildinPanel/Bookmark/YSBmTreeModel.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "BuildinPanel/Bookmark/YSBookmarkTree.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPanelRegistry.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using started_app::settle;

// Three pages; "Chapter 1" (closed) holds "Section 1.1".
void writeFixture(const std::string& path)
{
  // The bare pages are written first and reopened, because the outline is added through the
  // document API.
  tessarin::test::makePdf(path, 3);
  DDDoc pd = tessarin::test::openDoc(path);
  const DDBookmark chapter = DDBookmarkAddNewChild(DDDocGetBookmarkRoot(pd), "Chapter 1");
  DDBookmarkAddNewChild(chapter, "Section 1.1");
  // Closed in the file, so that an open state found later can only come from the panel.
  DDBookmarkSetOpen(chapter, 0);
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
}

// A missing item also reads as disabled, so EXPECT_NE is what tells it from a Save that is merely
// off.
bool saveEnabled()
{
  _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "Save");
  EXPECT_NE(item, nullptr);
  const bool enabled = item && DVMenuItemIsEnabled(item);
  DVMenuItemRelease(item);
  return enabled;
}

bool chapterOpen(DDDoc pd)
{
  // The first child of the root is the fixture's only chapter. The document is asked here, not the
  // panel.
  return DDBookmarkIsOpen(DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(pd))) != 0;
}

} // namespace

TEST(ReadingADocument, LeavesItUnmodifiedAndARealSaveWritesTheOpenStates)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("outline.pdf").toStdString();
    writeFixture(path);
    YSFrameController* frame = started_app::showFrame(delegate, 900, 700);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    // The panel is brought up and given time to settle, as the outline and its model are read from
    // it below.
    DVDocShowNavigationPanel(doc->dvDoc(), DUAtomFromString("Bookmark"), 1);
    settle();
    YSBookmarkPanel* panel = GetBookmarkPanel();
    ASSERT_NE(panel, nullptr);
    // A plain QModelIndex is not kept up to date by Qt, so it serves the steps below only while
    // the model keeps its rows.
    const QModelIndex chapter = panel->outline()->model()->index(0, 0);
    ASSERT_TRUE(chapter.isValid());

    // Each reading step, then the document is still as opened.
    const DVPageView view = DVDocGetPageView(doc->dvDoc());
    // Expanding comes both before and after collapsing, so the chapter ends open, the opposite of
    // what the fixture wrote.
    const struct {
      const char* step;
      std::function<void()> act;
    } steps[] = {
        {"expand", [&] { panel->outline()->expand(chapter); }},
        {"collapse", [&] { panel->outline()->collapse(chapter); }},
        {"expand again", [&] { panel->outline()->expand(chapter); }},
        {"scroll", [&] { DVPageViewScrollTo(view, 0, 400); }},
        {"go to page", [&] { DVPageViewGoTo(view, 2); }},
        {"zoom", [&] { DVPageViewZoomTo(view, 0, 2 * 65536); }},
        {"select all",
         [&] {
           _t_DVMenuItem item = DVMenubarAcquireMenuItemByName(DVAppGetMenubar(), "SelectAll");
           // If the command is missing or disabled, this step does nothing and the checks after it
           // still run.
           if (item && DVMenuItemIsEnabled(item))
             DVMenuItemExecute(item);
           DVMenuItemRelease(item);
         }},
    };
    for (const auto& s : steps) {
      s.act();
      // Queued work runs before the checks, so a document marked changed a little late is caught
      // as well, under the name of its step.
      settle();
      EXPECT_FALSE(doc->isModified()) << s.step;
      EXPECT_FALSE(saveEnabled()) << s.step;
    }
    // The open state is already in the document in memory, although isModified() has just answered
    // no: the panel passes it on without marking a change.
    EXPECT_TRUE(chapterOpen(doc->getPDDoc())) << "the panel's state reaches the document";

    // A real edit: the save writes the open state with it.
    const char* title = "Edited";
    DDDocSetInfo(doc->getPDDoc(), "Title", title, static_cast<int32_t>(std::strlen(title)));
    // Set by hand, so that the edit counts as a change whatever DDDocSetInfo does about the flag.
    DDDocSetFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
    ASSERT_TRUE(saveEnabled());
    ASSERT_TRUE(doc->save());
    // Opened afresh from the path, so the check reads what the save wrote and not the state in
    // memory.
    DDDoc saved = tessarin::test::openDoc(path);
    EXPECT_TRUE(chapterOpen(saved));
    DDDocClose(saved);
  });
}
