// The bookmark property sheet in the started program: two bookmarks
// selected in the "Bookmark" panel and its Properties item fill the
// appearance and actions pages of the inspector, and a style chosen there
// reaches both bookmarks. Grabs of both pages are kept for review.
#include "AppDelegate.h"
#include "BuildinAction/YSActionOutlineModel.h"
#include "BuildinPanel/Bookmark/BookmarkCommands.h"
#include "BuildinPanel/Bookmark/YSBmActionController.h"
#include "BuildinPanel/Bookmark/YSBmApController.h"
#include "BuildinPanel/Bookmark/YSBmProperty.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVBookmarkPanels.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "Dialog/YSPropertyDlg.h"
#include "DocCore/BookmarkAccess.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "PanelOptionsItem.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string>

namespace {

using started_app::keepGrab;
using started_app::settle;

// The page index counts from zero, so 0 is the first page. The page handle is only needed while
// the destination is built and is released right after, which leaves the caller an action and no
// page to give back.
DDAction gotoPage(DDDoc pd, int page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  DDViewDest dest = DDViewDestCreate(pd, p, DUAtomFromString("Fit"), nullptr, 0, 0);
  DDPageRelease(p);
  return DDActionNewFromDest(pd, dest, pd);
}

// Two pages; "Bold" goes to page 1, "Italic" to page 2.
void writeFixture(const std::string& path)
{
  tessarin::test::makePdf(path, 2);
  DDDoc pd = tessarin::test::openDoc(path);
  const DDBookmark root = DDDocGetBookmarkRoot(pd);
  // The order of the marks matters: the test takes the root's first child as "Bold" and its next
  // sibling as "Italic". The two differ in style and in target page, which gives the sheet
  // something to disagree about.
  const struct {
    const char* title;
    int32_t flags;
    int page;
  } marks[] = {{"Bold", kBookmarkBold, 0}, {"Italic", kBookmarkItalic, 1}};
  for (const auto& m : marks) {
    const DDBookmark b = DDBookmarkAddNewChild(root, m.title);
    DDBookmarkSetFlags(b, m.flags);
    DDBookmarkSetAction(b, gotoPage(pd, m.page));
  }
  // The fixture is saved and closed here, so the program later reads the bookmarks from the file
  // and not from this document's memory.
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
}

} // namespace

TEST(BookmarkPropertySheet, TwoSelectedBookmarksAndPropertiesFillBothPages)
{
  // An ASSERT that fails inside this lambda returns from the lambda only, so the delegate and the
  // temporary folder are still destroyed on the way out.
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("marks.pdf").toStdString();
    writeFixture(path);
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    // These handles belong to the document the program opened; the ones made in writeFixture went
    // with the document it closed.
    const DDBookmark bold = DDBookmarkGetFirstChild(DDDocGetBookmarkRoot(doc->getPDDoc()));
    const DDBookmark italic = DDBookmarkGetNext(bold);
    DVDocSelectBookmark(doc->dvDoc(), bold);
    settle();
    YSBookmarkPanel* panel = GetBookmarkPanel();
    ASSERT_NE(panel, nullptr);
    panel->selectAll();
    settle();
    // The checks below on differing styles and on the shared undo step mean something only with
    // both bookmarks selected, so the test stops here otherwise.
    ASSERT_EQ(panel->selectedBookmarks().size(), 2);

    _t_DVMenuItem properties =
        started_app::panelOptionsItem("Bookmark", "BookmarkOptions", "BookmarkProperties");
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(DVMenuItemIsEnabled(properties));
    DVMenuItemExecute(properties);
    settle();

    YSPropertyDlg* dlg = GetPropertyDlg(nullptr, false);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_EQ(dlg->tabView()->count(), 2);
    // The registered pointer is cast to YSBmPropertyState first and then checked at run time, so a
    // state of another class gives null and ends the test at the next assertion.
    auto* state = dynamic_cast<YSBmProperty*>(
        static_cast<YSBmPropertyState*>(DVDocGetDVProperty(doc->dvDoc(), "BookmarkProperty")));
    ASSERT_NE(state, nullptr);
    YSBmApController* appearance = state->apController();
    YSBmActionController* actions = state->actionController();
    EXPECT_EQ(dlg->tabView()->widget(0), appearance);
    EXPECT_EQ(dlg->tabView()->widget(1), actions);

    EXPECT_TRUE(appearance->isEnabled());
    // One bookmark is bold and the other italic, so no single style describes the selection and
    // the popup has to show the "varies" text.
    EXPECT_EQ(appearance->popupStyle()->currentText(),
              LocalizedString::Lookup(QStringLiteral("generic_varies")));
    dlg->tabView()->setCurrentIndex(0);
    settle();
    keepGrab(dlg, "bookmark_property_appearance.png");

    // Both chains are one GoTo: one action row, not "varies".
    EXPECT_TRUE(actions->isEnabled());
    EXPECT_FALSE(actions->isVaries());
    EXPECT_EQ(actions->model()->rowCount(), 1);
    // The page fits its column on its timer's first tick once shown.
    QTreeView* outline = actions->outlineActions();
    // The width is read while the actions page is still behind the appearance page, so a later
    // different value shows that the column has been fitted. The wait only times the grab; no
    // check depends on it.
    const int narrow = outline->columnWidth(0);
    dlg->tabView()->setCurrentIndex(1);
    started_app::waitFor([outline, narrow] { return outline->columnWidth(0) != narrow; }, 2000);
    keepGrab(dlg, "bookmark_property_actions.png");

    // A style chosen on the sheet reaches both bookmarks as one undo step.
    const int64_t before = doc->undoList()->count();
    const int boldItalic = 3;
    // Setting the index from code does not send Qt's activated signal, which is kept for a user's
    // choice, so the click handler is called directly to apply the style.
    appearance->popupStyle()->setCurrentIndex(boldItalic);
    appearance->popupStyleClicked();
    settle();
    // Two changed bookmarks must count as one step; a step for each would give before + 2.
    EXPECT_EQ(doc->undoList()->count(), before + 1);
    for (DDBookmark b : {bold, italic}) {
      bool isBold = false;
      bool isItalic = false;
      GetBookmarkTextStyle(b, &isBold, &isItalic);
      EXPECT_TRUE(isBold && isItalic) << GetBookmarkTitle(b).toStdString();
    }
    // Both bookmarks now have the same style, so the popup must have left the "varies" text it
    // showed earlier.
    EXPECT_NE(appearance->popupStyle()->currentText(),
              LocalizedString::Lookup(QStringLiteral("generic_varies")));
  });
}
