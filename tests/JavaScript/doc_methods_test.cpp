// The "Doc" methods over pages in a real frame: their argument reading,
// privilege and permission checks, page organisation, page properties, the
// words of a page, and the methods that only check.
#include "BuildinPanel/Thumbnail/PageHistory.h"
#include "BuildinPanel/Thumbnail/ThumbPageOper.h"
#include "BuildinSelection/BuildinSelection.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSDoc.h"
#include "Document/YSDocHosts.h"
#include "Fixtures.h"
#include "History/YSDocUndoList.h"
#include "JavaScript/JSDocChecks.h"
#include "JavaScript/JSDocMethod.h"
#include "JavaScript/JSDocWindow.h"
#include "ScriptAppFixture.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/diagnostics.h>
#include <folvane/du.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tessarin::test::PageSpec;

// In 16.16 fixed point the whole part has 16 signed bits: 0x7fff becomes 0x7fff0000, while 0x8000
// no longer fits and gives the largest value, 0x7fffffff. At the lower end -0x8000 is 0x80000000.
// The cases compare bit patterns, hence the unsigned casts.
TEST(DocMethodFixed, IntegersSaturateAtTheFixedRange)
{
  const struct {
    int32_t x;
    uint32_t fixed;
  } cases[] = {{-0x8000, 0x80000000u}, {-0x7fff, 0x80010000u}, {0x8000, 0x7fffffffu},
               {0x7fff, 0x7fff0000u},  {5, 0x50000u},          {0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(uint32_t(JSDocMethod::IntToFixed(c.x)), c.fixed) << c.x;
  // Going back rounds to the nearest integer: 0x18000 is 1.5 and gives 2, 0x17fff lies just below
  // and gives 1.
  EXPECT_EQ(JSDocMethod::FixedToInt(0x18000), 2);
  EXPECT_EQ(JSDocMethod::FixedToInt(0x17fff), 1);
  EXPECT_EQ(JSDocMethod::FixedToInt(-0x10000), -1);
}

// Most tests here give the pages different widths, so that the list from widths() tells which page
// stands where after a script has moved, added or removed some.
class DocMethods : public ScriptAppFixture {
protected:
  void TearDown() override
  {
    // The changes are the test's own: nothing asks to save them.
    YSDocumentController& docs = YSDocumentController::shared();
    for (int64_t i = 0; i < docs.numDocs(); ++i)
      DDDocClearFlags(docs.document(i)->pdDoc(), DD_DOC_MODIFIED);
    ScriptAppFixture::TearDown();
  }

  // Pages of the given widths (height 500), optional further entries each.
  YSDoc* open(const char* name, const std::vector<PageSpec>& pages)
  {
    tessarin::test::makePdf(dir.filePath(name).toStdString(), pages);
    return openFile(QString::fromUtf8(name));
  }
  // The width serves as the page's identity; equal widths make two pages indistinguishable to
  // widths().
  YSDoc* openWidths(const char* name, const std::vector<double>& widths)
  {
    std::vector<PageSpec> pages;
    for (double w : widths)
      pages.push_back({w, 500, 0, {}, {}});
    return open(name, pages);
  }

  // Page widths in order, as whole points.
  static std::vector<int> widths(DDDoc doc)
  {
    std::vector<int> out;
    for (int32_t i = 0; i < DDDocGetNumPages(doc); ++i) {
      DDPage page = DDDocAcquirePage(doc, i);
      _t_DUFixedRect box{};
      DDPageGetMediaBox(page, &box);
      // Adding 0.5 before the cast rounds to the nearest point, so a width of 299.9 reads as 300.
      // Without it the cast would cut it to 299.
      out.push_back(int(DUFixedToFloat(box.right - box.left) + 0.5));
      DDPageRelease(page);
    }
    return out;
  }
  // The dictionary belongs to the document and not to the page handle, so it is still used after
  // the release, as long as the document stays open.
  static DabObj pageDict(DDDoc doc, int32_t index)
  {
    DDPage page = DDDocAcquirePage(doc, index);
    const DabObj dict = DDPageGetDabObj(page);
    DDPageRelease(page);
    return dict;
  }
};

// A quiet failure leaves the call's value undefined and raises nothing;
// the cases check what it left unchanged.
constexpr const char* kFailed = "undefined";

TEST_F(DocMethods, ArgumentsAreCountedByNameAndChecksComeFirst)
{
  YSDoc* doc = openWidths("conv.pdf", {100, 200, 300, 400});
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  // No known name: count 0, so the new page takes every default.
  EXPECT_EQ(console(pd, "this.newPage({x: 1}); this.numPages"), "5");
  // 595 is the width a new page gets when the script names none.
  EXPECT_EQ(widths(pd).back(), 595);
  // One name present counts as one argument: nEnd is taken as the start's
  // slot and holds the empty value, read as page 0.
  EXPECT_EQ(run(pd, "this.deletePages({nEnd: 2}); this.numPages"), "4");
  // Page 0, of width 100, is gone, and page 2, of width 300, which the script seemed to name, is
  // still there.
  EXPECT_EQ(widths(pd), (std::vector<int>{200, 300, 400, 595}));
  // A privileged method in the open event fails before its arguments.
  EXPECT_EQ(runIn(pd, "Doc", "Open", "this.newPage(0, 300, 400)"), kFailed);
  // The page count is what proves the failure, since a successful newPage would also read back as
  // undefined.
  EXPECT_EQ(DDDocGetNumPages(pd), 4);
}

TEST_F(DocMethods, APermissionRefusalFailsQuietlyWhateverTheArguments)
{
  const std::string plain = dir.filePath(QStringLiteral("plain.pdf")).toStdString();
  tessarin::test::makePdf(plain, 3);
  // The empty user password lets the file open without a question, while --modify=none withholds
  // the right to change it.
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(plain, dir.filePath("locked.pdf").toStdString(), "",
                                              "owner-pw", 128, true, {"--modify=none"}));
  YSDoc* doc = openFile(QStringLiteral("locked.pdf"));
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  // Sound and unsound arguments are mixed on purpose. Since all of them end in the same quiet
  // failure, the permission must be checked before the arguments are read.
  for (const char* script :
       {"this.deletePages(0)", "this.deletePages('x', {})", "this.movePage(0)",
        "this.movePage(99, 'no')", "this.setPageBoxes('Crop', 0, 0, [0, 0, 9, 9])",
        "this.setPageTabOrder(0, 'rows')", "this.newPage()", "this.newPage(-5, 'x')"})
    EXPECT_EQ(console(pd, script), kFailed) << script;
  EXPECT_EQ(DDDocGetNumPages(pd), 3);
  // setPageRotations is held apart: whatever it answers, a raised message or a plain value, has to
  // be the same through console as through run.
  EXPECT_EQ(console(pd, "try { this.setPageRotations(0, 0, 90) } catch (e) { e.message }"),
            run(pd, "try { this.setPageRotations(0, 0, 90) } catch (e) { e.message }"));
}

TEST_F(DocMethods, NewPageDefaultsSizesAndPlaces)
{
  struct Case {
    std::vector<double> pages;
    const char* script;
    const char* result;
    std::vector<int> widths;
  };
  // The number 0 puts the new page first, and a higher one puts it after the page with that index.
  // The default acts like the last index: in three pages that is 2, so the page goes to the end,
  // but in a single page it is 0, so the page goes to the front. Index 1 in a one-page document is
  // out of range, and a width of 20000 or a height of 0.5 is refused.
  const Case cases[] = {
      {{100, 200, 300}, "this.newPage()", "undefined", {100, 200, 300, 595}},
      {{100}, "this.newPage()", "undefined", {595, 100}},
      {{100, 200}, "this.newPage(0)", "undefined", {595, 100, 200}},
      {{100, 200, 300}, "this.newPage(1, 300, 400)", "undefined", {100, 200, 300, 300}},
      {{100}, "this.newPage(0, 20000, 10)", kFailed, {100}},
      {{100}, "this.newPage(0, 300, 0.5)", kFailed, {100}},
      {{100}, "this.newPage(1)", kFailed, {100}},
  };
  int i = 0;
  for (const Case& c : cases) {
    // A file of its own for each case, because the documents opened earlier in the loop are still
    // open.
    const std::string name = "new" + std::to_string(i++) + ".pdf";
    YSDoc* doc = openWidths(name.c_str(), c.pages);
    ASSERT_NE(doc, nullptr);
    // Success and quiet failure both read as undefined here, so the widths on the next line
    // decide.
    EXPECT_EQ(console(doc->pdDoc(), c.script), c.result) << c.script;
    EXPECT_EQ(widths(doc->pdDoc()), c.widths) << c.script;
  }
  // The page of 300 × 400 in a 3-page document follows page 1.
  YSDoc* doc = openWidths("size.pdf", {100, 200, 300});
  // The table leaves two pages of width 300 side by side. Only the height tells them apart: the
  // new page is 400 high and the old one 500, so index 2 must be the new one.
  ASSERT_EQ(console(doc->pdDoc(), "this.newPage(1, 300, 400); this.getPageBox('Media', 2)"),
            "0,400,300,0");
}

TEST_F(DocMethods, DeleteAndMoveKeepTheirRanges)
{
  struct Case {
    std::vector<double> pages;
    const char* script;
    std::vector<int> widths;
  };
  // Without arguments deletePages takes page 0, yet the only page of a document stays. A start
  // after the end, or past the last page, changes nothing. movePage goes to the end by default;
  // its second argument names the page to follow, so -1 means the front and -2 is refused.
  const Case cases[] = {
      {{100, 200}, "this.deletePages()", {200}},
      {{100}, "this.deletePages()", {100}},
      {{100, 200, 300}, "this.deletePages(2, 1)", {100, 200, 300}},
      {{100, 200, 300}, "this.deletePages(1, 2)", {100}},
      {{100, 200, 300}, "this.deletePages(3)", {100, 200, 300}},
      {{100, 200, 300, 400}, "this.movePage(0)", {200, 300, 400, 100}},
      {{100, 200, 300, 400}, "this.movePage(3, -1)", {400, 100, 200, 300}},
      {{100, 200, 300, 400}, "this.movePage(1, -2)", {100, 200, 300, 400}},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "del" + std::to_string(i++) + ".pdf";
    YSDoc* doc = openWidths(name.c_str(), c.pages);
    ASSERT_NE(doc, nullptr);
    // The returned value is ignored: a refused call and one that worked are told apart by the
    // widths alone.
    run(doc->pdDoc(), c.script);
    EXPECT_EQ(widths(doc->pdDoc()), c.widths) << c.script;
  }
}

TEST_F(DocMethods, InsertPagesRefusesTheDocumentItselfAndFindsSiblings)
{
  openWidths("dummy.pdf", {1}); // keeps the frame's first document apart
  // Widths 700 and 800 do not occur in the target, so inserted pages can be recognised by number.
  tessarin::test::makePdf(dir.filePath("sib.pdf").toStdString(),
                          std::vector<PageSpec>{{700, 500, 0, {}, {}}, {800, 500, 0, {}, {}}});
  YSDoc* doc = openWidths("Target.pdf", {100, 200});
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  ASSERT_TRUE(QFile::link(dir.filePath("Target.pdf"), dir.filePath("link.pdf")));
  // Where file names are case-sensitive this makes a second file, and it is still refused. The
  // comparison with the open document therefore ignores case.
  const std::string upper = (dir.path() + "/TARGET.PDF").toStdString();
  QFile::copy(dir.filePath("Target.pdf"), QString::fromStdString(upper));
  // The first four reach the document's own file by name, in capitals, through a link and by full
  // path. The others fail on their arguments: -2 lies before the front, a call names no file, and
  // a start of 2 is past the two pages of sib.pdf, which are 0 and 1.
  for (const std::string& script :
       {std::string("this.insertPages(-1, 'Target.pdf')"), "this.insertPages(-1, '" + upper + "')",
        std::string("this.insertPages(-1, 'link.pdf')"),
        std::string("this.replacePages(0, '") + dir.filePath("link.pdf").toStdString() + "')",
        std::string("this.insertPages(-2, 'sib.pdf')"), std::string("this.insertPages(0)"),
        std::string("this.insertPages(0, 'sib.pdf', 2)")})
    EXPECT_EQ(console(pd, script.c_str()), kFailed) << script;
  EXPECT_EQ(widths(pd), (std::vector<int>{100, 200}));
  EXPECT_EQ(console(pd, "this.insertPages(-1, 'sib.pdf'); this.numPages"), "4");
  // Position -1 inserts before the first page, and without a range the whole source is taken.
  EXPECT_EQ(widths(pd), (std::vector<int>{700, 800, 100, 200}));
  EXPECT_EQ(console(pd, "this.insertPages({nPage: 3, cPath: 'sib.pdf', nStart: 1})"), "undefined");
  // Page 3 was the last one, so the insertion goes to the end. A start of 1 without an end takes
  // only the second page of sib.pdf, the one 800 wide.
  EXPECT_EQ(widths(pd), (std::vector<int>{700, 800, 100, 200, 800}));
  EXPECT_EQ(
      console(
          pd,
          ("this.replacePages(0, '" + dir.filePath("sib.pdf").toStdString() + "', 1, 1)").c_str()),
      "undefined");
  // Only page 0 changes, from 700 to 800: the range 1 to 1 picks a single source page.
  EXPECT_EQ(widths(pd), (std::vector<int>{800, 800, 100, 200, 800}));
  // Both sources were closed: the file opens afresh as its own document.
  DUPathName path = DUPathFromPlatformPath(dir.filePath("sib.pdf").toUtf8().constData());
  DDDoc again = DDDocOpen(path, nullptr, nullptr, 0);
  DUFileSysReleasePath(nullptr, path);
  EXPECT_EQ(DDDocGetNumPages(again), 2);
  DDDocClose(again);
  // Nothing written by an extraction.
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  EXPECT_EQ(console(pd, "this.extractPages(0, 1, 'out.pdf')"), "undefined");
  // The valid extraction and the one reaching past the last page give the same value, so the
  // directory listing has to show that neither wrote a file.
  EXPECT_EQ(console(pd, "this.extractPages(0, 9)"), kFailed);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

TEST_F(DocMethods, StructuralChangesClearOlderPageRecords)
{
  YSDoc* doc = openWidths("undo.pdf", {100, 200, 300});
  ASSERT_NE(doc, nullptr);
  // Undo records are kept only while revisions are not saved.
  const uint16_t savedRevision = YSDVPrefs::shared().bSaveRevision;
  YSDVPrefs::shared().bSaveRevision = 0;
  InitPageHistory();
  const int32_t pages[] = {2};
  // One rotated page makes one undo record.
  ASSERT_EQ(RotatePages(doc->dvDoc(), pages, 1, 90), 1);
  const int recorded = int(doc->undoList()->count());
  // Deleting page 0 moves the rotated page from index 2 to 1, so a record that names pages by
  // index would no longer fit.
  run(doc->pdDoc(), "this.deletePages(0)");
  const int kept = int(doc->undoList()->count());
  // The preference is shared by the whole process, so it is put back before the results are
  // checked.
  YSDVPrefs::shared().bSaveRevision = savedRevision;
  EXPECT_EQ(recorded, 1);
  EXPECT_EQ(kept, 0);
}

TEST_F(DocMethods, PagePropertiesReadAndWriteThePages)
{
  // All pages are 200 by 400, so a box on a turned page shows its sides swapped: page 1, with its
  // rotation of 90, reads as 400 by 200.
  std::vector<PageSpec> pages(5, PageSpec{200, 400, 0, {}, {}});
  pages[1].rotate = 90;
  pages[2].extra = "/TrimBox [10 20 110 120]";
  YSDoc* doc = open("props.pdf", pages);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  struct Case {
    const char* script;
    const char* expected;
  };
  // The cases run in order on one document and see each other's changes. Without a rectangle
  // setPageBoxes copies the box of the first page in the range: page 4 gets the trim box of page
  // 2, whose y values 20 and 120 read as 400 - 20 = 380 and 400 - 120 = 280. A rotation of 45 is
  // not refused but turns page 1 from 90 to 0. Names are matched by case: 'Rows' and 'close' fail
  // here, while 'rows' and 'Close' work further down.
  const Case cases[] = {
      {"this.getPageBox()", "0,400,200,0"},
      {"this.getPageBox('Crop', 1)", "0,200,400,0"},
      {"this.setPageBoxes('Trim', 2, 4); this.getPageBox('Trim', 4)", "10,380,110,280"},
      {"this.setPageBoxes('Crop', 0, 0, [1, 2, 3])", kFailed},
      {"this.setPageBoxes('BBox', 0, 0, [1, 2, 3, 4])", kFailed},
      // Boxes come back in the page's default space, whose y runs down.
      {"this.setPageBoxes('Art', 0, 0, [0, 100, 50, 0]); this.getPageBox('Art', 0)",
       "0,400,50,300"},
      {"this.getPageRotation(1)", "90"},
      {"this.setPageRotations(0, 1, 45); this.getPageRotation(1)", "0"},
      {"try { this.getPageRotation(9) } catch (e) { e.message }", "An argument is out of range."},
      {"this.getPageTransition(0) === null || this.getPageTransition(0) === undefined", "true"},
      {"this.setPageTransitions(0, 1); this.getPageTransition(1)", "-1,Replace,1"},
      {"this.setPageTransitions(2, 2, [3, 'Dissolve', 2]); this.getPageTransition(2)",
       "3,Dissolve,2"},
      {"this.getPageLabel(9)", kFailed},
      {"this.setPageTabOrder(0, 'Rows')", kFailed},
      {"this.setPageAction(0, 'close', 'x')", kFailed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(pd, c.script), c.expected) << c.script;
  // The order goes where each widget of the page says it lies: page 3's
  // widget names page 2, page 1 has none.
  const _t_DUFixedRect rect{10 << 16, 50 << 16, 60 << 16, 10 << 16};
  for (int32_t index : {3, 4}) {
    DDPage page = DDDocAcquirePage(pd, index);
    const DDAnnot widget = DDPageCreateAnnot(page, DUAtomFromString("Widget"), &rect);
    // Page 3's widget is made to claim page 2 as its own through its P entry.
    if (index == 3)
      DabDictPut(DDAnnotGetDabObj(widget), DUAtomFromString("P"), pageDict(pd, 2));
    DDPageRelease(page);
  }
  // Gives an empty string when the page has no Tabs name, so an untouched page can be compared
  // like the others.
  const auto tabsOf = [&](int32_t index) -> std::string {
    const DabObj tabs = DabDictGet(pageDict(pd, index), DUAtomFromString("Tabs"));
    return DabObjGetType(tabs) == DAB_T_NAME ? DUAtomGetString(DabNameValue(tabs)) : "";
  };
  run(pd, "this.setPageTabOrder(4, 'rows')");
  run(pd, "this.setPageTabOrder(3, 'columns')");
  run(pd, "this.setPageTabOrder(1, 'structure')");
  EXPECT_EQ(tabsOf(4), "R");
  // The C for column order lands on page 2 although the script named page 3, which itself stays
  // without an entry.
  EXPECT_EQ(tabsOf(2), "C");
  EXPECT_EQ(tabsOf(3), "");
  EXPECT_EQ(tabsOf(1), "");
  run(pd, "this.setPageAction(0, 'Close', 'app.first()')");
  run(pd, "this.setPageAction(0, 'Close', 'app.second()')");
  // The page's additional actions hold the close action under C. Setting it twice leaves only the
  // later script.
  const DabObj aa = DabDictGet(pageDict(pd, 0), DUAtomFromString("AA"));
  const DabObj js = DabDictGet(DabDictGet(aa, DUAtomFromString("C")), DUAtomFromString("JS"));
  // The string is read with its length, because a PDF string may hold zero bytes and need not end
  // in one.
  int32_t length = 0;
  const char* bytes = DabStringValue(js, &length);
  EXPECT_EQ(std::string(bytes, size_t(length)), "app.second()");
}

TEST_F(DocMethods, WordsFollowTheStripRulesAndQuads)
{
  const std::string run300(300, 'x');
  std::vector<PageSpec> pages(2, PageSpec{600, 400, 0, {}, {}});
  // Five words: alpha, beta, gam-, ma and abcd. The last is written in two pieces, the second
  // raised by 3 points, so it is one word that needs two quads.
  pages[0].content = "BT /F1 12 Tf 20 300 Td (alpha beta gam-) Tj 0 -20 Td (ma) Tj "
                     "0 -40 Td (ab) Tj 3 Ts (cd) Tj ET";
  pages[1].content = "BT /F1 1 Tf 10 300 Td (" + run300 + ") Tj ET";
  YSDoc* doc = open("words.pdf", pages);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  struct Case {
    const char* script;
    const char* expected;
  };
  // A quad is four corners of two numbers, so word 0 gives 8 numbers and word 4, with its raised
  // half, gives 16. The unbroken run of 300 letters on page 1 is cut into words of at most 127:
  // 127 + 127 + 46 = 300.
  const Case cases[] = {
      {"this.getPageNumWords(0)", "5"},
      {"this.getPageNthWord(0, 0)", "alpha"},
      {"this.getPageNthWord(0, 0, false)", "alpha "},
      // A line-end hyphen goes when stripping; nothing follows a line's last word.
      {"this.getPageNthWord(0, 2)", "gam"},
      {"this.getPageNthWord(0, 2, false)", "gam-"},
      {"this.getPageNthWord(0, 5)", kFailed},
      {"this.getPageNthWordQuads(0, 4).length", "16"},
      {"this.getPageNthWordQuads(0, 0).length", "8"},
      {"this.getPageNumWords(2)", kFailed},
      {"[0, 1, 2].map(i => this.getPageNthWord(1, i).length).join()", "127,127,46"},
      {"this.getPageNumWords(1)", "3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(pd, c.script), c.expected) << c.script;
}

// Each word method, whether it answers or fails, gives back every finder and
// word list it took.
TEST_F(DocMethods, WordMethodsGiveBackFindersAndListsOnEveryPath)
{
  std::vector<PageSpec> pages(1, PageSpec{600, 400, 0, {}, {}});
  pages[0].content = "BT /F1 12 Tf 20 300 Td (alpha beta) Tj ET";
  YSDoc* doc = open("held.pdf", pages);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  // The page holds two words, so word 1 answers, while words 2, -1 and 9 and page 1 do not exist
  // and take the failing paths.
  const char* scripts[] = {
      "this.getPageNthWord(0, 1)",      "this.getPageNthWord(0, 2)",
      "this.getPageNthWordQuads(0, 0)", "this.getPageNthWordQuads(0, -1)",
      "this.getPageNumWords(0)",        "this.getPageNumWords(1)",
      "this.selectPageNthWord(0, 9)",   "this.getPageNthWord({nPage: 0, nWord: 1, bStrip: 0})",
  };
  for (const char* script : scripts) {
    int32_t heldBefore = 0, heldAfter = 0;
    // Both counts are taken anew for each script, so a finder or list left behind is reported
    // against the call that kept it. The return value counts the finders and the out parameter the
    // lists.
    const int32_t before = DDWordFinderGetLiveCount(&heldBefore);
    run(pd, script);
    EXPECT_EQ(DDWordFinderGetLiveCount(&heldAfter), before) << script;
    EXPECT_EQ(heldAfter, heldBefore) << script;
  }
}

// Each checks-only method's answer in the batch, console, application
// start-up, menu and document-open events ('1' success, '0' failure), and
// under a permission refusal; none of them changes the document.
TEST_F(DocMethods, ChecksOnlyMethodsAnswerPerContextAndChangeNothing)
{
  using namespace JSDocChecks;
  const std::string plain = dir.filePath(QStringLiteral("plain.pdf")).toStdString();
  tessarin::test::makePdf(plain, 2);
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(plain, dir.filePath("locked.pdf").toStdString(), "",
                                              "owner-pw", 128, true, {"--modify=none"}));
  YSDoc* open = openFile(QStringLiteral("plain.pdf"));
  YSDoc* locked = openFile(QStringLiteral("locked.pdf"));
  ASSERT_TRUE(open && locked);
  const DDDoc pd = open->pdDoc();
  // Taken before the calls and compared at the end, so a single edit by one of them would show.
  const uint64_t edits = DDDocGetEditCount(pd);
  // The order of these pairs is the order of the digits in answers. For example 110101 means
  // batch, console and menu succeed, start-up and document-open fail, and the console call on the
  // locked file succeeds.
  const char* const contexts[][2] = {
      {"Batch", "Exec"}, {"Console", "Exec"}, {"App", "Init"}, {"Menu", "Exec"}, {"Doc", "Open"}};
  struct Case {
    ESMethodProc proc;
    const char* args;
    const char* answers; // by context, then with the permission refused
  };
  // Six zeros mark arguments that are refused in every context. Where only the sixth digit is 0
  // although the console's is 1, the missing permission alone makes the call fail, as with setting
  // the group order to an empty list.
  const Case cases[] = {
      {&GetOCGsExecute, "", "111111"},
      {&GetOCGsExecute, "2", "000000"},
      {&GetOCGOrderExecute, "", "111111"},
      {&SetOCGOrderExecute, "[]", "111110"},
      {&SetOCGOrderExecute, "[], 1", "000000"},
      {&ExportXFADataExecute, "{cPath: 'x.xdp'}", "110101"},
      {&ExportXFADataExecute, "'x.xdp'", "000000"},
      {&ImportXFADataExecute, "'x.xml'", "110100"},
      {&EncryptForRecipientsExecute, "", "000000"},
      {&EncryptForRecipientsExecute, "{oGroups: []}", "111101"},
      {&EncryptForRecipientsExecute, "'x'", "111101"},
      {&EncryptForRecipientsExecute, "[], true, false", "111101"},
      {&EncryptUsingPolicyExecute, "", "111001"},
      {&AddRecipientListCryptFilterExecute, "'DefEmbeddedFile', []", "111100"},
      {&AddRecipientListCryptFilterExecute, "'DefEmbeddedFile'", "000000"},
      {&GetLegalWarningsExecute, "", "000000"},
      {&GetLegalWarningsExecute, "true", "111111"},
      {&GetLegalWarningsExecute, "{bExecute: false}", "111111"},
      {&SyncAnnotScanExecute, "", "111111"},
      {&AddWatermarkFromFileExecute, "'mark.pdf'", "110000"},
      {&AddWatermarkFromFileExecute, "", "000000"},
      {&AddWatermarkFromTextExecute, "", "111110"},
  };
  for (const Case& c : cases) {
    std::string answers;
    for (const auto& context : contexts)
      answers += callIn(pd, context[0], context[1], c.proc, c.args) ? '1' : '0';
    // The sixth digit uses the console event, so that for methods the console may call only the
    // permission differs from the second digit.
    answers += callIn(locked->pdDoc(), "Console", "Exec", c.proc, c.args) ? '1' : '0';
    EXPECT_EQ(answers, c.answers) << c.args;
  }
  EXPECT_EQ(DDDocGetEditCount(pd), edits);
}

// Scrolling moves the document's view; named destinations and web pages
// never load, whatever the arguments.
TEST_F(DocMethods, ScrollMovesTheViewWhileDestinationsAndWebPagesFail)
{
  using namespace JSDocWindow;
  // Eight pages of height 500, enough to leave the first page behind when scrolling.
  YSDoc* doc = openWidths("long.pdf", {300, 300, 300, 300, 300, 300, 300, 300});
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(DVPageViewGetFirstVisiblePageNum(view), 0);
  const struct {
    ESMethodProc proc;
    const char* args;
    bool ok;
  } cases[] = {
      {&ScrollExecute, "5", false},
      {&ScrollExecute, "{nX: 0}", false},
      {&ScrollExecute, "0, 'down'", false},
      {&GotoNamedDestExecute, "'top'", false},
      {&GotoNamedDestExecute, "{cName: 'top'}", false},
      {&GetURLExecute, "'https://example.com/', false", false},
      {&BringToFrontExecute, "", true},
      {&ScrollExecute, "{nX: 0, nY: 2500}", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(callIn(pd, "Console", "Exec", c.proc, c.args), c.ok) << c.args;
  EXPECT_GT(DVPageViewGetFirstVisiblePageNum(view), 0);
}

// The selection a script makes belongs to the document: released when the
// next one replaces it and when the document closes.
TEST_F(DocMethods, ASelectedWordGoesWithTheDocumentsSelection)
{
  tessarin::test::makePdf(dir.filePath("words.pdf").toStdString(), 2);
  YSDoc* doc = openFile(QStringLiteral("words.pdf"));
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  InitBuildinSelection();
  // The host is one setting for the whole process, so the earlier one is kept and put back at the
  // end.
  DVSelectionDocHost* previousHost = DVInstallSelectionDocHost(&YSDocHosts::shared());
  const int32_t before = DDTextSelectGetLiveCount();
  // The two words lie on different pages, and the second selection replaces the first.
  const char* const twoWords = "this.selectPageNthWord(0, 0); this.selectPageNthWord(1, 0)";
  EXPECT_EQ(run(pd, twoWords), "undefined");
  // The document's selection, and what the view keeps of it to draw it.
  const int32_t selected = DDTextSelectGetLiveCount();
  EXPECT_GT(selected, before);
  // Replaced selections are released: selecting again does not add any.
  EXPECT_EQ(run(pd, twoWords), "undefined");
  EXPECT_EQ(run(pd, twoWords), "undefined");
  EXPECT_EQ(DDTextSelectGetLiveCount(), selected);
  // Closing has to release both the document's selection and the view's share of it, which brings
  // the count back to where it began. The document is not touched after this line.
  EXPECT_TRUE(doc->close(true));
  EXPECT_EQ(DDTextSelectGetLiveCount(), before);
  DVInstallSelectionDocHost(previousHost);
}

TEST_F(DocMethods, AConsoleScriptInsertsRotatesAndReadsAndTheViewFollows)
{
  tessarin::test::makePdf(dir.filePath("more.pdf").toStdString(), 2);
  YSDoc* doc = openWidths("main.pdf", {100});
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  // The two pages of more.pdf go in front, so page 0 is the first of them: it is the one that gets
  // rotated and whose first word is read. The page of main.pdf moves to index 2.
  EXPECT_EQ(console(pd, "this.insertPages(-1, 'more.pdf'); this.setPageRotations(0, 0, 90); "
                        "this.getPageNthWord(0, 0)"),
            "Page");
  EXPECT_EQ(DDDocGetNumPages(pd), 3);
  DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  // The text selection server (the fixture drops it) and the documents'
  // selection host.
  InitBuildinSelection();
  DVSelectionDocHost* previousHost = DVInstallSelectionDocHost(&YSDocHosts::shared());
  // Its own page's text lies outside the narrow crop box.
  EXPECT_EQ(run(pd, "this.getPageNumWords(2)"), "0");
  EXPECT_EQ(run(pd, "this.selectPageNthWord(1, 1, false)"), "undefined");
  // Selecting a word on page 1 also brings the view to that page.
  EXPECT_EQ(DVPageViewGetPageNum(view), 1);
  EXPECT_EQ(DVDocGetSelectionType(doc->dvDoc()), DUAtomFromString("Text"));
  DVInstallSelectionDocHost(previousHost);
  // Saved and read back by the engine.
  const std::string saved = dir.filePath("saved.pdf").toStdString();
  DUPathName path = DUPathFromPlatformPath(saved.c_str());
  // The copy flag writes the file without moving the open document to it.
  DDDocSave(pd, DD_SAVE_FULL | DD_SAVE_COPY, path, nullptr, nullptr, nullptr);
  DUFileSysReleasePath(nullptr, path);
  // The path was released after saving, so a new one is made for opening. What comes back is read
  // from the file and not from the document in memory.
  path = DUPathFromPlatformPath(saved.c_str());
  DDDoc back = DDDocOpen(path, nullptr, nullptr, 0);
  DUFileSysReleasePath(nullptr, path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(DDDocGetNumPages(back), 3);
  DDPage first = DDDocAcquirePage(back, 0);
  EXPECT_EQ(DDPageGetRotate(first), 90);
  // The page handle is given back before its document is closed.
  DDPageRelease(first);
  DDDocClose(back);
}

} // namespace
