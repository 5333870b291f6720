// Page undo records through the document's undo list: rotations, crop
// boxes, tab orders and page actions, their titles, and saves between.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/PageHistory.h"
#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinPanel/Thumbnail/YSPageHisData.h"
#include "Common/LocalizedString.h"
#include "DVAPI/YSDVPrefs.h"
#include "History/DVUndo.h"
#include "History/YSDocUndoList.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using thumbnail_test::PageTest;

namespace {

// Returns the crop box by value, so the rect stays usable after the page is released. It starts
// zeroed, so a call that writes nothing would give an all-zero box rather than stray values.
_t_DUFixedRect cropOf(DDDoc pd, int page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  _t_DUFixedRect r{};
  DDPageGetCropBox(p, &r);
  DDPageRelease(p);
  return r;
}

// Takes left, top, right, bottom in points. PDF's y axis runs upwards, so top is the larger
// number: fixedRect(0, 792, 612, 0) is a whole 612 by 792 page.
_t_DUFixedRect fixedRect(double l, double t, double r, double b)
{
  return {FloatToDUFixed(l), FloatToDUFixed(t), FloatToDUFixed(r), FloatToDUFixed(b)};
}

// Compares the fixed-point values exactly, without a tolerance, so a box that is off by the
// smallest fraction fails the test.
bool sameRect(const _t_DUFixedRect& a, const _t_DUFixedRect& b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The address of a page's open action, or empty.
std::string openActionURI(DDDoc pd, int page)
{
  // The last argument picks the trigger: 1 is the open action, 0 the close action.
  DDAction action = GetPageAction(pd, page, 1);
  if (!DDActionIsValid(action))
    return {};
  int32_t length = 0;
  const char* bytes =
      DabStringValue(DabDictGet(DDActionGetDabObj(action), DUAtomFromString("URI")), &length);
  // The string is built from the reported length and does not depend on a terminating zero.
  return std::string(bytes, static_cast<std::size_t>(length));
}

// Builds a URI action with the address in its dictionary. No page refers to it until it is passed
// to SetPageAction.
DDAction uriAction(DDDoc pd, const char* uri)
{
  DDAction action = DDActionNew(pd, DUAtomFromString("URI"));
  DabDictPut(DDActionGetDabObj(action), DUAtomFromString("URI"),
             DabNewString(DDDocGetDabDoc(pd), false, uri, int32_t(std::strlen(uri))));
  return action;
}

// Fixture that runs its tests with bSaveRevision set to 0. The preference lives in a shared
// object, so the old value is kept and put back, or it would carry over into later tests.
class PageHistory : public PageTest {
protected:
  void SetUp() override
  {
    PageTest::SetUp();
    savedRevision_ = YSDVPrefs::shared().bSaveRevision;
    YSDVPrefs::shared().bSaveRevision = 0;
  }
  void TearDown() override
  {
    YSDVPrefs::shared().bSaveRevision = savedRevision_;
    PageTest::TearDown();
  }

  // Edits page 0's open action to uri as the page actions editor does.
  void editOpenAction(YSDoc* doc, const char* uri)
  {
    DDDoc pd = doc->pdDoc();
    auto* record = new YSPageHisData_Action(kPageHisActionEdit);
    auto item = std::make_unique<YSPageHisDataItem_Action>();
    item->pageNum = 0;
    // The page is changed first, and SetPageAction hands back the action it replaced, which the
    // item keeps for the undo. The new action is not stored in the record here; it can be read
    // from the page.
    item->oldact = SetPageAction(pd, 0, 1, uriAction(pd, uri));
    record->items.push_back(std::move(item));
    ASSERT_TRUE(AddPageHistory(doc->dvDoc(), record));
    // Gives up this function's own reference once the record has been added. The pointer must not
    // be used after this.
    record->release();
  }

  // Page 0's rotation in a fresh engine document of the saved file (a copy,
  // since the engine answers an open file with the open document).
  int16_t savedRotation(const std::string& path, const char* copyName)
  {
    // Calls within one test pass different copy names, so a second copy does not write over the
    // first.
    const std::string copy = folder() + "/" + copyName;
    tessarin::test::writeFileBytes(copy, tessarin::test::readFileBytes(path));
    DDDoc pd = tessarin::test::openDoc(copy);
    const int16_t r = rotation(pd, 0);
    DDDocClose(pd);
    return r;
  }

private:
  uint16_t savedRevision_ = 1;
};

TEST_F(PageHistory, RotationUndoneAndRedone)
{
  std::vector<tessarin::test::PageSpec> pages(4);
  // Page 1 starts at 270 so that a quarter turn has to wrap: 270 + 90 = 360, which must be stored
  // as 0.
  pages[1].rotate = 270;
  YSDoc* doc = openPath(tessarin::test::makePdf(folder() + "/rotate.pdf", pages));
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  // Page 9 is outside the four-page document. It is skipped, while pages 1 and 3 still turn and
  // the call still returns 1.
  const int32_t list[] = {1, 3, 9};
  ASSERT_EQ(RotatePages(doc->dvDoc(), list, 3, 90), 1);
  EXPECT_EQ(rotation(pd, 1), 0);
  EXPECT_EQ(rotation(pd, 3), 90);
  YSDocUndoList* undos = doc->undoList();
  // Two pages were turned by one call, which leaves one record and so one undo step.
  ASSERT_EQ(undos->count(), 1);
  EXPECT_EQ(undos->getUndoTitle(),
            LocalizedString::Lookup(QStringLiteral("thumbnail_undo_rotate")));

  undos->undo();
  // The pages go back to different angles, 270 and 0, so undo has to work page by page.
  EXPECT_EQ(rotation(pd, 1), 270);
  EXPECT_EQ(rotation(pd, 3), 0);
  EXPECT_EQ(undos->getRedoTitle(),
            LocalizedString::Lookup(QStringLiteral("thumbnail_redo_rotate")));
  undos->redo();
  EXPECT_EQ(rotation(pd, 1), 0);
  EXPECT_EQ(rotation(pd, 3), 90);

  // Only pages outside the document: no record, still usable arguments.
  const int32_t outside[] = {-1, 4};
  EXPECT_EQ(RotatePages(doc->dvDoc(), outside, 2, 90), 1);
  EXPECT_EQ(undos->count(), 1);
  // A turn by 0 on existing pages is accepted in the same way and also adds no record. A null list
  // is the case that returns 0.
  EXPECT_EQ(RotatePages(doc->dvDoc(), list, 3, 0), 1);
  EXPECT_EQ(RotatePages(doc->dvDoc(), nullptr, 3, 90), 0);
  EXPECT_EQ(undos->count(), 1);
}

TEST_F(PageHistory, CropByMarginsAsShownAndItsUndo)
{
  std::vector<tessarin::test::PageSpec> pages(2);
  // Page 0 is shown turned by a quarter while its boxes are stored unturned; page 1 keeps the
  // default size and no rotation. The same margins must therefore land on different sides of the
  // two stored boxes.
  pages[0].rotate = 90;
  pages[0].width = 600, pages[0].height = 800;
  YSDoc* doc = openPath(tessarin::test::makePdf(folder() + "/crop.pdf", pages));
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  const _t_DUFixedRect before = cropOf(pd, 0);
  // The order is left, top, right, bottom as the reader sees the page.
  const DUFixed margins[] = {FloatToDUFixed(10), FloatToDUFixed(20), FloatToDUFixed(30),
                             FloatToDUFixed(40)};
  const int32_t list[] = {0, 1};
  ASSERT_EQ(CropPages(doc->dvDoc(), list, 2, false, margins), 1);
  // With a rotation of 90 the shown left is the stored bottom, the shown top the stored left, the
  // shown right the stored top and the shown bottom the stored right. So 10, 20, 30, 40 give
  // bottom 10, left 20, top 800 - 30 = 770 and right 600 - 40 = 560.
  EXPECT_TRUE(sameRect(cropOf(pd, 0), fixedRect(20, 800 - 30, 600 - 40, 10)));
  EXPECT_TRUE(sameRect(cropOf(pd, 1), fixedRect(10, 792 - 20, 612 - 30, 40)));
  ASSERT_EQ(doc->undoList()->count(), 1);
  EXPECT_EQ(doc->undoList()->getUndoTitle(),
            LocalizedString::Lookup(QStringLiteral("thumbnail_undo_crop")));

  // The stored box comes back exactly, even after the media box changed.
  DDPage page = DDDocAcquirePage(pd, 0);
  // Makes the media box larger than the one the crop was worked out from. Margins applied to this
  // box would give a top of 870 and a right of 660, not the 770 and 560 expected after the redo.
  const _t_DUFixedRect media = fixedRect(0, 900, 700, 0);
  DDPageSetBox(page, DUAtomFromString("Media"), &media);
  DDPageRelease(page);
  doc->undoList()->undo();
  // A page without a crop box falls back to its media box, by now 700 by 900, so merely dropping
  // the entry would not bring the old 600 by 800 box back.
  EXPECT_TRUE(sameRect(cropOf(pd, 0), before));
  doc->undoList()->redo();
  EXPECT_TRUE(sameRect(cropOf(pd, 0), fixedRect(20, 800 - 30, 600 - 40, 10)));
}

TEST_F(PageHistory, CropToContentLeavesBlankPagesAlone)
{
  std::vector<tessarin::test::PageSpec> pages(2);
  // Fills a rectangle at (100, 200), 50 wide and 60 high. Its bounds are left 100, bottom 200,
  // right 150 and top 260, which is the crop box expected below.
  pages[0].content = "0 0 1 rg 100 200 50 60 re f";
  pages[1].content = " ";
  YSDoc* doc = openPath(tessarin::test::makePdf(folder() + "/content.pdf", pages));
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  const _t_DUFixedRect blank = cropOf(pd, 1);
  const int32_t list[] = {0, 1};
  ASSERT_EQ(CropPages(doc->dvDoc(), list, 2, true, nullptr), 1);
  EXPECT_TRUE(sameRect(cropOf(pd, 0), fixedRect(100, 260, 150, 200)));
  EXPECT_TRUE(sameRect(cropOf(pd, 1), blank));
  doc->undoList()->undo();
  EXPECT_TRUE(sameRect(cropOf(pd, 0), fixedRect(0, 792, 612, 0)));

  // Only the blank page: nothing to record.
  doc->undoList()->clearUndos();
  const int32_t blankOnly = 1;
  // Finding nothing to crop still counts as success and returns 1. Margin mode without margins,
  // below, returns 0.
  ASSERT_EQ(CropPages(doc->dvDoc(), &blankOnly, 1, true, nullptr), 1);
  EXPECT_EQ(doc->undoList()->count(), 0);
  EXPECT_EQ(CropPages(doc->dvDoc(), &blankOnly, 1, false, nullptr), 0);
}

TEST_F(PageHistory, TabOrderUndoRemovesAnAbsentEntry)
{
  YSDoc* doc = openNumbered(1);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  // Reads the page's Tabs entry, with an empty string for an absent one. The null check comes
  // first because a name can be read only from an entry that exists.
  const auto tabs = [pd]() -> std::string {
    DDPage page = DDDocAcquirePage(pd, 0);
    const DabObj value = DabDictGet(DDPageGetDabObj(page), DUAtomFromString("Tabs"));
    DDPageRelease(page);
    return DabObjGetType(value) == DAB_T_NULL ? std::string()
                                              : DUAtomGetString(DabNameValue(value));
  };
  auto* record = new YSPageHisData_TabOrder;
  // The new value belongs to the record, while the item names the page. The item's old value is
  // left unset, which stands for a page that had no Tabs entry.
  record->newval = QStringLiteral("S");
  auto item = std::make_unique<YSPageHisDataItem_TabOrder>();
  item->pageNum = 0;
  record->items.push_back(std::move(item));
  ASSERT_TRUE(AddPageHistory(doc->dvDoc(), record));
  record->release();
  // The record was added without writing the page, so this first undo meets a page that has no
  // entry yet. The redo writes S, and the second undo then has a real entry to remove.
  doc->undoList()->undo();
  EXPECT_EQ(tabs(), "");
  doc->undoList()->redo();
  EXPECT_EQ(tabs(), "S");
  doc->undoList()->undo();
  EXPECT_EQ(tabs(), "");
}

TEST_F(PageHistory, ActionEditUndoneAndRedoneTwice)
{
  YSDoc* doc = openNumbered(1);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  // SetPageAction returns the action it replaced. The new page had none, so the result is invalid
  // although the call succeeded.
  EXPECT_EQ(DDActionIsValid(SetPageAction(pd, 0, 1, uriAction(pd, "https://a.example/"))), 0);
  editOpenAction(doc, "https://b.example/");
  EXPECT_EQ(doc->undoList()->getUndoTitle(),
            LocalizedString::Lookup(QStringLiteral("thumbnail_undo_action_edit")));
  // The second round shows that an undo and a redo leave the record able to run again, with both
  // actions still at hand.
  for (int round = 0; round < 2; ++round) {
    doc->undoList()->undo();
    EXPECT_EQ(openActionURI(pd, 0), "https://a.example/") << round;
    doc->undoList()->redo();
    EXPECT_EQ(openActionURI(pd, 0), "https://b.example/") << round;
  }
  // The close action was never touched.
  EXPECT_FALSE(DDActionIsValid(GetPageAction(pd, 0, 0)));
}

TEST_F(PageHistory, ActionEditUndoneAfterASave)
{
  const std::string path = numberedFile(1);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  // Set directly, without a record, so the edit further down is the one entry on the undo list.
  SetPageAction(pd, 0, 1, uriAction(pd, "https://a.example/"));
  ASSERT_TRUE(doc->save());
  editOpenAction(doc, "https://b.example/");
  ASSERT_TRUE(doc->save());
  ASSERT_EQ(doc->undoList()->count(), 1);
  doc->undoList()->undo();
  // The document is asked for its engine document again instead of reusing pd, so the check reads
  // whatever it holds after the saves.
  EXPECT_EQ(openActionURI(doc->pdDoc(), 0), "https://a.example/");
  ASSERT_TRUE(doc->save());
  doc->undoList()->redo();
  EXPECT_EQ(openActionURI(doc->pdDoc(), 0), "https://b.example/");
}

TEST_F(PageHistory, RemovingAnAbsentActionChangesNothing)
{
  YSDoc* doc = openNumbered(1);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  // The page stays acquired across the call, so its dictionary can be counted before and after.
  // Clearing an absent action must neither add an entry nor drop one.
  DDPage page = DDDocAcquirePage(pd, 0);
  const int32_t entries = DabDictLength(DDPageGetDabObj(page));
  EXPECT_FALSE(DDActionIsValid(SetPageAction(pd, 0, 1, DDAction{})));
  EXPECT_EQ(DabDictLength(DDPageGetDabObj(page)), entries);
  DDPageRelease(page);
  // Page 7 does not exist. The result is invalid here too, so the return value alone does not tell
  // a missing page from one that had no action.
  EXPECT_FALSE(DDActionIsValid(SetPageAction(pd, 7, 1, uriAction(pd, "https://c.example/"))));
}

TEST_F(PageHistory, UndoneRotationIsWhatASaveKeeps)
{
  std::vector<tessarin::test::PageSpec> pages(2);
  pages[0].rotate = 180;
  const std::string path = tessarin::test::makePdf(folder() + "/saved.pdf", pages);
  YSDoc* doc = openPath(path);
  ASSERT_NE(doc, nullptr);
  const int32_t first = 0;
  ASSERT_EQ(RotatePages(doc->dvDoc(), &first, 1, 90), 1);
  ASSERT_TRUE(doc->save());
  // 180 + 90 = 270 is in the file after the first save. The undo then has to reach the file as
  // well, which the second save and a second copy show.
  EXPECT_EQ(savedRotation(path, "first.pdf"), 270);

  doc->undoList()->undo();
  ASSERT_TRUE(doc->save());
  EXPECT_EQ(savedRotation(path, "second.pdf"), 180);
}

TEST(PageHistoryHandler, FilledOnFirstUse)
{
  const DVUndoHandler handler = GetPageHistoryHandler();
  // Size and type are compared with literal values, so a change to either in the handler has to be
  // made here too.
  EXPECT_EQ(handler->size, 104u);
  EXPECT_STREQ(handler->type, "PageHistory");
  EXPECT_EQ(handler->Undo, &PageHis_Undo);
  EXPECT_EQ(handler->AfterPDDocSave, &PageHis_AfterPDDocSave);
}

} // namespace
