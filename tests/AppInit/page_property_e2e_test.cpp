// The page property sheet in the started program: "PageProperty" on two
// pages selected in the "Thumbnail" panel shows the tab-order page, a row
// order chosen there is written to both pages as one undo step, and the
// undo brings back the pages' own orders and the sheet's unspecified
// state. A grab of the tab-order page is kept for review.
#include "AppDelegate.h"
#include "BuildinPanel/Thumbnail/ThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSPageProperty.h"
#include "BuildinPanel/Thumbnail/YSPageTabOrderController.h"
#include "BuildinPanel/Thumbnail/YSThumbnailPanel.h"
#include "BuildinPanel/Thumbnail/YSThumbnailView.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "Dialog/YSPropertyDlg.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "PanelOptionsItem.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"

#include <folvane/folvane.h>

#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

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

} // namespace

TEST(PagePropertySheet, TabOrderOfTwoSelectedPagesIsWrittenAndUndone)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("pages.pdf").toStdString();
    writeFixture(path);
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    const DDDoc pd = doc->getPDDoc();
    ASSERT_EQ(tabsOf(pd, 1), "C");
    DVDocShowNavigationPanel(doc->dvDoc(), DUAtomFromString("Thumbnail"), 1);
    settle();
    YSThumbnailPanel* panel = GetThumbnailPanel(doc->dvDoc());
    ASSERT_NE(panel, nullptr);
    YSThumbnailView* thumbs = panel->thumbnailView();
    thumbs->setThumbSelection(std::vector<int32_t>{0, 1});
    settle();
    ASSERT_EQ(*thumbs->getThumbSelection(), (std::vector<int32_t>{0, 1}));

    _t_DVMenuItem properties =
        started_app::panelOptionsItem("Thumbnail", "ThumbnailOptions", "PageProperty");
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(DVMenuItemIsEnabled(properties));
    DVMenuItemExecute(properties);
    settle();

    YSPropertyDlg* dlg = GetPropertyDlg(nullptr, false);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    auto* state = static_cast<YSPageProperty*>(DVDocGetDVProperty(doc->dvDoc(), kPagePropertyType));
    ASSERT_NE(state, nullptr);
    YSPageTabOrderController* tabOrder = state->taborderPage();
    const int tab = dlg->tabView()->indexOf(tabOrder);
    ASSERT_GE(tab, 0);
    dlg->tabView()->setCurrentIndex(tab);
    settle();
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
