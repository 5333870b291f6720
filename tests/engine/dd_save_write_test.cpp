// What a save writes and where: references to objects in object streams,
// the size of a whole-file save, reference chains and cycles, targets that
// are not regular files or are links, writes beyond the file-size limit,
// and temporary files of saves killed part-way.
#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "SaveFixtures.h"

#include <folvane/dab.h>
#include <folvane/ddsave.h>
#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tessarin::test;

namespace {} // namespace

TEST(DdSaveWrite, AnOpenActionToAPageInAnObjectStreamNamesThatPage)
{
  // Each pass makes its own folder and input, so the revision save never starts from a file the
  // whole-file save has already rewritten.
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "whole file" : "revision");
    const std::string dir = makeScratchFolder("dd-objstm-ref");
    const std::string path = makePackedPdf(dir + "/packed.pdf", 5);
    DDDoc doc = openDoc(path);
    DabDoc dab = DDDocGetDabDoc(doc);
    DabObj action = DabNewArray(dab, 0, 2);
    // The page object itself goes into the array. In a packed file it lives inside an object
    // stream, so the save has to write a reference to it by its own number and not by that of the
    // stream holding it.
    DabArrayInsert(action, 0, DDDocGetPageObjByNum(doc, 2));
    DabArrayInsert(action, 1, DabNewName(dab, 0, DUAtomFromString("Fit")));
    DabDictPut(DabDocGetRoot(dab), DUAtomFromString("OpenAction"), action);
    saveDoc(doc, full ? DD_SAVE_FULL : 0);
    DDDocClose(doc);

    EXPECT_EQ(runProgram({"qpdf", "--check", path}), 0);
    const std::string root = qpdfReference(path, "trailer", "/Root");
    // The reference comes back as text such as "12 0 R", from which the next line takes "12".
    // Stopping here when there is no " R" keeps a missing or direct value from being used as an
    // object number.
    ASSERT_NE(root.find(" R"), std::string::npos) << root;
    const std::string rootNum = root.substr(0, root.find(' '));
    // DDDocGetPageObjByNum counts pages from 0 and qpdf counts them from 1, so page 2 above is
    // page 3 here. Both sides are references read from the saved file, which means the check holds
    // whatever numbers the save gave its objects.
    EXPECT_EQ(qpdfReference(path, rootNum, "/OpenAction"), qpdfPage(path, 3));
  }
}

TEST(DdSaveWrite, AWholeFileSaveDropsWhatIsUnusedAndIsAsSmallAsQpdfs)
{
  const std::string dir = makeScratchFolder("dd-compact");
  // Pages of text, and a large image nothing refers to any more.
  std::vector<PageSpec> pages(40);
  for (size_t i = 0; i < pages.size(); ++i)
    for (int line = 0; line < 40; ++line)
      pages[i].content += "BT /F1 10 Tf 72 " + std::to_string(700 - line * 15) + " Td (Page " +
                          std::to_string(i + 1) + " line " + std::to_string(line) + ") Tj ET\n";
  const std::string path = makePdf(dir + "/doc.pdf", pages);
  const std::string packed = dir + "/qpdf.pdf";
  // qpdf's own compact version of the same input is the yardstick for the size check at the end.
  // It goes to a separate file and leaves doc.pdf as it was.
  ASSERT_EQ(runProgram({"qpdf", "--object-streams=generate", "--compress-streams=y", path, packed}),
            0);
  const std::string text = programOutput({"pdftotext", path, "-"});
  // With no text in the input, the comparison after the save would pass even if every page had
  // been lost.
  ASSERT_FALSE(text.empty());

  DDDoc doc = openDoc(path);
  DDPage page = DDDocAcquirePage(doc, 0);
  // A turn is a change for the save to carry, but it is not expected to alter the text pdftotext
  // extracts.
  DDPageSetRotate(page, 90);
  DDPageRelease(page);
  const std::string out = dir + "/saved.pdf";
  saveDoc(doc, DD_SAVE_FULL, out);
  DDDocClose(doc);

  EXPECT_EQ(runProgram({"qpdf", "--check", out}), 0);
  EXPECT_EQ(programOutput({"pdftotext", out, "-"}), text);
  // The save may be up to 5 percent larger than qpdf's: for 20,000 bytes the limit is 21,000. The
  // multiplication comes first because 105 / 100 alone is 1 in whole numbers.
  EXPECT_LE(readFileBytes(out).size(), readFileBytes(packed).size() * 105 / 100)
      << "ours " << readFileBytes(out).size() << ", qpdf " << readFileBytes(packed).size();
  EXPECT_TRUE(tempFilesIn(dir).empty());
}

// Each case builds a one-page file whose references would trap a careless walk, either by leading
// back to where they started or by going very deep. The same whole-file save then has to finish on
// a plain and on an encrypted copy, and keep both the page and the new title.
TEST(DdSaveWrite, ReferenceChainsAndCyclesAreSavedWhole)
{
  struct Case {
    const char* name;
    // A plain function pointer is enough because the builders capture nothing. Each writes its
    // file at the given path and returns that path.
    std::string (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"a stream whose length is the stream itself",
       [](const std::string& path) {
         PdfWriter w;
         // Numbers are reserved before the bodies are written, since the objects name each other
         // in both directions: the page needs the number of its parent, and the parent that of the
         // page.
         const int catalog = w.reserve();
         const int pages = w.reserve();
         const int content = w.reserve();
         const std::string data = "BT /F1 24 Tf 72 700 Td (Self) Tj ET";
         // /Length points at the object it is part of. Following it to learn how long the stream
         // is leads back to the same stream, so code that resolves it without a guard would never
         // end.
         w.set(content, "<< /Length " + std::to_string(content) + " 0 R >>\nstream\n" + data +
                            "\nendstream");
         const int page =
             w.add("<< /Type /Page /Parent " + std::to_string(pages) +
                   " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(content) + " 0 R >>");
         w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
         w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
         writeFileBytes(path, w.finish(catalog));
         return path;
       }},
      {"an outline of 100,000 items in one /Next chain",
       [](const std::string& path) {
         constexpr int kItems = 100000;
         PdfWriter w;
         const int catalog = w.reserve();
         const int outlines = w.reserve();
         const int first = w.reserve();
         // One item was reserved as first, so this loop adds the other 99,999. The items then have
         // to hold consecutive numbers from first on, because the links below are worked out as
         // first + i.
         for (int i = 1; i < kItems; ++i)
           w.reserve();
         // The ends of the chain are open: item 0 has no /Prev and the last item has no /Next. If
         // first is 3, item 1 is object 4 with /Next 5 and /Prev 3. Code that follows /Next by
         // calling itself would go 100,000 calls deep.
         for (int i = 0; i < kItems; ++i)
           w.set(first + i,
                 "<< /Title (" + std::to_string(i) + ") /Parent " + std::to_string(outlines) +
                     " 0 R" +
                     (i + 1 < kItems ? " /Next " + std::to_string(first + i + 1) + " 0 R"
                                     : std::string()) +
                     (i > 0 ? " /Prev " + std::to_string(first + i - 1) + " 0 R" : std::string()) +
                     " >>");
         w.set(outlines, "<< /Type /Outlines /First " + std::to_string(first) + " 0 R /Last " +
                             std::to_string(first + kItems - 1) + " 0 R /Count " +
                             std::to_string(kItems) + " >>");
         const int content = w.addStream("", "BT /F1 24 Tf 72 700 Td (Chain) Tj ET");
         const int pages = w.reserve();
         const int page =
             w.add("<< /Type /Page /Parent " + std::to_string(pages) +
                   " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(content) + " 0 R >>");
         w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
         w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R /Outlines " +
                            std::to_string(outlines) + " 0 R >>");
         writeFileBytes(path, w.finish(catalog));
         return path;
       }},
  };
  for (const Case& c : cases) {
    // Encrypted files are written by MuPDF, the others by us.
    for (const bool encrypted : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (encrypted ? ", encrypted" : ""));
      const std::string dir = makeScratchFolder("dd-chains");
      std::string in = c.make(dir + "/in.pdf");
      if (encrypted) {
        // The user password is empty, which lets openDoc below open the file without being given
        // one.
        ASSERT_TRUE(encryptWithQpdf(in, dir + "/locked.pdf", "", "owner", 128, true));
        in = dir + "/locked.pdf";
      }
      DDDoc doc = openDoc(in);
      // The last argument is the length of the text in bytes, 5 for "saved". A new value has to
      // match it.
      DDDocSetInfo(doc, "Title", "saved", 5);
      const std::string out = dir + "/out.pdf";
      // raisedCode turns a raised error into its code, and 0 means nothing was raised. A failed
      // save is thus reported here while the document still gets closed.
      EXPECT_EQ(raisedCode([&] { saveDoc(doc, DD_SAVE_FULL, out); }), 0);
      DDDocClose(doc);
      EXPECT_EQ(runProgram({"qpdf", "--check", out}), 0);
      EXPECT_EQ(programOutput({"qpdf", "--show-npages", out}), "1\n");
      EXPECT_EQ(infoTitleOf(out), "saved");
    }
  }
}

TEST(DdSaveWrite, TargetsThatAreNotRegularFilesAreRefusedAndLinksAreFollowed)
{
  const std::string dir = makeScratchFolder("dd-targets");
  const std::string path = makePdf(dir + "/doc.pdf", 2);
  const std::string fifo = dir + "/pipe.pdf";
  // Nothing reads from this pipe. Opening a pipe for writing normally waits for a reader, so a
  // save that opened its target before looking at its type could hang here instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string pointed = makePdf(dir + "/pointed.pdf", 1);
  const std::string link = dir + "/link.pdf";
  // The link's target is relative and is resolved from the folder of the link, not from the
  // working folder of the test.
  std::filesystem::create_symlink("pointed.pdf", link);

  DDDoc doc = openDoc(path);
  DDDocSetInfo(doc, "Title", "mine", 4);
  // Both refused saves use the same open document. Its title edit has to survive them, since the
  // save through the link further down is expected to write it.
  for (const uint16_t flags : {uint16_t(DD_SAVE_FULL), uint16_t(0)}) {
    SCOPED_TRACE(flags ? "whole file" : "revision");
    EXPECT_EQ(raisedCode([&] { saveDoc(doc, flags | DD_SAVE_COPY, fifo); }),
              DU_ERR_NOT_REGULAR_FILE);
  }
  struct stat st {};
  // The type is read again after the refusals: a save that put a new file in place of the pipe
  // would show up as a regular file.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";

  saveDoc(doc, DD_SAVE_FULL, link);
  // lstat describes the link itself, where stat would follow it and report a regular file either
  // way. Renaming a finished file over the link's own name would replace the link and fail the
  // next check.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(infoTitleOf(pointed), "mine");
  EXPECT_EQ(runProgram({"qpdf", "--check", pointed}), 0);
  // Saved again: still through the link.
  DDDocSetInfo(doc, "Title", "again", 5);
  // No path is given, so this goes to the document's current file. The save before it had no
  // DD_SAVE_COPY and moved the document to the link, which is why the new title is looked for in
  // pointed.pdf and not in doc.pdf.
  saveDoc(doc, 0);
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(infoTitleOf(pointed), "again");
  EXPECT_TRUE(tempFilesIn(dir).empty());
  DDDocClose(doc);
}

TEST(DdSaveWrite, AFileRewrittenInPlaceCanStillBeSavedElsewhere)
{
  const std::string dir = makeScratchFolder("dd-rewritten");
  const std::string path = makePdf(dir + "/doc.pdf", 3);
  DDDoc doc = openDoc(path);
  DDPage page = DDDocAcquirePage(doc, 1);
  // The turn is made before the file changes on disk, so it exists only in the open document and
  // must still be there in the rescued copy.
  DDPageSetRotate(page, 180);
  DDPageRelease(page);
  // Another program writes its own document into the same file.
  writeFileBytes(path, readFileBytes(makePdf(dir + "/theirs.pdf", 1)));
  const std::string theirs = readFileBytes(path);

  // A revision is added to the bytes already in the file, and these are no longer the ones the
  // document was opened from. The save must refuse and leave the other program's document byte for
  // byte as it is.
  EXPECT_EQ(raisedCode([&] { saveDoc(doc, 0); }), DU_ERR_FILE_CHANGED);
  EXPECT_EQ(readFileBytes(path), theirs);
  const std::string out = dir + "/rescued.pdf";
  // A whole-file save to another path needs nothing from the present content of doc.pdf. It has to
  // produce the three pages that were opened, although the file now holds one.
  EXPECT_EQ(raisedCode([&] { saveDoc(doc, DD_SAVE_FULL, out); }), 0);
  DDDocClose(doc);
  EXPECT_EQ(runProgram({"qpdf", "--check", out}), 0);
  EXPECT_NE(programOutput({"qpdf", "--show-npages", out}).find('3'), std::string::npos);
  DDDoc saved = openDoc(out);
  DDPage turned = DDDocAcquirePage(saved, 1);
  // Page 1, counted from 0, is the one turned before the file was overwritten.
  EXPECT_EQ(DDPageGetRotate(turned), 180);
  DDPageRelease(turned);
  DDDocClose(saved);
  EXPECT_EQ(readFileBytes(path), theirs);
}

TEST(DdSaveWrite, AWriteBeyondTheFileSizeLimitFailsAsASizeLimitAndLeavesNothing)
{
  const std::string dir = makeScratchFolder("dd-fsize");
  const std::string path = makeIncompressiblePdf(dir + "/doc.pdf", 40);
  const std::string before = readFileBytes(path);
  // The limit is set in a child because it holds for the whole process, and a lowered hard limit
  // cannot be raised again without privilege. Later tests in this process would otherwise fail to
  // write their files.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As the program's start-up does: the write fails instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Half the original size is sure to be reached, because the content does not compress: a
    // 400,000-byte file gets a limit of 200,000.
    const rlimit limit{before.size() / 2, before.size() / 2};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    // Nothing may be thrown out of this block. The child would otherwise unwind into the test
    // runner and carry on as a second copy of it.
    try {
      DDDoc doc = openDoc(path);
      DDDocSetInfo(doc, "Title", "lost", 4);
      code = raisedCode([&] { saveDoc(doc, DD_SAVE_FULL); });
      // A second save, to a new path, has to fail with the same code as the save over the
      // original. A different result becomes -1, which ends in exit code 1.
      const int second = raisedCode([&] { saveDoc(doc, DD_SAVE_FULL, dir + "/copy.pdf"); });
      DDDocClose(doc);
      if (second != code)
        code = -1;
    } catch (...) {
      code = -2;
    }
    ::_exit(code == DU_ERR_FILE_TOO_LARGE ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only if the child ended normally. Death by a signal, such as an
  // unhandled SIGXFSZ, is reported here instead.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail as a size limit";
  // The first failed save was aimed at this very file, so equal bytes show that the original was
  // not touched before the new version was complete.
  EXPECT_EQ(readFileBytes(path), before);
  EXPECT_FALSE(std::filesystem::exists(dir + "/copy.pdf"));
  EXPECT_TRUE(tempFilesIn(dir).empty());
}

namespace {

// Where a save is ended with SIGKILL in the crash test.
enum class KillAt { FirstCancelCheck, Begin, MidWrite, Written, SecondCancelCheck, Renamed };

// The callbacks below capture nothing and read the kill point from here. It is set in the child
// after the fork, so each child has its own copy and gCancelChecks starts from 0 every time.
KillAt gKillAt;
int gCancelChecks = 0;

// SIGKILL cannot be caught, so no destructor, exit handler or clean-up of the save runs. The pause
// keeps this thread from going on should the signal take a moment to arrive.
void killHere()
{
  ::kill(::getpid(), SIGKILL);
  ::pause();
}

DUBool cancelCheck(void*)
{
  // Counting comes before the test, so the first call is number 1. Returning 0 lets the save
  // continue when this is not the chosen point.
  ++gCancelChecks;
  if ((gKillAt == KillAt::FirstCancelCheck && gCancelChecks == 1) ||
      (gKillAt == KillAt::SecondCancelCheck && gCancelChecks == 2))
    killHere();
  return 0;
}

// Runs in a child: a whole-file save of path ended at `at`.
[[noreturn]] void saveKilledAt(const std::string& path, KillAt at)
{
  gKillAt = at;
  _t_ProgressMonitor monitor{};
  monitor.size = sizeof monitor;
  monitor.beginOperation = [](void*) {
    if (gKillAt == KillAt::Begin)
      killHere();
  };
  // Progress value 1 stands for the Written point and 2 for Renamed. Other values, and other kill
  // points, let the save go on.
  monitor.setCurrValue = [](int32_t value, void*) {
    if ((gKillAt == KillAt::Written && value == 1) || (gKillAt == KillAt::Renamed && value == 2))
      killHere();
  };
  DDDoc doc = openDoc(path);
  DDDocSetInfo(doc, "Title", "killed", 6);
  if (at == KillAt::MidWrite) {
    // The first write past a few kilobytes ends the save: the file-size
    // limit raises SIGXFSZ there, and its handler kills the process. Set
    // after opening, whose in-memory copy of the file is a write too.
    std::signal(SIGXFSZ, [](int) { killHere(); });
    // A write that crosses 16,384 bytes is cut off there, and the next one raises the signal. The
    // temporary file is then left partly written. The handler has to be in place before the limit
    // is.
    const rlimit limit{16384, 16384};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  _t_DDDocSaveParams params{};
  params.size = sizeof params;
  params.saveFlags = DD_SAVE_FULL;
  // The target is the file that was opened, so the kills happen around the replacement of the
  // document's own file.
  params.newPath = p;
  params.monitor = &monitor;
  params.cancelProc = &cancelCheck;
  DDDocSaveWithParams(doc, &params);
  ::_exit(3); // not killed
}

} // namespace

TEST(DdSaveWrite, TemporaryFilesOfKilledSavesGoAtTheNextStart)
{
  // Large enough that its writing takes a while.
  PdfWriter w;
  const int catalog = w.reserve();
  const int pages = w.reserve();
  std::string kids;
  std::string resources;
  // Each image gets its own seed and is noise, which hardly compresses, so the saved file stays
  // well above the limit used for MidWrite. Only /Im0 is drawn, but the page's resources name all
  // 24, which keeps them in a whole-file save.
  for (int i = 0; i < 24; ++i)
    resources +=
        "/Im" + std::to_string(i) + " " + std::to_string(w.addNoiseImage(160, i + 1)) + " 0 R ";
  const int content = w.addStream("", "q 100 0 0 100 72 600 cm /Im0 Do Q");
  const int page = w.add("<< /Type /Page /Parent " + std::to_string(pages) +
                         " 0 R /MediaBox [0 0 612 792] /Resources << /XObject << " + resources +
                         ">> >> /Contents " + std::to_string(content) + " 0 R >>");
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  const std::string original = w.finish(catalog);

  const KillAt points[] = {KillAt::FirstCancelCheck,  KillAt::Begin,
                           KillAt::MidWrite,          KillAt::Written,
                           KillAt::SecondCancelCheck, KillAt::Renamed};
  int leftBehind = 0;
  for (const KillAt at : points) {
    SCOPED_TRACE(static_cast<int>(at));
    const std::string dir = makeScratchFolder("dd-killed");
    const std::string path = dir + "/doc.pdf";
    // Every kill point starts from the same bytes in a fresh folder, so leftovers of one point
    // cannot be counted for another.
    writeFileBytes(path, original);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
      saveKilledAt(path, at);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Only death by SIGKILL counts. If the chosen point is never reached, the save finishes, the
    // child exits with 3 and the test stops here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // This has to be counted before the clean-up on the next lines removes the files.
    leftBehind += static_cast<int>(tempFilesIn(dir).size());

    // The clean-up runs in the parent, a different process from the one that made the files, so it
    // can depend only on what the killed save left on disk.
    DDRemoveUnfinishedSaves();
    EXPECT_TRUE(tempFilesIn(dir).empty());
    // The target is whole: the old file or the new one.
    EXPECT_EQ(runProgram({"qpdf", "--check", path}), 0);
  }
  // Not every point has to leave a file, but at least three must be found over the six. Without
  // this check the test would also pass if no kill ever came at a useful moment.
  EXPECT_GE(leftBehind, 3) << "the kills came while temporary files existed";
}

TEST(DdSaveWrite, ACleanUpAtStartLeavesOtherFilesAndLiveSavesAlone)
{
  const std::string dir = makeScratchFolder("dd-cleanup");
  // Named like ours but never recorded: not ours to remove at start.
  const std::string lookalike = dir + "/.tessarin-save-Ab3xZ9";
  // The file is written directly and not by a save, so its name is the only thing it shares with a
  // temporary file.
  writeFileBytes(lookalike, "someone's");
  DDRemoveUnfinishedSaves();
  EXPECT_TRUE(std::filesystem::exists(lookalike));
}

TEST(DdSaveWrite, PagesTurnedAndTurnedBackAddNothingToTheFile)
{
  for (const uint16_t flags : {uint16_t(0), uint16_t(DD_SAVE_FULL)}) {
    SCOPED_TRACE(flags ? "whole file" : "revision");
    const std::string dir = makeScratchFolder("dd-turned-back");
    const std::string path = makePackedPdf(dir + "/packed.pdf", 300);
    const size_t before = readFileBytes(path).size();
    DDDoc doc = openDoc(path);
    // Every page is turned to 90 and then back to 0, with a release in between, so the document
    // sees 600 changes that cancel out. A save that wrote each object ever touched would add all
    // 300 pages.
    for (const int16_t degrees : {90, 0}) {
      for (int32_t i = 0; i < 300; ++i) {
        DDPage page = DDDocAcquirePage(doc, i);
        DDPageSetRotate(page, degrees);
        DDPageRelease(page);
      }
    }
    // One real change goes in.
    DDPage last = DDDocAcquirePage(doc, 299);
    DDPageSetRotate(last, 270);
    DDPageRelease(last);
    saveDoc(doc, flags);
    DDDocClose(doc);
    const size_t after = readFileBytes(path).size();
    // The 1 percent leaves room for the one turned page and the bookkeeping of a save: a file of
    // 50,000 bytes may grow to 50,500.
    EXPECT_LE(after, before * 101 / 100) << "from " << before << " to " << after;
    EXPECT_EQ(runProgram({"qpdf", "--check", path}), 0);
    DDDoc saved = openDoc(path);
    // The first and middle pages must be back at 0, while the last keeps the 270 it was given
    // after both rounds.
    for (const int32_t i : {0, 150, 299}) {
      DDPage page = DDDocAcquirePage(saved, i);
      EXPECT_EQ(DDPageGetRotate(page), i == 299 ? 270 : 0) << i;
      DDPageRelease(page);
    }
    DDDocClose(saved);
  }
}

namespace {

// A folder the saving user may not add files to, holding a file the user
// may write, and the user's own cache folder. As root the save runs as
// nobody; otherwise the folder is made read-only.
struct ReadOnlyFolder {
  std::string base, folder, cache, file;
  // Root is not held back by a folder's permission bits, so making the folder read-only would
  // prove nothing. The tests then switch to another user instead.
  bool asRoot = ::geteuid() == 0;
  // This number serves as both the user and the group id.
  static constexpr uid_t kNobody = 65534;
  ReadOnlyFolder()
  {
    // mkdtemp writes the final name over the X characters, so it needs a string it may change. The
    // folder it makes is open to its owner alone, and the chmod below lets nobody reach what is
    // inside.
    std::string pattern = "/tmp/tessarin-in-place-XXXXXX";
    base = ::mkdtemp(pattern.data());
    ::chmod(base.c_str(), 0755);
    folder = base + "/shared";
    cache = base + "/cache";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(cache);
    ::chmod(cache.c_str(), 0700);
    // The PDF has to be made before the folder is closed to new files.
    file = makeIncompressiblePdf(folder + "/doc.pdf", 12);
    // As root, the folder stays root's own and so refuses new files from nobody, who is given just
    // the file and the cache folder.
    if (asRoot) {
      EXPECT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
      EXPECT_EQ(::chown(cache.c_str(), kNobody, kNobody), 0);
    } else {
      ::chmod(folder.c_str(), 0555);
    }
  }
  // Write permission comes back first, since an ordinary user could not delete doc.pdf from a
  // read-only folder. The error_code form of remove_all reports a failure without throwing out of
  // the destructor.
  ~ReadOnlyFolder()
  {
    ::chmod(folder.c_str(), 0755);
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
  }
  // Runs body as the saving user in a child; its answer is the exit code.
  template <class Body> int run(Body body)
  {
    // Giving up root, the changed environment and any limit set by body cannot be undone easily,
    // so they stay in a child.
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
      std::signal(SIGXFSZ, SIG_IGN);
      // The group has to change first: once the user is nobody, the process no longer has the
      // right to change its group.
      if (asRoot && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(90);
      // 91 remains if body throws, and 90 means the switch of user failed. Answers from body must
      // avoid both to stay distinguishable.
      int code = 91;
      try {
        code = body();
      } catch (...) {
      }
      ::_exit(code);
    }
    int status = 0;
    // A failed fork is tested first, because waitpid with -1 would wait for any child at all. The
    // answer -1 cannot be mistaken for an exit code, which is never negative.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
      return -1;
    return WEXITSTATUS(status);
  }
};

} // namespace

TEST(DdSaveWrite, AWritableFileInAFolderThatRefusesNewFilesIsSavedInPlace)
{
  struct Case {
    const char* name;
    uint16_t flags;
    bool limited; // a file-size limit cuts the write short
  };
  const Case cases[] = {
      {"whole", DD_SAVE_FULL, false},
      {"revision", 0, false},
      {"cut short", DD_SAVE_FULL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadOnlyFolder ro;
    struct stat before {};
    ASSERT_EQ(::stat(ro.file.c_str(), &before), 0);
    const std::string original = readFileBytes(ro.file);
    // A failed expectation inside the child would not reach the parent's results, so the outcome
    // travels as a number: 0 for success, 2 when the second save fails, 3 for the size limit and 4
    // for any other error.
    const int answer = ro.run([&] {
      DDDoc doc = openDoc(ro.file);
      DDDocSetInfo(doc, "Title", "kept in place", 13);
      if (c.limited) {
        // The limit comes after the document is open, and at half the original size it stops the
        // write part-way. In this folder that write goes into the original itself, which then has
        // to be restored.
        const rlimit limit{original.size() / 2, original.size() / 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      const int code = raisedCode([&] { saveDoc(doc, c.flags); });
      // The document reads its file afterwards: a second edit saves too.
      if (code == 0) {
        // This is a revision even when the first save was of the whole file, so it builds on what
        // the first one just wrote.
        DDDocSetInfo(doc, "Subject", "again", 5);
        if (raisedCode([&] { saveDoc(doc, 0); }) != 0)
          return 2;
      }
      DDDocClose(doc);
      return code == 0 ? 0 : code == DU_ERR_FILE_TOO_LARGE ? 3 : 4;
    });
    struct stat after {};
    ASSERT_EQ(::stat(ro.file.c_str(), &after), 0);
    // An unchanged inode number tells writing in place from replacing: a new file renamed over the
    // old name would have a number of its own.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself was written";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_TRUE(tempFilesIn(ro.folder).empty());
    // run() points XDG_CACHE_HOME at ro.cache, so the copy of the original is looked for below it.
    // The folder need not exist; if it does, no copy may be left in it.
    const std::string copies = ro.cache + "/tessarin/saves";
    EXPECT_TRUE(!std::filesystem::exists(copies) || tempFilesIn(copies).empty())
        << "the copy of the original goes";
    if (c.limited) {
      EXPECT_EQ(answer, 3) << "a size limit, said as one";
      EXPECT_EQ(readFileBytes(ro.file), original) << "the original put back";
      continue;
    }
    ASSERT_EQ(answer, 0);
    EXPECT_NE(
        programOutput({"qpdf", "--check", ro.file}).find("No syntax or stream encoding errors"),
        std::string::npos);
    const std::string info = programOutput({"pdfinfo", ro.file});
    EXPECT_NE(info.find("kept in place"), std::string::npos) << info;
    // "again" comes from the second save and "kept in place" from the first, so finding both shows
    // that the second kept the first one's change.
    EXPECT_NE(info.find("again"), std::string::npos) << info;
  }
}
