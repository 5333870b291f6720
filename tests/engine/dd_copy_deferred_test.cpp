// Private copies deferred: a document opened meanwhile reads its file, and
// ending the deferral copies it only while the file is as it was read.
#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "SaveFixtures.h"

#include <folvane/ddsave.h>
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

// The engine's in-memory copies the process holds.
int heldCopies()
{
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (!error && target.find("memfd:tessarin-document") != std::string::npos)
      ++count;
  }
  return count;
}

std::string pagesOfWidth(const std::string& path, double width, int pages = 3)
{
  PageSpec page;
  page.width = width;
  return makePdf(path, std::vector<PageSpec>(static_cast<size_t>(pages), page));
}

struct Deferred {
  Deferred() { DDSetPrivateCopiesDeferred(true); }
  ~Deferred() { DDSetPrivateCopiesDeferred(false); }
};

TEST(DdCopyDeferred, TheCopyIsMadeAtTheEndOnlyOfAFileStillAsItWasRead)
{
  const std::string dir = makeScratchFolder("dd-copy-deferred");
  const std::string path = dir + "/doc.pdf";
  const std::string theirs = readFileBytes(pagesOfWidth(dir + "/theirs.pdf", 700));
  ASSERT_EQ(theirs.size(), readFileBytes(pagesOfWidth(path, 500)).size());
  struct Case {
    const char* what;
    std::function<void()> meanwhile; // before the deferral ends
    int copies;                      // held once it has ended
  } cases[] = {
      {"unchanged", [] {}, 1},
      // Another program writes a file of the same size into the same file.
      {"rewritten in place", [&] { writeFileBytes(path, theirs); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pagesOfWidth(path, 500);
    DDDoc doc = nullptr;
    {
      Deferred deferred;
      doc = openDoc(path);
      EXPECT_EQ(heldCopies(), 0);
      // No page read yet: what is read next comes from the copy, if any.
      EXPECT_EQ(DDDocGetNumPages(doc), 3);
      c.meanwhile();
    }
    EXPECT_EQ(heldCopies(), c.copies);
    if (c.copies == 1) {
      // Read from the copy: the file rewritten now changes nothing.
      writeFileBytes(path, theirs);
      EXPECT_EQ(pageWidths(doc), std::vector<double>(3, 500));
      EXPECT_EQ(raisedCode([&] { saveDoc(doc, DD_SAVE_FULL, dir + "/kept.pdf"); }), 0);
      EXPECT_EQ(runProgram({"qpdf", "--check", dir + "/kept.pdf"}), 0);
    } else {
      // Read from the file still, whose bytes a save finds rewritten.
      EXPECT_EQ(raisedCode([&] { saveDoc(doc, 0); }), DU_ERR_FILE_REWRITTEN);
    }
    DDDocClose(doc);
    EXPECT_EQ(heldCopies(), 0);
  }
}

TEST(DdCopyDeferred, OpensBeforeAndAfterTheDeferralAndClosedDocumentsAreLeftAlone)
{
  const std::string dir = makeScratchFolder("dd-copy-deferred-around");
  const std::string closed = makePdf(dir + "/closed.pdf", 2);
  const std::string before = makePdf(dir + "/before.pdf", 2);
  DDDoc early = openDoc(before);
  EXPECT_EQ(heldCopies(), 1);
  {
    Deferred deferred;
    DDDocClose(openDoc(closed));
    // Opened again within the deferral: the document it had is shared.
    DDDoc again = openDoc(before);
    EXPECT_EQ(again, early);
    DDDocClose(again);
  }
  EXPECT_EQ(heldCopies(), 1);
  DDDoc late = openDoc(closed);
  EXPECT_EQ(heldCopies(), 2);
  EXPECT_EQ(DDDocGetNumPages(late), 2);
  DDDocClose(late);
  DDDocClose(early);
  EXPECT_EQ(heldCopies(), 0);
}

} // namespace
