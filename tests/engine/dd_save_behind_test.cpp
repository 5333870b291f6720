// Saving when the file changed behind the document, temporary files left by
// killed saves, a page tree that cannot be walked, and the size of a full
// save.
#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "SaveFixtures.h"

#include <folvane/ddsave.h>
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

using namespace tessarin::test;

namespace {

// Opens the file afresh, so the answer comes from what a save wrote and not from a document still
// in memory.
int16_t firstPageRotation(const std::string& path)
{
  DDDoc doc = openDoc(path);
  DDPage page = DDDocAcquirePage(doc, 0);
  const int16_t rotation = DDPageGetRotate(page);
  DDPageRelease(page);
  DDDocClose(doc);
  return rotation;
}

// The edit the tests look for after saving; it also leaves the document marked as modified.
void turnFirstPage(DDDoc doc)
{
  DDPage page = DDDocAcquirePage(doc, 0);
  DDPageSetRotate(page, 90);
  DDPageRelease(page);
}

} // namespace

TEST(DdSaveBehind, AFileChangedSinceOpeningIsNeverWrittenOverUnasked)
{
  struct Case {
    // unasked is the code expected from a plain save and overwriting the one with
    // DD_SAVE_OVERWRITE_CHANGED; 0 means nothing was raised.
    OtherWrite how;
    // Raised by a save over the file, asked or not.
    DUErrorCode unasked;
    DUErrorCode overwriting;
  };
  const Case cases[] = {
      // The document reads a private copy of what it was read from.
      {OtherWrite::Rewrite, DU_ERR_FILE_CHANGED, 0},
      {OtherWrite::Truncate, DU_ERR_FILE_CHANGED, 0},
      {OtherWrite::ReplaceByRename, DU_ERR_FILE_CHANGED, 0},
      {OtherWrite::Append, DU_ERR_FILE_CHANGED, 0},
  };
  for (const Case& c : cases) {
    for (const uint16_t flags : {uint16_t(DD_SAVE_FULL), uint16_t(0)}) {
      SCOPED_TRACE(std::string(otherWriteName(c.how)) + (flags ? ", full" : ", revision"));
      const std::string dir = makeScratchFolder("dd-behind");
      const std::string path = makePdf(dir + "/doc.pdf", 3);
      DDDoc doc = openDoc(path);
      turnFirstPage(doc);
      // The file has to change after openDoc, or the document would simply have read the new
      // content. The returned bytes are what the file must still hold after a refused save.
      const std::string theirs = writeBehind(path, c.how);

      EXPECT_EQ(raisedCode([&] { saveDoc(doc, flags); }), c.unasked);
      EXPECT_EQ(readFileBytes(path), theirs) << "the other program's file is left alone";
      // A refused save must not clear the flag, since the edit has not been stored anywhere yet.
      EXPECT_TRUE(DDDocGetFlags(doc) & DD_DOC_MODIFIED);
      // A copy elsewhere holds the edits, whatever became of the file.
      const std::string copy = dir + "/copy.pdf";
      // The refusal concerns only the changed file, so another path needs no overwrite flag. With
      // DD_SAVE_COPY the document keeps its own file, which the next save targets again.
      EXPECT_EQ(raisedCode([&] { saveDoc(doc, DD_SAVE_FULL | DD_SAVE_COPY, copy); }), 0);
      EXPECT_EQ(runProgram({"qpdf", "--check", copy}), 0);
      EXPECT_EQ(firstPageRotation(copy), 90);

      EXPECT_EQ(raisedCode([&] { saveDoc(doc, flags | DD_SAVE_OVERWRITE_CHANGED); }),
                c.overwriting);
      if (c.overwriting == 0) {
        EXPECT_EQ(runProgram({"qpdf", "--check", path}), 0);
        EXPECT_EQ(firstPageRotation(path), 90) << "the whole document, nothing of theirs";
        EXPECT_EQ(DDDocGetNumPages(doc), 3);
        EXPECT_EQ(readFileBytes(path).find("another program"), std::string::npos);
        // Written from what it was read from: saving again needs no asking.
        DDDocSetInfo(doc, "Title", "again", 5);
        // No overwrite flag this time: the save just made counts as the known state of the file,
        // so it is not taken for a foreign change.
        EXPECT_EQ(raisedCode([&] { saveDoc(doc, flags); }), 0);
      } else {
        EXPECT_EQ(readFileBytes(path), theirs);
      }
      // Covers the refused save as well as the ones that went through.
      EXPECT_TRUE(tempFilesIn(dir).empty());
      DDDocClose(doc);
    }
  }
}

TEST(DdSaveBehind, OnlyOurStaleTemporaryFilesGoWhenTheFolderIsSavedInto)
{
  const std::string dir = makeScratchFolder("dd-stale");
  const std::string path = makePdf(dir + "/doc.pdf", 1);
  // Only this name should go: the prefix, exactly six letters or digits, and an old date. The
  // others each miss one condition: fresh is new, longer has seven characters, shorter five, other
  // contains a dash, and link and folder are not regular files.
  const std::string stale = ".tessarin-save-Ab3xZ9";
  const std::string fresh = ".tessarin-save-Qw7Er2";
  const std::string longer = ".tessarin-save-Ab3xZ9z";
  const std::string shorter = ".tessarin-save-Ab3xZ";
  const std::string other = ".tessarin-save-Ab-xZ9";
  const std::string link = ".tessarin-save-Lnk001";
  const std::string folder = ".tessarin-save-Dir001";
  for (const std::string& name : {stale, fresh, longer, shorter, other})
    writeFileBytes(dir + "/" + name, "left by a killed save");
  std::filesystem::create_symlink(path, dir + "/" + link);
  std::filesystem::create_directory(dir + "/" + folder);
  const time_t twoDaysAgo = ::time(nullptr) - 2 * 24 * 60 * 60;
  const struct timeval old[2] = {{twoDaysAgo, 0}, {twoDaysAgo, 0}};
  // lutimes dates the link itself, where utimes would follow it and change doc.pdf instead. fresh
  // is left out of the list and so keeps its current time.
  for (const std::string& name : {stale, longer, shorter, other, link, folder})
    ASSERT_EQ(::lutimes((dir + "/" + name).c_str(), old), 0) << name;

  DDDoc doc = openDoc(path);
  DDDocSetInfo(doc, "Title", "x", 1);
  saveDoc(doc, DD_SAVE_FULL);
  DDDocClose(doc);
  EXPECT_FALSE(std::filesystem::exists(dir + "/" + stale));
  // symlink_status looks at the entry itself; a plain exists() would follow the link and report on
  // doc.pdf.
  for (const std::string& name : {fresh, longer, shorter, other, link, folder})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/" + name))) << name;
  EXPECT_EQ(readFileBytes(path).substr(0, 5), "%PDF-") << "a link's target is not touched";
}

TEST(DdSaveBehind, SaveAsOverAFileSucceedsForAPageTreeThatCannotBeWalked)
{
  const std::string dir = makeScratchFolder("dd-loop");
  makeLoopedTreePdf(dir + "/loop.pdf");
  const std::string existing = makePdf(dir + "/existing.pdf", 2);

  DDDoc doc = openDoc(dir + "/loop.pdf");
  DDDocSetInfo(doc, "Title", "kept", 4);
  // Without DD_SAVE_COPY this is a save under a new name, so the document must switch to
  // existing.pdf even though its page tree loops.
  EXPECT_EQ(raisedCode([&] { saveDoc(doc, DD_SAVE_FULL, existing); }), 0)
      << "the file is replaced: that is a save";
  EXPECT_EQ(DDDocGetFlags(doc) & DD_DOC_MODIFIED, 0u);
  EXPECT_EQ(infoTitleOf(existing), "kept");
  // The path is acquired and the display string allocated, so both are given back below; the
  // string may be null and is guarded before it is compared.
  DUPathName own = DUFileAcquirePathName(DDDocGetFile(doc));
  char* shown = DUFileSysDisplayStringFromPath(nullptr, own);
  EXPECT_EQ(std::string(shown ? shown : ""), existing)
      << "the document now belongs to the file it wrote";
  DUfree(shown);
  DUFileSysReleasePath(nullptr, own);
  EXPECT_TRUE(tempFilesIn(dir).empty());
  DDDocClose(doc);
}

TEST(DdSaveBehind, AFullSaveCompressesWhatItWrites)
{
  std::string content;
  // Thousands of nearly identical lines compress very well, which leaves ample room for the limit
  // of a quarter checked at the end.
  for (int i = 0; i < 2000; ++i)
    content += "BT /F1 12 Tf 72 " + std::to_string(i % 700) + " Td (Line " + std::to_string(i) +
               " of a long page) Tj ET\n";
  std::vector<PageSpec> pages(2);
  pages[0].content = pages[1].content = content;
  const std::string path = makePdf(makeScratchFolder("dd-deflate") + "/plain.pdf", pages);
  // Measured before the save, which writes over this same file.
  const size_t plain = readFileBytes(path).size();
  DDDoc doc = openDoc(path);
  turnFirstPage(doc);
  saveDoc(doc, DD_SAVE_FULL);
  DDDocClose(doc);
  EXPECT_LT(readFileBytes(path).size(), plain / 4);
  // Shows that the smaller file still opens and carries the edit, so the size was not won by
  // losing content.
  EXPECT_EQ(firstPageRotation(path), 90);
}
