// Combining the open documents through a stand-in for the outside
// conversion table: the records it gets, the numbered temporary results,
// the cases without a result, and portfolio members passed as private
// temporary files that are gone once the table returns.
#include "AppFakes.h"
#include "DocApiFakes.h"
#include "Fixtures.h"
#include "ViewerTestSupport.h"

#include "CommandUI/YSCombineCommands.h"
#include "CommandUI/YSCommandTable.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DocInfo/YuDocInfo.h"

#include <folvane/dd.h>
#include <folvane/hft.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

using namespace viewer_test;

namespace {

// Chooses what combineEntry returns: a document with one page, null, or a document without pages.
enum class Answer { kOnePage, kNone, kNoPages };

// A copy of one record, taken during the call because a file behind path may be gone afterwards.
struct Seen {
  DDDoc pdDoc;
  std::string path;
  std::string name;
  int isTemp;
  bool zeroTail;
  // For files passed by path alone: mode and contents while the call ran.
  unsigned mode = 0;
  QByteArray bytes;
};

Answer gAnswer = Answer::kOnePage;
int gCalls = 0;
bool gNullArray = false;
std::vector<Seen> gSeen;

// Sits in the table's combine slot: it notes its input for the test and then answers as gAnswer
// says. gSeen is cleared on each call and so describes the latest one only, while gCalls keeps
// adding up.
DDDoc combineEntry(_t_YSCombineRecord** records, uint32_t count)
{
  ++gCalls;
  gNullArray = records == nullptr;
  gSeen.clear();
  for (uint32_t i = 0; i < count; ++i) {
    // Path and name carry their own lengths, so they are copied by length, and the NUL behind each
    // is checked separately as part of zeroTail.
    const _t_YSCombineRecord& r = *records[i];
    Seen seen{r.pdDoc, std::string(r.path.data, r.path.length),
              std::string(r.name.data, r.name.length), r.isTemp,
              r.reserved[0] == 0 && r.reserved[1] == 0 && r.reserved[2] == 0 && r.unused == 0 &&
                  r.path.data[r.path.length] == 0 && r.name.data[r.name.length] == 0};
    struct stat st {};
    // Only a record without an open document is looked up on disk, and it has to happen now, while
    // the file still exists.
    if (!r.pdDoc && ::stat(r.path.data, &st) == 0) {
      // The mask drops the file type but keeps the permission, setuid, setgid and sticky bits, so
      // the test can compare the mode with 0600 exactly.
      seen.mode = st.st_mode & 07777;
      QFile file(QString::fromStdString(seen.path));
      if (file.open(QIODevice::ReadOnly))
        seen.bytes = file.readAll();
    }
    gSeen.push_back(seen);
  }
  if (gAnswer == Answer::kNone)
    return nullptr;
  DDDoc doc = DDDocCreate();
  if (gAnswer == Answer::kOnePage) {
    // Coordinates are 16.16 fixed point, hence the shifts: the page is 612 by 792 points, US
    // Letter.
    const _t_DUFixedRect box{0, 792 << 16, 612 << 16, 0};
    // Only the handle is released here; the page stays in the document.
    DDPageRelease(DDDocCreatePage(doc, -1, &box));
  }
  return doc;
}

HFT gTable = nullptr;

// Builds the table at the first request for version 1 and hands out the same one afterwards; any
// other version gets null. The table has kConvertFileCombineEntry + 1 slots, just enough to make
// that index valid.
HFT provide(HFTServer server, uint32_t version, void*)
{
  if (version != 1)
    return nullptr;
  if (!gTable) {
    gTable = HFTNew(server, kConvertFileCombineEntry + 1);
    HFTReplaceEntry(gTable, kConvertFileCombineEntry, reinterpret_cast<void*>(&combineEntry), 0);
  }
  return gTable;
}

// The model's documents, with one of them a portfolio whose tab shows it.
class PortfolioRegistry final : public DVDocumentRegistry {
public:
  // Installs itself and remembers the registry it replaces, which the destructor puts back. All
  // questions but the two about portfolios go to the model.
  explicit PortfolioRegistry(FakeDocModel& model)
      : model_(model), previous_(DVInstallDocumentRegistry(this))
  {}
  ~PortfolioRegistry() override { DVInstallDocumentRegistry(previous_); }
  DVDoc currentDocument() const override { return model_.currentDocument(); }
  int32_t numDocs() const override { return model_.numDocs(); }
  DVDoc documentAt(int32_t index) const override { return model_.documentAt(index); }
  QString filePath(DVDoc doc) const override { return model_.filePath(doc); }
  // A portfolio is its own package, and a member is hosted by the portfolio. Until a test sets the
  // two fields, both functions answer null.
  DVDoc packageDocOf(DVDoc doc) const override { return doc == portfolio ? doc : nullptr; }
  DVDoc hostingPackageOf(DVDoc doc) const override { return doc == member ? portfolio : nullptr; }

  DVDoc portfolio = nullptr;
  DVDoc member = nullptr;

private:
  FakeDocModel& model_;
  DVDocumentRegistry* previous_;
};

class Combine : public testing::Test {
protected:
  void SetUp() override
  {
    // Combine state outlasts a single command, so it is reset before and after each test;
    // otherwise the expected result numbers would depend on earlier tests.
    YSResetCombineState();
    gAnswer = Answer::kOnePage;
    gCalls = 0;
    gSeen.clear();
    frames.active = &frame;
    frames.list = {&frame};
  }
  void TearDown() override
  {
    stopServing();
    YSCombineHooks::portfolioMembers.install({});
    YSResetCombineState();
  }
  void serve() { server_ = HFTServerNew("RARA:ConvertFile", &provide, nullptr, nullptr); }
  // Destroys the table before its server and clears both pointers. It can therefore run with
  // nothing served, or a second time from TearDown(), and the next serve() gets a new table.
  void stopServing()
  {
    if (gTable)
      HFTDestroy(gTable);
    gTable = nullptr;
    if (server_)
      HFTServerDestroy(server_);
    server_ = nullptr;
  }
  // A document of the model in a tab of the frame.
  DVDoc open(const QString& title, const QString& path, bool temp, DDDoc pd = nullptr)
  {
    DVDoc doc = model.make(path, pd ? pd : DDDocCreate());
    model.doc(doc).titleText = title;
    model.doc(doc).temp = temp;
    // The document goes into both the registry and the frame's tabs. The result of a combine shows
    // up in the registry alone until a test gives it a tab.
    model.registry.push_back(doc);
    frame.tabs.push_back(doc);
    return doc;
  }
  // The document the last combine opened, or null.
  FakeDocument* result(size_t before)
  {
    // The caller takes the registry's size ahead of the command; if it has grown since, the last
    // entry is the result.
    return model.registry.size() > before ? &model.doc(model.registry.back()) : nullptr;
  }

  QTemporaryDir dir;
  FakeDocModel model;
  FakeFrameList frames;
  FakeFrame frame;
  ScriptedAlerts alerts;

private:
  HFTServer server_ = nullptr;
};

TEST_F(Combine, RecordsFollowTheEnumerationAndResultsOpenAsNumberedTemporaryDocuments)
{
  const std::string file = dir.filePath("first.pdf").toStdString();
  tessarin::test::makePdf(file, 1);
  DDDoc firstPd = tessarin::test::openDoc(file);
  ASSERT_NE(firstPd, nullptr);
  // Tab order decides, not the order of opening.
  const DVDoc unnamed = open("", "/some/where/x.pdf", true);
  const DVDoc first = open("First", QString::fromStdString(file), false, firstPd);
  const DVDoc nameless = open("", "", false);
  serve();

  const size_t before = model.registry.size();
  CombineAllToolExecuteProc(nullptr);
  ASSERT_EQ(gCalls, 1);
  ASSERT_EQ(gSeen.size(), 3u);
  // The temporary document gets a blank path, isTemp 1 and its file name x.pdf for the missing
  // title. The second passes on title and path. The third has neither and is called temp.pdf, yet
  // its isTemp stays 0.
  const Seen expected[] = {{DVDocGetDDDoc(unnamed), "", "x.pdf", 1, true},
                           {firstPd, file, "First", 0, true},
                           {DVDocGetDDDoc(nameless), "", "temp.pdf", 0, true}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gSeen[i].pdDoc, expected[i].pdDoc);
    EXPECT_EQ(gSeen[i].path, expected[i].path);
    EXPECT_EQ(gSeen[i].name, expected[i].name);
    EXPECT_EQ(gSeen[i].isTemp, expected[i].isTemp);
    EXPECT_TRUE(gSeen[i].zeroTail) << "reserved bytes 0, strings NUL-terminated";
  }
  FakeDocument* opened = result(before);
  ASSERT_NE(opened, nullptr);
  const QString untitled = YSLocalized("IDS_UNTITLED_COMBINE_FILE");
  EXPECT_EQ(opened->titleText, untitled + "1");
  EXPECT_TRUE(opened->temp);
  EXPECT_EQ(YuPDDocGetInfo(opened->pd, "Creator"), YSLocalized("IDS_CREATOR"));
  EXPECT_EQ(YuPDDocGetInfo(opened->pd, "Producer"), YSLocalized("IDS_PRODUCER"));
  (void)first;

  // The result shown in a tab of its own is combined next time, as a
  // temporary document.
  frame.tabs.push_back(model.registry.back());
  // Four records are expected now, the three documents and the first result with its number 1, and
  // the new result is numbered 2.
  CombineAllToolExecuteProc(nullptr);
  ASSERT_EQ(gSeen.size(), 4u);
  EXPECT_EQ(gSeen[3].name, (untitled + "1").toStdString());
  EXPECT_EQ(gSeen[3].isTemp, 1);
  ASSERT_EQ(model.registry.size(), before + 2);
  EXPECT_EQ(model.doc(model.registry.back()).titleText, untitled + "2");
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(Combine, WithoutTableOrResultNothingOpens)
{
  struct Case {
    const char* what;
    bool served;
    bool withDocument;
    Answer answer;
    int calls;
    bool failedNote;
  };
  // A missing table and a null answer both end without a message; only a document without pages
  // brings up the failure note.
  const Case cases[] = {
      {"no table", false, true, Answer::kOnePage, 0, false},
      {"no result", true, true, Answer::kNone, 1, false},
      {"a result without pages", true, true, Answer::kNoPages, 1, true},
  };
  open("a", "/a.pdf", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture and its open document, so state, call count and alerts are
    // cleared for each of them.
    YSResetCombineState();
    gCalls = 0;
    alerts.shown.clear();
    gAnswer = c.answer;
    if (c.served)
      serve();
    const size_t before = model.registry.size();
    CombineAllToolExecuteProc(nullptr);
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(model.registry.size(), before);
    EXPECT_EQ(model.pdDocOpens, 0);
    ASSERT_EQ(alerts.shown.size(), c.failedNote ? 1u : 0u);
    if (c.failedNote)
      EXPECT_EQ(alerts.shown[0].message, YSLocalized("IDS_FAILED_TO_COMBINE_FILE"));
    // Taken down inside the loop, so that each case starts unserved and calls serve() only if it
    // needs the table.
    stopServing();
  }
}

TEST_F(Combine, WithNoDocumentTheTableGetsNullAndZero)
{
  serve();
  // No tab is open, yet the entry is still called once. The null array does it no harm because its
  // loop runs count times, here 0.
  CombineAllToolExecuteProc(nullptr);
  EXPECT_EQ(gCalls, 1);
  EXPECT_TRUE(gNullArray);
  EXPECT_TRUE(gSeen.empty());
  // What it answers decides: here a document of its own.
  EXPECT_EQ(model.pdDocOpens, 1);
}

TEST_F(Combine, PortfolioMembersGoThroughPrivateFilesRemovedAfterTheCall)
{
  // A local object, so the former registry is back in place before TearDown() runs.
  PortfolioRegistry registry(model);
  const std::string folio = dir.filePath("folio.pdf").toStdString();
  tessarin::test::makePdf(folio, 1);
  registry.portfolio =
      open("Folio", QString::fromStdString(folio), false, tessarin::test::openDoc(folio));
  // A member opened from it is shown in the portfolio's tab.
  registry.member = model.make("/member.pdf", DDDocCreate());
  // The member is registered but gets no tab of its own, and it must not add a record: two members
  // and Other make the three expected below.
  model.registry.push_back(registry.member);
  const DVDoc other = open("Other", "/other.pdf", false);
  // The hook refers to the local registry and is valid only during this test; TearDown() replaces
  // it with an empty one.
  YSCombineHooks::portfolioMembers.install([&](DVDoc portfolio) {
    EXPECT_EQ(portfolio, registry.portfolio);
    return std::vector<YSPortfolioMember>{{"../../evil/one.pdf", "first member"},
                                          {"two.pdf", "second"}};
  });
  serve();

  CombineAllToolExecuteProc(nullptr);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message,
            YSLocalizedFormat("IDS_COMBINE_ALL_PORTFOLIO_ALERT", {"folio.pdf"}));
  ASSERT_EQ(gSeen.size(), 3u) << "the members, then the other document";
  // fileName() gives the last path component, so the member ../../evil/one.pdf is expected as
  // one.pdf.
  const char* names[] = {"one.pdf", "two.pdf"};
  const QByteArray bytes[] = {"first member", "second"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QFileInfo info(QString::fromStdString(gSeen[size_t(i)].path));
    // A member comes without a document handle and without a name, so the path is the only way to
    // its contents.
    EXPECT_EQ(gSeen[size_t(i)].pdDoc, nullptr);
    EXPECT_EQ(gSeen[size_t(i)].name, "");
    EXPECT_EQ(gSeen[size_t(i)].isTemp, 0);
    EXPECT_EQ(info.fileName(), QString::fromLatin1(names[i]));
    // 0600 lets only the owner read and write; the value was noted by combineEntry while the file
    // existed.
    EXPECT_EQ(gSeen[size_t(i)].mode, 0600u);
    EXPECT_EQ(gSeen[size_t(i)].bytes, bytes[i]);
    EXPECT_FALSE(info.exists()) << "removed once the table returned";
    // The directory that held the file has to be gone as well.
    EXPECT_FALSE(QFileInfo::exists(info.path()));
  }
  // The portfolio itself gives no record; its members take its place ahead of Other.
  EXPECT_EQ(gSeen[2].pdDoc, DVDocGetDDDoc(other));
}

} // namespace
