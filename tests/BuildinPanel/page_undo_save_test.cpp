// Undo and redo of a rotation of many pages after the document was saved,
// as a revision and in full: every page gets back exactly its own rotation.
#include "ThumbnailTestSupport.h"

#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "DVAPI/YSDVPrefs.h"
#include "History/YSDocUndoList.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using thumbnail_test::PageTest;

namespace {

constexpr int kPages = 120;

class PageUndoAfterSave : public PageTest {
protected:
  void SetUp() override
  {
    PageTest::SetUp();
    savedRevision_ = YSDVPrefs::shared().bSaveRevision;
  }
  void TearDown() override
  {
    YSDVPrefs::shared().bSaveRevision = savedRevision_;
    PageTest::TearDown();
  }

  static std::vector<int16_t> rotations(DDDoc pd)
  {
    std::vector<int16_t> all;
    for (int i = 0; i < DDDocGetNumPages(pd); ++i)
      all.push_back(rotation(pd, i));
    return all;
  }

private:
  uint16_t savedRevision_ = 1;
};

TEST_F(PageUndoAfterSave, RestoresEachPagesRotation)
{
  for (const uint16_t revision : {1, 0}) {
    SCOPED_TRACE(revision ? "saved as a revision" : "saved in full");
    YSDVPrefs::shared().bSaveRevision = revision;
    // Every rotation a page can have, in an order no pattern of the page
    // numbers follows.
    std::vector<tessarin::test::PageSpec> pages(kPages);
    for (int i = 0; i < kPages; ++i)
      pages[static_cast<size_t>(i)].rotate = (i * 7 % 4) * 90;
    const std::string name = revision ? "revision.pdf" : "full.pdf";
    YSDoc* doc = openPath(tessarin::test::makePdf(folder() + "/" + name, pages));
    ASSERT_NE(doc, nullptr);
    DDDoc pd = doc->pdDoc();
    const std::vector<int16_t> before = rotations(pd);

    // Every page but the first, listed from the last down.
    std::vector<int32_t> list(kPages - 1);
    std::iota(list.rbegin(), list.rend(), 1);
    ASSERT_EQ(RotatePages(doc->dvDoc(), list.data(), static_cast<int32_t>(list.size()), 270), 1);
    std::vector<int16_t> rotated = before;
    for (size_t i = 1; i < rotated.size(); ++i)
      rotated[i] = static_cast<int16_t>((rotated[i] + 270) % 360);
    ASSERT_EQ(rotations(pd), rotated);

    YSDocUndoList* undos = doc->undoList();
    ASSERT_TRUE(doc->save());
    ASSERT_TRUE(undos->canUndo());
    undos->undo();
    EXPECT_EQ(rotations(pd), before);
    undos->redo();
    EXPECT_EQ(rotations(pd), rotated);

    // A second save between redo and the next undo.
    ASSERT_TRUE(doc->save());
    undos->undo();
    EXPECT_EQ(rotations(pd), before);
    ASSERT_TRUE(doc->save());
    undos->redo();
    EXPECT_EQ(rotations(pd), rotated);
  }
}

} // namespace
