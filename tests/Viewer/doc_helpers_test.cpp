// Document helpers over real engine documents: the viewer-side permission
// check, document scripts through the outside script table, and visible
// page sizes.
#include "AnnotFixture.h"
#include "DocApiFakes.h"

#include "Common/TString.h"
#include "Common/YuDocEngine.h"
#include "DVAPI/DVOutsideTables.h"
#include "Notification/YuDocHelpers.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace viewer_test;

namespace {

// An outside table of 64 entries installed in place of one of the kept
// ones, and put back afterwards.
class OutsideTable {
public:
  // The slot is made to point at this object's own array, so the object must not be copied or
  // moved while installed. entries_ is declared first and is therefore zeroed before the slot is
  // switched to it.
  explicit OutsideTable(HFT& slot) : slot_(slot), previous_(std::exchange(slot, entries_)) {}
  ~OutsideTable() { slot_ = previous_; }
  // The entry must lie between 0 and 63, as nothing checks it. Entries that are not set stay null,
  // so code under test must not call them.
  void set(int entry, void* proc) { entries_[entry] = proc; }

private:
  void* entries_[64] = {};
  HFT& slot_;
  HFT previous_;
};

// Read by certLevel at each call, which lets one installed procedure answer differently from case
// to case.
int32_t gCertLevel = 0;
int32_t certLevel(DDDoc)
{
  return gCertLevel;
}

// One document state and one request, with object and operation as the raw numbers passed to the
// check. An empty sigFlags leaves the AcroForm out of the catalog altogether.
struct PermCase {
  bool readOnly;
  int32_t certLevel;
  const char* sigFlags; // AcroForm SigFlags, or empty
  int32_t object, operation;
  int16_t allowed;
};

// The cases pair a request that is refused with one that passes in the same state. Level 2 refuses
// 6/4 and allows 7/12, level 3 allows both, and level 1 refuses 7/12. SigFlags 3 refuses 2/13
// while 1 allows it, so the bit of value 2 decides.
TEST(DocPermissions, TheDocumentsStateClearsWhatItForbids)
{
  QTemporaryDir dir;
  FakeDocModel model;
  OutsideTable digSig(gDigSigHFT);
  digSig.set(51, reinterpret_cast<void*>(&certLevel));
  const PermCase cases[] = {
      {false, 0, "", 2, 16, 1},  {true, 0, "", 2, 16, 0},  {true, 0, "", 1, 11, 1},
      {true, 0, "", 6, 21, 1},   {true, 0, "", 6, 4, 0},   {false, 2, "", 6, 4, 0},
      {false, 2, "", 7, 12, 1},  {false, 3, "", 6, 4, 1},  {false, 3, "", 7, 12, 1},
      {false, 3, "", 2, 13, 0},  {false, 1, "", 7, 12, 0}, {false, 1, "", 1, 11, 1},
      {false, 0, "3", 2, 13, 0}, {false, 0, "3", 1, 5, 1}, {false, 0, "1", 2, 13, 1},
      {false, 0, "", 1, 12, 0},  {false, 0, "", 10, 1, 0}, {false, 0, "", 1, 8, 1},
  };
  // Numbers the files, so that each case gets a fresh PDF and no earlier one is overwritten while
  // its document may still be open.
  int n = 0;
  for (const PermCase& c : cases) {
    const std::string catalog =
        *c.sigFlags ? std::string("/AcroForm << /SigFlags ") + c.sigFlags + " >>" : "";
    DDDoc pd = openAnnotDoc(dir.filePath(QString("p%1.pdf").arg(n++)).toStdString(), {{}}, catalog);
    ASSERT_NE(pd, nullptr);
    DVDoc doc = model.make(QStringLiteral("/p.pdf"), pd);
    model.doc(doc).readOnly = c.readOnly;
    gCertLevel = c.certLevel;
    EXPECT_EQ(YuAVDocCheckPerm(doc, c.object, c.operation), c.allowed)
        << "read-only " << c.readOnly << " level " << c.certLevel << " sig " << c.sigFlags
        << " object " << c.object << " op " << c.operation;
  }
  EXPECT_EQ(YuAVDocCheckPerm(nullptr, 1, 8), 0);
}

std::vector<std::string> gScriptCalls;
bool gDisabledForDoc = false, gDisabledEverywhere = false;

// Called with a document it answers for that document, and with null for scripts as a whole.
// Either answer alone must stop the run.
DUBool scriptsDisabled(DDDoc doc)
{
  return doc ? gDisabledForDoc : gDisabledEverywhere;
}
// The event is read as an array of texts, with slots 1 and 2 logged. A run for the document's
// opening therefore logs "begin Doc Open".
void beginEvent(DDDoc, void* event)
{
  auto* fields = static_cast<DUText*>(event);
  gScriptCalls.push_back("begin " + ASTextGetTString(fields[1]) + " " +
                         ASTextGetTString(fields[2]));
}
void runScript(DDDoc, const char* text, void* result)
{
  gScriptCalls.push_back(std::string("run ") + text);
  // The result has to arrive as a cleared 64-bit value, so the caller must zero it before each
  // script.
  EXPECT_EQ(*static_cast<uint64_t*>(result), 0u);
}
void endEvent(DDDoc)
{
  gScriptCalls.push_back("end");
}

class DocScripts : public testing::Test {
protected:
  void SetUp() override
  {
    gScriptCalls.clear();
    gDisabledForDoc = gDisabledEverywhere = false;
    // The numbers are the positions at which the helper looks up each procedure, so every function
    // must have exactly the signature used for its entry.
    table.set(44, reinterpret_cast<void*>(&scriptsDisabled));
    table.set(21, reinterpret_cast<void*>(&beginEvent));
    table.set(25, reinterpret_cast<void*>(&runScript));
    table.set(22, reinterpret_cast<void*>(&endEvent));
  }
  DDDoc open(const std::string& bigStream = "")
  {
    // Three scripts in name-tree order: a string, a stream and, in a kid,
    // a string; a GoTo action among them runs nothing.
    const std::vector<std::string> others = {
        "<< /S /JavaScript /JS (first\\(\\)) >>",
        "<< /Length 8 >>\nstream\nsecond()\nendstream",
        "<< /S /JavaScript /JS {X1} >>",
        "<< /S /GoTo /D [0 /Fit] >>",
        "<< /Names [(c) {X5}] >>",
        "<< /S /JavaScript /JS (third\\(\\)) >>",
        "<< /Length " + std::to_string(bigStream.size()) + " >>\nstream\n" + bigStream +
            "\nendstream",
        "<< /S /JavaScript /JS {X6} >>",
    };
    // Each {Xn} refers to element n of the list above. Entry b leads through X2 to the stream X1,
    // b2 is the GoTo action, b3 leads through X7 to the stream X6 that holds bigStream, and the
    // kid X4 holds the third script, X5. Moving an element of the list means renumbering these.
    const std::string tree = "/Names << /JavaScript << /Names [(a) {X0} (b) {X2} (b2) {X3} "
                             "(b3) {X7}] /Kids [{X4}] >> >>";
    // The counter gives each call its own file, since a test may open several documents.
    DDDoc pd = openAnnotDoc(dir.filePath(QString("s%1.pdf").arg(count++)).toStdString(), {{}}, tree,
                            others);
    EXPECT_NE(pd, nullptr);
    model.make(QStringLiteral("/s.pdf"), pd);
    return pd;
  }

  QTemporaryDir dir;
  FakeDocModel model;
  OutsideTable table{gESHFT};
  int count = 0;
};

TEST_F(DocScripts, EachScriptRunsInsideItsOwnOpenEvent)
{
  YuRunDocumentJavaScript(open());
  // Three scripts give nine calls, each begun and ended before the next. The b3 stream is empty
  // here and does not even open an event.
  const std::vector<std::string> expected = {"begin Doc Open", "run first()",  "end",
                                             "begin Doc Open", "run second()", "end",
                                             "begin Doc Open", "run third()",  "end"};
  EXPECT_EQ(gScriptCalls, expected);
}

TEST_F(DocScripts, DisabledScriptsRunNone)
{
  DDDoc pd = open();
  gDisabledForDoc = true;
  YuRunDocumentJavaScript(pd);
  gDisabledForDoc = false;
  gDisabledEverywhere = true;
  YuRunDocumentJavaScript(pd);
  EXPECT_TRUE(gScriptCalls.empty());
}

TEST_F(DocScripts, AScriptLargerThanTheCapIsSkipped)
{
  // One byte over the cap, so only the other three scripts run: 3 x 3 = 9 calls. Skipping one does
  // not stop those after it.
  YuRunDocumentJavaScript(open(std::string(size_t(kYuMaxDocumentScriptBytes) + 1, ' ')));
  EXPECT_EQ(gScriptCalls.size(), 9u);
  gScriptCalls.clear();
  YuRunDocumentJavaScript(open("fourth()"));
  ASSERT_EQ(gScriptCalls.size(), 12u);
  // Each script logs begin, run and end, so the third one has its run at index 7. The b3 script
  // thus comes before the kid's, which shows that a node's own names go ahead of its kids.
  EXPECT_EQ(gScriptCalls[7], "run fourth()");
}

TEST(PageVisibleSize, TrimKeepsTheSizeCentredOnTheCropBox)
{
  QTemporaryDir dir;
  // Marks from (20, 30) to (100, 60) in a 200 x 100 crop box: gaps 20 and
  // 100 across, 30 and 40 up and down.
  std::vector<tessarin::test::PageSpec> pages(2);
  for (auto& p : pages) {
    p.width = 200;
    p.height = 100;
    // A filled rectangle at (20, 30), 80 wide and 30 high, is the only mark on the page.
    p.content = "20 30 80 30 re f";
  }
  pages[1].rotate = 90;
  DDDoc pd =
      tessarin::test::openDoc(tessarin::test::makePdf(dir.filePath("t.pdf").toStdString(), pages));
  ASSERT_NE(pd, nullptr);
  float w = 0, h = 0;
  YuGetPageVisibleSize(pd, 0, 0, &w, &h);
  EXPECT_NEAR(w, 80, 0.5);
  EXPECT_NEAR(h, 30, 0.5);
  // Trimming takes the smaller gap off both sides: 200 - 2 x 20 = 160 across and 100 - 2 x 30 = 40
  // up and down. Without it, above, the size is that of the marks alone.
  YuGetPageVisibleSize(pd, 0, 1, &w, &h);
  EXPECT_NEAR(w, 160, 0.5);
  EXPECT_NEAR(h, 40, 0.5);
  // The second page has the same marks turned by 90 degrees, so width and height change places.
  YuGetPageVisibleSize(pd, 1, 1, &w, &h);
  EXPECT_NEAR(w, 40, 0.5);
  EXPECT_NEAR(h, 160, 0.5);
  DDDocClose(pd);
}

TEST(TextSelectString, PartsOfWordsByOffsetsHeldToTheWord)
{
  QTemporaryDir dir;
  FakeDocModel model;
  DDDoc pd = tessarin::test::openDoc(
      tessarin::test::makePdf(dir.filePath("w.pdf").toStdString(), 1)); // "Page 1"
  ASSERT_NE(pd, nullptr);
  DVDoc doc = model.make(QStringLiteral("/w.pdf"), pd);
  DDPage page = DDDocAcquirePage(pd, 0);
  // A range holds the first and last word, then the offset in each. The page has two words, "Page"
  // and "1". The end offset is exclusive, so {0, 0, 1, 3} takes characters 1 and 2 of "Page",
  // which is "ag".
  struct Case {
    _t_DDTextRange range;
    const char* starts;
  } cases[] = {
      {{0, 1, 0, 255}, "Page 1"},
      {{0, 1, 1, 200}, "age 1"}, // an end offset past the word ends with it
      {{0, 0, 1, 3}, "ag"},
      {{0, 1, 99, 1}, "1"}, // a start offset past the word takes nothing of it
      {{1, 0, 0, 0}, ""},   // first after last
      {{5, 9, 0, 0}, ""},   // past the word count
  };
  for (const Case& c : cases) {
    DDTextSelect selection = DDTextSelectCreateRanges(page, &c.range, 1);
    const QString text = YuGetPDTextSelectString(doc, selection);
    // Text after the expected part is tolerated, but not when nothing is expected. Every string
    // starts with the empty one, so without the *c.starts test those two cases could not fail.
    EXPECT_TRUE(text.trimmed() == QString::fromLatin1(c.starts) ||
                (*c.starts && text.startsWith(QString::fromLatin1(c.starts))))
        << c.range.start << "-" << c.range.end << ": " << text.toStdString();
    DDTextSelectDestroy(selection);
  }
  DDPageRelease(page);
}

TEST(FitTypes, ZoomTypesNameTheirDestinationFit)
{
  // Types 5 and 6 share FitH with 2, and 7 falls to XYZ like 0, so the mapping cannot be turned
  // back into a zoom type.
  const std::pair<int32_t, const char*> cases[] = {{0, "XYZ"},  {1, "Fit"},  {2, "FitH"},
                                                   {3, "FitV"}, {4, "FitB"}, {5, "FitH"},
                                                   {6, "FitH"}, {7, "XYZ"}};
  for (const auto& [zoom, fit] : cases)
    EXPECT_EQ(YuZoomTypeToFitType(zoom), DUAtomFromString(fit)) << zoom;
}

} // namespace
