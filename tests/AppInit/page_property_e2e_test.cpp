// The page property sheet in the started program: "PageProperty" on two
// pages selected in the "Thumbnail" panel shows the tab-order page, a row
// order chosen there is written to both pages as one undo step, and the
// undo brings back the pages' own orders and the sheet's unspecified
// state. A GoTo chosen on the actions page through the link-target panel
// lands in the open chains of both pages as one undo step. Grabs of both
// pages are kept for review.
#include "AppDelegate.h"
#include "BuildinAction/YSActGoToDlg.h"
#include "BuildinAction/YuDestination.h"
#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSPageActionController.h"
#include "BuildinPanel/Thumbnail/YSPageProperty.h"
#include "BuildinPanel/Thumbnail/YSPageTabOrderController.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "Dialog/YSPropertyDlg.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "PageView/YSPanelActivation.h"
#include "PanelOptionsItem.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using started_app::settle;

// The page's "Tabs" name, "-" without one.
std::string tabsOf(DDDoc pd, int32_t page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  const DabObj value = DabDictGet(DDPageGetDabObj(p), DUAtomFromString("Tabs"));
  DDPageRelease(p);
  return DabObjGetType(value) == DAB_T_NAME ? DUAtomGetString(DabNameValue(value)) : "-";
}

// Three pages; the second has column order.
void writeFixture(const std::string& path)
{
  tessarin::test::makePdf(path, 3);
  DDDoc pd = tessarin::test::openDoc(path);
  DDPage p = DDDocAcquirePage(pd, 1);
  DabDictPut(DDPageGetDabObj(p), DUAtomFromString("Tabs"),
             DabNewName(DDDocGetDabDoc(pd), 0, DUAtomFromString("C")));
  DDPageRelease(p);
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
}

// The fixture open in a shown frame.
YSDoc* openFixture(AppDelegate& delegate, const QTemporaryDir& files)
{
  const std::string path = files.filePath("pages.pdf").toStdString();
  writeFixture(path);
  started_app::showFrame(delegate);
  return started_app::openDocument(path);
}

// Pages 0 and 1 selected in the "Thumbnail" panel and "PageProperty" from
// its options menu; the sheet's state, with its dialog shown.
YSPageProperty* showPropertiesOfFirstTwoPages(YSDoc* doc, YSPropertyDlg** dlg)
{
  DVDocShowNavigationPanel(doc->dvDoc(), DUAtomFromString("Thumbnail"), 1);
  settle();
  YSThumbnailPanel* panel = GetThumbnailPanel(doc->dvDoc());
  if (!panel)
    return nullptr;
  YSThumbnailView* thumbs = panel->thumbnailView();
  thumbs->setThumbSelection(std::vector<int32_t>{0, 1});
  settle();
  EXPECT_EQ(*thumbs->getThumbSelection(), (std::vector<int32_t>{0, 1}));
  _t_DVMenuItem properties =
      started_app::panelOptionsItem("Thumbnail", "ThumbnailOptions", "PageProperty");
  if (!properties || !DVMenuItemIsEnabled(properties))
    return nullptr;
  DVMenuItemExecute(properties);
  settle();
  *dlg = GetPropertyDlg(nullptr, false);
  if (!*dlg || !(*dlg)->isVisible())
    return nullptr;
  return static_cast<YSPageProperty*>(DVDocGetDVProperty(doc->dvDoc(), kPagePropertyType));
}

void showTab(YSPropertyDlg* dlg, QWidget* page)
{
  const int tab = dlg->tabView()->indexOf(page);
  ASSERT_GE(tab, 0);
  dlg->tabView()->setCurrentIndex(tab);
  settle();
}

// The page the page's open action goes to; -1 without a GoTo.
int32_t openGoToPage(DDDoc pd, int32_t page)
{
  const DDAction action = GetPageAction(pd, page, 1);
  if (!DDActionIsValid(action) ||
      DabNameValue(DabDictGet(DDActionGetDabObj(action), DUAtomFromString("S"))) !=
          DUAtomFromString("GoTo"))
    return -1;
  _t_DVDestInfo info = YuNewDestInfo();
  YuGetDestInfoFromAction(action, pd, &info);
  return info.pageNum;
}

// Pixels of the application's blue disclosure images inside area.
int bluePixels(const QImage& grab, const QRect& area)
{
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = grab.pixel(x, y);
      n += qBlue(p) > 150 && qBlue(p) > qRed(p) + 50;
    }
  return n;
}

} // namespace

TEST(PagePropertySheet, TabOrderOfTwoSelectedPagesIsWrittenAndUndone)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSDoc* doc = openFixture(delegate, files);
    ASSERT_NE(doc, nullptr);
    const DDDoc pd = doc->getPDDoc();
    ASSERT_EQ(tabsOf(pd, 1), "C");
    YSPropertyDlg* dlg = nullptr;
    YSPageProperty* state = showPropertiesOfFirstTwoPages(doc, &dlg);
    ASSERT_NE(state, nullptr);
    YSPageTabOrderController* tabOrder = state->taborderPage();
    showTab(dlg, tabOrder);
    EXPECT_TRUE(tabOrder->isEnabled());
    EXPECT_TRUE(tabOrder->radioUnspecified()->isChecked()) << "none and C differ";
    started_app::keepGrab(dlg, "page_property_taborder.png");

    const int64_t before = doc->undoList()->count();
    tabOrder->radioRowOrder()->click();
    settle();
    EXPECT_EQ(doc->undoList()->count(), before + 1);
    EXPECT_EQ(tabsOf(pd, 0), "R");
    EXPECT_EQ(tabsOf(pd, 1), "R");
    EXPECT_EQ(tabsOf(pd, 2), "-") << "not selected";

    ASSERT_EQ(doc->undoList()->undo(1), 1);
    settle();
    EXPECT_EQ(tabsOf(pd, 0), "-");
    EXPECT_EQ(tabsOf(pd, 1), "C");
    EXPECT_TRUE(tabOrder->radioUnspecified()->isChecked()) << "the sheet follows the undo";
  });
}

TEST(PagePropertySheet, AGoToChosenThroughTheLinkTargetPanelOpensBothPagesAndIsUndone)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("goto.pdf").toStdString();
    tessarin::test::makePdf(path, 4);
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    const DDDoc pd = doc->getPDDoc();
    YSPropertyDlg* dlg = nullptr;
    YSPageProperty* state = showPropertiesOfFirstTwoPages(doc, &dlg);
    ASSERT_NE(state, nullptr);
    YSPageActionController* actions = state->actionPage();
    showTab(dlg, actions);
    actions->popupTrigger()->setCurrentIndex(0); // page open
    const int gotoRow = int(actions->types().indexOf(QString()));
    ASSERT_GE(gotoRow, 0) << "GoTo is offered";
    actions->popupAction()->setCurrentIndex(gotoRow);

    const int64_t before = doc->undoList()->count();
    actions->btnAdd()->click();
    settle();
    YSActGoToDlg* panel = YSActGoToDlg::shared();
    ASSERT_TRUE(panel->isVisible());
    DVPageViewGoTo(DVDocGetPageView(doc->dvDoc()), 3);
    settle();
    panel->setLinkButton()->click();
    settle();
    EXPECT_FALSE(panel->isVisible());

    EXPECT_EQ(doc->undoList()->count(), before + 1);
    EXPECT_EQ(openGoToPage(pd, 0), 3);
    EXPECT_EQ(openGoToPage(pd, 1), 3);
    EXPECT_EQ(openGoToPage(pd, 2), -1) << "not selected";
    EXPECT_FALSE(actions->openVaries());
    started_app::keepGrab(dlg, "page_property_actions.png");
    // The header's triangle is the application's image, on the unselected
    // row: the platform's own arrow has no blue.
    QTreeView* outline = actions->outlineActions();
    const QModelIndex open = outline->model()->index(0, 0);
    ASSERT_TRUE(outline->isExpanded(open));
    outline->clearSelection();
    settle();
    const QRect row = outline->visualRect(open);
    const QRect branch(0, row.top(), row.left(), row.height());
    EXPECT_GT(bluePixels(outline->viewport()->grab().toImage(), branch), 4);

    ASSERT_EQ(doc->undoList()->undo(1), 1);
    settle();
    EXPECT_EQ(openGoToPage(pd, 0), -1);
    EXPECT_EQ(openGoToPage(pd, 1), -1);
  });
}

// With the sheet open on two pages, a click on another thumbnail shows that
// page's own values at once, and the selection's properties request and the
// panel's activation bring a disabled sheet back for the thumbnail
// selection.
TEST(PagePropertySheet, FollowsAClickOnAnotherThumbnailAndThePropertiesRequest)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    YSDoc* doc = openFixture(delegate, files);
    ASSERT_NE(doc, nullptr);
    YSPropertyDlg* dlg = nullptr;
    YSPageProperty* state = showPropertiesOfFirstTwoPages(doc, &dlg);
    ASSERT_NE(state, nullptr);
    YSPageTabOrderController* tabOrder = state->taborderPage();
    showTab(dlg, tabOrder);
    ASSERT_TRUE(tabOrder->radioUnspecified()->isChecked());

    YSThumbnailView* thumbs = GetThumbnailPanel(doc->dvDoc())->thumbnailView();
    QTest::mouseClick(thumbs, Qt::LeftButton, Qt::NoModifier,
                      thumbs->getPageRect(1).center().toPoint());
    settle();
    ASSERT_EQ(*thumbs->getThumbSelection(), (std::vector<int32_t>{1}));
    EXPECT_TRUE(tabOrder->isEnabled());
    EXPECT_TRUE(tabOrder->radioColOrder()->isChecked()) << "the clicked page's own order";

    DVDocDisableProperty(doc->dvDoc());
    settle();
    ASSERT_FALSE(tabOrder->isEnabled());
    DVDocDoSelectionProperties(doc->dvDoc());
    settle();
    EXPECT_TRUE(tabOrder->isEnabled());
    EXPECT_TRUE(tabOrder->radioColOrder()->isChecked());

    // Leaving the thumbnail panel disables the sheet; coming back to it
    // brings the sheet back for the selection.
    YSActivatePanel(doc->dvDoc(), "Thumbnail", nullptr, false);
    settle();
    EXPECT_FALSE(tabOrder->isEnabled());
    YSActivatePanel(doc->dvDoc(), "Thumbnail", nullptr, true);
    settle();
    EXPECT_TRUE(tabOrder->isEnabled());
  });
}
