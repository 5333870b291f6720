// The page property sheet over the thumbnail selection: the tab order of the
// selected pages written and undone as one step, and the page-open and
// page-close actions of several pages edited at once.
#include "ThumbnailTestSupport.h"
#include "common/ScriptedModalRunner.h"

#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/YSActURLDlg.h"
#include "BuildinAction/YSActionItems.h"
#include "BuildinAction/YSActionOutlineModel.h"
#include "BuildinAction/YuActionTargets.h"
#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/ThumbPageRange.h"
#include "BuildinPanel/Thumbnail/ThumbSelServer.h"
#include "BuildinPanel/Thumbnail/YSPageActionController.h"
#include "BuildinPanel/Thumbnail/YSPageHisData.h"
#include "BuildinPanel/Thumbnail/YSPageProperty.h"
#include "BuildinPanel/Thumbnail/YSPageTabOrderController.h"
#include "Common/LocalizedString.h"
#include "Common/YuPDAction.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "Document/YSDocHosts.h"
#include "History/YSDocUndoList.h"
#include "History/YSUndo.h"
#include "KeyboardNavigation/KeyboardNavigationButton.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"

#include <folvane/folvane.h>

#include <QDialog>
#include <QRadioButton>

#include <QTreeView>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include <string>
#include <vector>

using thumbnail_test::PageTest;

namespace {

// Looks the text up by its key, so expectations follow the string table and do not hold the
// wording themselves.
QString tr(const char* key)
{
  return LocalizedString::Lookup(QLatin1String(key));
}

// Gives "-" when the entry is missing or is not a name, so an absent tab order can be told from a
// real one in a comparison.
std::string tabsOf(DDDoc pd, int32_t page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  const DabObj value = DabDictGet(DDPageGetDabObj(p), DUAtomFromString("Tabs"));
  DDPageRelease(p);
  return DabObjGetType(value) == DAB_T_NAME ? DUAtomGetString(DabNameValue(value)) : "-";
}

// Writes the entry straight into the page dictionary. No undo record is made, so the starting
// state of a test does not count as a step.
void setTabs(DDDoc pd, int32_t page, const char* tabs)
{
  DDPage p = DDDocAcquirePage(pd, page);
  DabDictPut(DDPageGetDabObj(p), DUAtomFromString("Tabs"),
             DabNewName(DDDocGetDabDoc(pd), 0, DUAtomFromString(tabs)));
  DDPageRelease(p);
}

DDAction uriAction(DDDoc pd, const char* uri)
{
  DDAction action = DDActionNew(pd, DUAtomFromString("URI"));
  YuSetURIInfoToAction(action, QString::fromLatin1(uri), pd);
  return action;
}

// Counts the actions chained from the page's open or close action; a page without one gives 0.
int chainLength(DDDoc pd, int32_t page, bool open)
{
  return YuPDActionNum(GetPageAction(pd, page, open ? 1 : 0));
}

class PageProperty : public PageTest {
protected:
  void SetUp() override
  {
    PageTest::SetUp();
    // Keeps the host that was installed before, so TearDown can put it back. The selection calls
    // in these tests need this host in place.
    previousHost_ = DVInstallSelectionDocHost(&YSDocHosts::shared());
    RegisterThumbSelServer();
    // A function-local static is initialised once per process, so InitBuildinAction runs for the
    // first test of this fixture and not again for the later ones.
    static const bool registered = [] {
      InitBuildinAction();
      return true;
    }();
    (void)registered;
  }
  void TearDown() override
  {
    // The base class is torn down while this fixture's selection host is still installed; the
    // earlier host comes back after that.
    PageTest::TearDown();
    DVInstallSelectionDocHost(previousHost_);
  }

  // Makes these pages the thumbnail selection. A controller does not follow by itself in these
  // tests: setAVDoc is called after a selection to load it.
  static void select(YSDoc* doc, std::vector<int32_t> pages)
  {
    DVDocSetSelection(doc->dvDoc(), DUAtomFromString("Thumbnail"),
                      new YSThumbSelectionData(std::move(pages)), 0);
  }

private:
  DVSelectionDocHost* previousHost_ = nullptr;
};

} // namespace

TEST_F(PageProperty, DifferingTabOrdersShowUnspecifiedAndOneChoiceIsOneUndoStep)
{
  YSDoc* doc = openNumbered(4);
  const DDDoc pd = doc->getPDDoc();
  setTabs(pd, 0, "R");
  setTabs(pd, 1, "R");
  setTabs(pd, 2, "C");
  YSPageTabOrderController page;
  // Nothing is selected yet, so the controller has no page to work on and its buttons are
  // disabled.
  page.setAVDoc(doc->dvDoc());
  EXPECT_FALSE(page.radioRowOrder()->isEnabled()) << "no selected page";

  select(doc, {0, 1, 2});
  page.setAVDoc(doc->dvDoc());
  EXPECT_TRUE(page.radioUnspecified()->isChecked());
  // Counts are compared with this value, so the test does not rely on the list being empty.
  const int64_t before = doc->undoList()->count();
  page.radioRowOrder()->click();
  EXPECT_EQ(doc->undoList()->count(), before + 1);
  for (int32_t p : {0, 1, 2})
    EXPECT_EQ(tabsOf(pd, p), "R") << p;
  // Page 3 was not selected and must still have no entry.
  EXPECT_EQ(tabsOf(pd, 3), "-");

  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(tabsOf(pd, 0), "R");
  // Undo gives page 2 its own C back while page 0 keeps R, so the one record holds an old value
  // for each page.
  EXPECT_EQ(tabsOf(pd, 2), "C");
  select(doc, {2});
  page.setAVDoc(doc->dvDoc());
  EXPECT_TRUE(page.radioColOrder()->isChecked());

  // Unspecified removes the entry; pages without one still take part.
  select(doc, {2, 3});
  page.setAVDoc(doc->dvDoc());
  page.radioUnspecified()->click();
  EXPECT_EQ(tabsOf(pd, 2), "-");
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(tabsOf(pd, 2), "C");
}

TEST_F(PageProperty, DifferingOpenChainsShowVariesAndRefuseAdd)
{
  YSDoc* doc = openNumbered(3);
  const DDDoc pd = doc->getPDDoc();
  // Page 0 gets an open action and page 1 has none. That is already enough for the two chains to
  // differ.
  SetPageAction(pd, 0, 1, uriAction(pd, "http://a.org/"));
  select(doc, {0, 1});
  YSPageActionController page;
  page.setAVDoc(doc->dvDoc());
  EXPECT_TRUE(page.openVaries());
  YSActionBaseItem* root = page.model()->root();
  ASSERT_EQ(root->numberOfChildren(), 1) << "only the open header";
  ASSERT_EQ(root->childAtIndex(0)->numberOfChildren(), 1);
  // The header holds a single placeholder in place of real actions, because there is no common
  // chain to list.
  EXPECT_NE(dynamic_cast<YSActionVariesItem*>(root->childAtIndex(0)->childAtIndex(0)), nullptr);

  // Index 0 of the trigger list is page open and index 1 is page close.
  page.popupTrigger()->setCurrentIndex(0);
  page.popupAction()->setCurrentIndex(page.types().indexOf("URI"));
  const int64_t before = doc->undoList()->count();
  page.addClicked();
  // Adding to chains that differ is refused with a note. No dialog is scripted here, and the undo
  // count must stay as it was.
  EXPECT_EQ(notes.notes, QStringList{tr("action_add_forbidden")});
  EXPECT_EQ(doc->undoList()->count(), before);

  // The header alone deletes the chain of every page that has one.
  page.outlineActions()->setCurrentIndex(page.model()->index(0, 0));
  EXPECT_TRUE(page.btnDel()->isEnabled());
  EXPECT_FALSE(page.btnEdit()->isEnabled());
  page.delClicked();
  EXPECT_EQ(chainLength(pd, 0, true), 0);
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(chainLength(pd, 0, true), 1);
}

TEST_F(PageProperty, AURIAddedToTwoPagesIsOneStepThatUndoLeavesNowhere)
{
  YSDoc* doc = openNumbered(3);
  const DDDoc pd = doc->getPDDoc();
  select(doc, {0, 2});
  YSPageActionController page;
  page.setAVDoc(doc->dvDoc());
  EXPECT_EQ(page.model()->rowCount(), 0);
  EXPECT_FALSE(page.btnDel()->isEnabled());
  page.popupTrigger()->setCurrentIndex(1);
  page.popupAction()->setCurrentIndex(page.types().indexOf("URI"));
  tessarin::test::ScriptedModalRunner runner;
  // The step has to be queued before addClicked, because the dialog runs modally inside that call
  // and is filled in and accepted from here.
  runner.steps.push_back({"YSActURLDlg", [](QDialog& d) {
                            auto& dlg = static_cast<YSActURLDlg&>(d);
                            dlg.cbnURL()->setEditText(QStringLiteral("http://c.org/"));
                            dlg.okButtonClicked();
                          }});
  const int64_t before = doc->undoList()->count();
  page.addClicked();
  // Pages 0 and 2 both receive the action, yet the list grows by one, so a single undo below
  // clears both.
  ASSERT_EQ(doc->undoList()->count(), before + 1);
  for (int32_t p : {0, 2})
    EXPECT_EQ(chainLength(pd, p, false), 1) << p;
  EXPECT_EQ(chainLength(pd, 1, false), 0);
  // Loads the pages again after the change. Both now have equal close chains, so nothing varies
  // and the close header is the one row.
  page.setAVDoc(doc->dvDoc());
  EXPECT_FALSE(page.closeVaries());
  EXPECT_EQ(page.model()->rowCount(), 1);

  ASSERT_EQ(doc->undoList()->undo(1), 1);
  for (int32_t p : {0, 2})
    EXPECT_EQ(chainLength(pd, p, false), 0) << p;
}

TEST_F(PageProperty, TheSheetRecordHostsBothPages)
{
  // The record is an opaque pointer to the sheet. The sheet functions take it together with a page
  // index: 0 for the tab order, 1 for the actions.
  void* data = PagePropertyCreate(nullptr);
  auto* sheet = static_cast<YSPageProperty*>(data);
  EXPECT_EQ(PagePropertyGetPageCount(data), 2);
  EXPECT_EQ(PagePropertyGetPageWindow(data, 0), static_cast<QWidget*>(sheet->taborderPage()));
  EXPECT_EQ(PagePropertyGetPageWindow(data, 1), static_cast<QWidget*>(sheet->actionPage()));
  // Enabled first, so that the check below shows the effect of the disabling call and not the
  // state the page happened to start in.
  sheet->actionPage()->setEnabled(true);
  PagePropertyDisablePageWindow(data, 1);
  EXPECT_FALSE(sheet->actionPage()->isEnabled());
  // Destroys the sheet through its record; the sheet pointer must not be used after this.
  PagePropertyDestroy(data);
}

namespace {

// The URIs of a page's close chain, in order.
std::vector<std::string> closeUris(DDDoc pd, int32_t page)
{
  std::vector<DDAction> chain;
  YuPDActionGetArray(GetPageAction(pd, page, 0), chain);
  std::vector<std::string> uris;
  // The address is read without a length and goes directly into a string, so this helper suits
  // only chains whose actions all carry a URI.
  for (DDAction a : chain)
    uris.emplace_back(
        DabStringValue(DabDictGet(DDActionGetDabObj(a), DUAtomFromString("URI")), nullptr));
  return uris;
}

} // namespace

TEST_F(PageProperty, CloseChainsOfSeveralPagesMoveAndGoTogetherAndComeBackOnUndo)
{
  YSDoc* doc = openNumbered(3);
  const DDDoc pd = doc->getPDDoc();
  // The second call adds to the end of the chain the first one began, so both pages hold a.org
  // followed by b.org.
  for (const char* uri : {"http://a.org/", "http://b.org/"})
    AddPageAction(doc->dvDoc(), uriAction(pd, uri), false, {0, 1});
  const std::vector<std::string> ab{"http://a.org/", "http://b.org/"};
  ASSERT_EQ(closeUris(pd, 0), ab);

  // Equal chains show without detail lines; one page's with them.
  YSPageActionController page;
  for (const auto& [pages, details] :
       {std::pair{std::vector<int32_t>{0, 1}, false}, {std::vector<int32_t>{0}, true}}) {
    select(doc, pages);
    page.setAVDoc(doc->dvDoc());
    YSActionBaseItem* header = page.model()->root()->childAtIndex(0);
    ASSERT_EQ(header->numberOfChildren(), 2);
    auto* first = dynamic_cast<YSActionItem*>(header->childAtIndex(0));
    ASSERT_NE(first, nullptr);
    // An item's document is set when a single page is selected and null when the item stands for
    // several pages. The detail lines depend on it.
    EXPECT_EQ(first->doc() != nullptr, details) << pages.size();
  }

  // Up on the first action and Down on the last are off.
  select(doc, {0, 1});
  page.setAVDoc(doc->dvDoc());
  // The first argument is false for the close chain, the second is the position in it. With two
  // actions, position 0 cannot go up and position 1 cannot go down.
  page.selectAction(false, 0);
  EXPECT_FALSE(page.btnUp()->isEnabled());
  EXPECT_TRUE(page.btnDown()->isEnabled());
  page.selectAction(false, 1);
  EXPECT_TRUE(page.btnUp()->isEnabled());
  EXPECT_FALSE(page.btnDown()->isEnabled());
  // True moves the selected action up. Position 1 is selected, so b.org changes places with a.org
  // on both pages, and a single undo reverses the two.
  page.moveAction(true);
  const std::vector<std::string> ba{"http://b.org/", "http://a.org/"};
  EXPECT_EQ(closeUris(pd, 0), ba);
  EXPECT_EQ(closeUris(pd, 1), ba);
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(closeUris(pd, 0), ab);
  EXPECT_EQ(closeUris(pd, 1), ab);

  // The close header over three pages, one without a chain: two items.
  select(doc, {0, 1, 2});
  page.setAVDoc(doc->dvDoc());
  EXPECT_TRUE(page.closeVaries());
  // There are no open actions here, so row 0 is the close header.
  page.outlineActions()->setCurrentIndex(page.model()->index(0, 0));
  page.delClicked();
  // Record 0 is the latest one, here the deletion just made, although older records remain below
  // it.
  auto* undo = dynamic_cast<YSUndo*>(doc->undoList()->getNthUndoRecord(0));
  ASSERT_NE(undo, nullptr);
  // The undo data is an untyped pointer, so it is first cast to the base type; only then can the
  // dynamic cast check which kind of record it is.
  auto* record = dynamic_cast<YSPageHisData_Action*>(static_cast<YSPageHisData*>(undo->undoData()));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->type, kPageHisActionDelete);
  // Three pages were selected, but page 2 had no chain to delete, so it gets no item and stays
  // empty after the undo.
  EXPECT_EQ(record->items.size(), 2u);
  EXPECT_TRUE(closeUris(pd, 0).empty());
  ASSERT_EQ(doc->undoList()->undo(1), 1);
  EXPECT_EQ(closeUris(pd, 0), ab);
  EXPECT_EQ(closeUris(pd, 1), ab);
  EXPECT_TRUE(closeUris(pd, 2).empty());
}
