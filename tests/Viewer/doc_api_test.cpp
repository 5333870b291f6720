// The document API over fake documents: opening and the open-document
// limit, finding, the save family, state, closing, print ranges and
// permission requests.
#include "AppFakes.h"
#include "DocApiFakes.h"
#include "ViewerTestSupport.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocParams.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocPrint.h"
#include "DVAPI/DVDocSave.h"
#include "DVAPI/DVDocState.h"

#include "Fixtures.h"

#include <folvane/folvane.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace viewer_test;

namespace {

class DocumentApi : public testing::Test {
protected:
  // Writes a PDF with the given number of pages into the test's own temporary directory and
  // returns its full path. Using a name again within a test would reach the same file.
  std::string fixture(const std::string& name, int pages = 1)
  {
    return tessarin::test::makePdf(dir.filePath(QString::fromStdString(name)).toStdString(), pages);
  }
  // The path name belongs to this helper and is released whether or not a document came back, so
  // tests may call it for opens they expect to fail.
  DVDoc open(const std::string& path)
  {
    DUPathName name = ASPathNameFromString(QString::fromStdString(path));
    DVDoc doc = DVDocOpenFromFile(name, nullptr, nullptr);
    DUFileSysReleasePath(nullptr, name);
    return doc;
  }
  // Counts only alerts whose message equals the localized limit text, so other alerts do not
  // disturb the tally.
  size_t limitAlerts() const
  {
    const QString text = LocalizedString::Lookup(QStringLiteral("error_open_file_max"));
    return size_t(std::count_if(alerts.shown.begin(), alerts.shown.end(),
                                [&](const DVAlertRequest& r) { return r.message == text; }));
  }

  QTemporaryDir dir;
  FakeDocModel model;
  ScriptedAlerts alerts;
};

TEST_F(DocumentApi, OpeningOneFileTwiceGivesOneDocument)
{
  const std::string path = fixture("one.pdf");
  DVDoc first = open(path);
  ASSERT_NE(first, nullptr);
  // The second open must find the document by its file. The model then still counts one file open
  // and one recent entry, with a single show.
  EXPECT_EQ(open(path), first);
  EXPECT_EQ(model.fileOpens, 1);
  EXPECT_EQ(model.numDocs(), 1);
  EXPECT_EQ(model.recentAdds, 1);
  EXPECT_EQ(model.doc(first).shows, 1);

  // The engine document it shows is not taken over a second time.
  EXPECT_EQ(DVDocOpenFromDDDoc(DVDocGetDDDoc(first), nullptr), first);
  EXPECT_EQ(model.pdDocOpens, 0);
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(DocumentApi, TheFiftyFirstOpenShowsTheLimit)
{
  std::vector<DVDoc> docs;
  // Each pass needs its own file name, because opening a file that is already open gives the
  // existing document and would leave the count short of the limit.
  for (int i = 0; i < kDVMaxOpenDocs; ++i)
    docs.push_back(open(fixture("doc" + std::to_string(i) + ".pdf")));
  ASSERT_EQ(model.numDocs(), kDVMaxOpenDocs);
  EXPECT_EQ(limitAlerts(), 0u);

  EXPECT_EQ(open(fixture("one-too-many.pdf")), nullptr);
  EXPECT_EQ(limitAlerts(), 1u);
  // The refused open never reached the model, so its count stays at the limit.
  EXPECT_EQ(model.fileOpens, kDVMaxOpenDocs);

  // An open file is still shown at the limit.
  EXPECT_EQ(open(dir.filePath(QStringLiteral("doc7.pdf")).toStdString()), docs[7]);
  EXPECT_EQ(limitAlerts(), 1u);

  // A new engine document is refused and stays the caller's.
  DDDoc pd = tessarin::test::openDoc(fixture("engine.pdf"));
  EXPECT_EQ(DVDocOpenFromDDDoc(pd, nullptr), nullptr);
  EXPECT_EQ(limitAlerts(), 2u);
  EXPECT_EQ(model.pdDocOpens, 0);
  // The refusal left the engine document with the test, which therefore has to close it.
  DDDocClose(pd);

  // Opening in place of a document needs no room.
  model.doc(docs[0]).another = model.make(QStringLiteral("/elsewhere.pdf"));
  DUPathName other = ASPathNameFromString(QStringLiteral("/elsewhere.pdf"));
  EXPECT_EQ(DVDocOpenAnotherFile(docs[0], other, 1, nullptr), model.doc(docs[0]).another);
  DUFileSysReleasePath(nullptr, other);
  EXPECT_EQ(limitAlerts(), 2u);
}

// Every call must answer null or 0 without an alert, so callers can pass on a failed lookup
// unchecked.
TEST_F(DocumentApi, NullAndEmptyArgumentsAnswerNullQuietly)
{
  // An empty string may give a null path name or an empty one. Both forms are tried on opening,
  // and the release further down is guarded for the null case.
  DUPathName empty = ASPathNameFromString(QString());
  EXPECT_EQ(DVDocOpenFromFile(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(DVDocOpenFromFile(empty, nullptr, nullptr), nullptr);
  EXPECT_EQ(DVDocOpenFromDUFileWithParams(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(DVDocOpenFromDDDoc(nullptr, nullptr), nullptr);
  EXPECT_EQ(DVDocOpenAnotherFile(nullptr, nullptr, 0, nullptr), nullptr);
  if (empty)
    DUFileSysReleasePath(nullptr, empty);
  EXPECT_EQ(model.fileOpens, 0);
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(DVDocFromDDDoc(nullptr), nullptr);
  EXPECT_EQ(DVDocFromPathName(QString()), nullptr);
  EXPECT_EQ(DVDocGetDDDoc(nullptr), nullptr);
  EXPECT_EQ(DVDocCanSave(nullptr), 0);
  EXPECT_EQ(DVDocDoSave(nullptr), 0);
  EXPECT_EQ(DVDocClose(nullptr, 0), 0);
  EXPECT_EQ(DVDocPermRequest(nullptr, 1, 11), 0);
  EXPECT_EQ(DVDocGetSavePathName(nullptr), nullptr);
}

TEST_F(DocumentApi, OpeningAnotherFileInPlace)
{
  DVDoc doc = open(fixture("a.pdf"));
  DVDoc replacement = model.make(QStringLiteral("/b.pdf"));
  model.doc(doc).another = replacement;
  DUPathName b = ASPathNameFromString(QStringLiteral("/b.pdf"));

  // Cancelling gives null and sets the flag, which lets a caller tell a cancel from another
  // failure. The count of 1 also shows that making the replacement did not by itself put it among
  // the open documents.
  model.doc(doc).cancelAnotherFile = true;
  DUBool cancel = 0;
  EXPECT_EQ(DVDocOpenAnotherFileWithRaiseWhenSaveCancel(doc, b, 0, nullptr, &cancel), nullptr);
  EXPECT_EQ(cancel, 1);
  EXPECT_EQ(model.numDocs(), 1);

  model.doc(doc).cancelAnotherFile = false;
  EXPECT_EQ(DVDocOpenAnotherFile(doc, b, 0, nullptr), replacement);
  // Only the accepted open adds the replacement to the model's list, at index 1.
  EXPECT_EQ(model.documentAt(1), replacement);
  DUFileSysReleasePath(nullptr, b);
}

TEST_F(DocumentApi, FindingDocuments)
{
  DVDoc a = open(fixture("a.pdf"));
  DVDoc b = open(fixture("b.pdf"));
  EXPECT_EQ(DVDocFromDDDoc(DVDocGetDDDoc(b)), b);

  // Lookup by path goes through the tabs of the frames, so both documents have to be listed in a
  // frame before DVDocFromPathName can find them. Lookup by engine document, above, needs no
  // frame.
  FakeFrameList frames;
  FakeFrame frame;
  frame.tabs = {a, b};
  frames.list = {&frame};
  const QString pathB = model.doc(b).path;
  EXPECT_EQ(DVDocFromPathName(pathB), b);
  // Character for character: another spelling of the same file is no match.
  QString other = pathB;
  other.replace(QStringLiteral("/b.pdf"), QStringLiteral("//b.pdf"));
  EXPECT_EQ(DVDocFromPathName(other), nullptr);
}

TEST_F(DocumentApi, SavingPortfolioMembersAndSaveAsParameters)
{
  DVDoc member = model.make(QStringLiteral("/m.pdf"));
  DVDoc portfolio = model.make(QStringLiteral("/p.pdf"));
  // Makes the portfolio the host of the member. The save calls below are all made on the member,
  // and the portfolio is reached through this entry.
  model.hosts[member] = portfolio;

  // Unchanged member of a changed portfolio.
  model.doc(portfolio).saveable = true;
  EXPECT_EQ(DVDocCanSave(member), 1);
  model.doc(portfolio).saveable = false;
  EXPECT_EQ(DVDocCanSave(member), 0);

  // Saves the member when it can, then the portfolio regardless.
  DVDocSave(member);
  EXPECT_EQ(model.doc(member).saves, 0);
  EXPECT_EQ(model.doc(portfolio).saves, 1);
  // With both able to take a save, one call raises the member from 0 to 1 and the portfolio from 1
  // to 2.
  model.doc(member).saveable = true;
  DVDocSave(member);
  EXPECT_EQ(model.doc(member).saves, 1);
  EXPECT_EQ(model.doc(portfolio).saves, 2);

  // DVDocDoSave passes the failed save on as 0. DVDocDoSaveAs answers 1 all the same, having put
  // up its sheet.
  model.doc(member).saveSucceeds = false;
  EXPECT_EQ(DVDocDoSave(member), 0);
  EXPECT_EQ(DVDocDoSaveAs(member), 1);
  EXPECT_EQ(model.doc(member).saveAsSheets, 1);

  _t_DVDocSaveParams params{};
  // The record carries its own size, and the fields not set here stay zero, which is why openFile
  // comes out false in the recorded call.
  params.size = sizeof(params);
  params.pdfOnly = 1;
  params.filterID = "com.example.filter";
  params.useDefaults = 1;
  EXPECT_EQ(DVDocDoSaveAsWithParams(member, nullptr), 0);
  EXPECT_EQ(DVDocDoSaveAsWithParams(member, &params), 1);
  // One recorded call after two tries shows that null parameters are turned away before they reach
  // the document.
  ASSERT_EQ(model.doc(member).saveAsCalls.size(), 1u);
  const auto& call = model.doc(member).saveAsCalls[0];
  // The sense is turned round on the way: pdfOnly 1 arrives as withFilters false.
  EXPECT_FALSE(call.withFilters);
  EXPECT_EQ(call.filterID, "com.example.filter");
  EXPECT_TRUE(call.useDefaults);
  EXPECT_FALSE(call.openFile);
}

TEST_F(DocumentApi, FlagsNamesAndClosing)
{
  DVDoc doc = open(fixture("named.pdf"));
  FakeDocument& fake = model.doc(doc);
  fake.savePathText = QStringLiteral("/some/folder/Report.pdf");
  fake.titleText = QStringLiteral("Quarterly");

  // One text serves both getters. The second result reads "Quarterly" alone, so a getter replaces
  // what the text held and does not append to it.
  DUText text = DUTextNew();
  DVDocGetFileName(doc, text);
  EXPECT_EQ(NSStringFromASText(text), QStringLiteral("Report.pdf"));
  DVDocGetTitle(doc, text);
  EXPECT_EQ(NSStringFromASText(text), QStringLiteral("Quarterly"));
  DUTextDestroy(text);
  DUText savePath = DVDocGetSavePathName(doc);
  EXPECT_EQ(NSStringFromASText(savePath), fake.savePathText);
  // DVDocGetSavePathName returns a text the caller owns, unlike the two getters above, which fill
  // in one passed to them.
  DUTextDestroy(savePath);

  // Only the low byte of the flag counts.
  DVDocSetReadOnly(doc, 0x100);
  EXPECT_EQ(DVDocIsReadOnly(doc), 0);
  DVDocSetReadOnly(doc, 1);
  EXPECT_EQ(DVDocIsReadOnly(doc), 1);
  // Any nonzero state reads back as 1, so the 2 stored here is not returned as such.
  DVDocSetTempState(doc, 2);
  EXPECT_EQ(DVDocIsTemp(doc), 1);
  DVDocSetTempState(doc, 0);
  EXPECT_EQ(DVDocIsTemp(doc), 0);

  // A refused close answers 0 and leaves the document open, so the same pointer can be used for
  // the second try.
  model.refuseClose = true;
  EXPECT_EQ(DVDocClose(doc, 0), 0);
  EXPECT_EQ(model.numDocs(), 1);
  model.refuseClose = false;
  EXPECT_EQ(DVDocClose(doc, 0), 1);
  EXPECT_EQ(model.numDocs(), 0);
}

// Installs itself when constructed and puts the former bridge back when destroyed, so it must be a
// scoped object that does not move. It counts calls only and never touches the parameters it
// receives.
class RecordingPrintBridge final : public DVPrintBridge {
public:
  RecordingPrintBridge() : previous_(DVInstallPrintBridge(this)) {}
  ~RecordingPrintBridge() override { DVInstallPrintBridge(previous_); }
  void print(DVDoc) override { ++dialogs; }
  void printPagesWithParams(DVDoc, _t_DVDocPrintParams*) override { ++jobs; }
  int dialogs = 0, jobs = 0;

private:
  DVPrintBridge* previous_;
};

TEST_F(DocumentApi, PrintRangesAreCheckedBeforeThePrintJob)
{
  DVDoc doc = open(fixture("three.pdf", 3));
  RecordingPrintBridge bridge;
  // Pages count from 0, so the three-page document takes 0 to 2 and {0, 3} is refused. One bad
  // range refuses the whole job even after a good one, as {0, 0} followed by {1, 5} shows. A count
  // of -1 is refused although the range itself is fine.
  const struct {
    std::vector<_t_DDPageRange> ranges;
    int16_t count;
    bool prints;
  } cases[] = {
      {{}, 0, true},
      {{{0, 2, 0}, {1, 1, 0}}, 2, true},
      {{{2, 2, 0}}, 1, true},
      {{{-1, 0, 0}}, 1, false},
      {{{2, 1, 0}}, 1, true}, // printed counting down
      {{{1, -1, 0}}, 1, false},
      {{{0, 3, 0}}, 1, false},
      {{{0, 0, 0}, {1, 5, 0}}, 2, false},
      {{{0, 0, 0}}, -1, false},
  };
  int expectedJobs = 0;
  for (const auto& c : cases) {
    _t_DVDocPrintParams params{};
    params.size = sizeof(params);
    // Both page bounds are -1 in each case. The first case has no ranges either, with a null
    // pointer and count 0, and still prints.
    params.firstPage = -1;
    params.lastPage = -1;
    // The parameters need a pointer to ranges that may be changed and the table is const, so each
    // case works on a copy. The copy has to live until the print call returns.
    auto ranges = c.ranges;
    params.pageRanges = ranges.empty() ? nullptr : ranges.data();
    params.numPageRanges = c.count;
    // A refusal is raised as an engine error, not returned. The helper catches it and gives its
    // code, which is 3 for a bad range and 0 when nothing was raised.
    const DUErrorCode code =
        tessarin::test::raisedCode([&] { DVDocPrintPagesWithParams(doc, &params); });
    // The bridge lives through all the cases, so the expected number is a running total. A refused
    // case must leave it unchanged.
    expectedJobs += c.prints ? 1 : 0;
    EXPECT_EQ(code, c.prints ? 0 : 3) << "case with " << c.count << " ranges";
    EXPECT_EQ(bridge.jobs, expectedJobs);
  }

  DVDocDoPrint(doc);
  EXPECT_EQ(bridge.dialogs, 1);
  DVDocPrintPages(doc, 0, 1, 2, 1, 0);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, QStringLiteral("DVDocPrintPages is not implemented yet!"));
  EXPECT_EQ(bridge.jobs, expectedJobs);
}

// The permission check is a plain function pointer, so the document it refuses is passed through
// this global.
DVDoc gRefusedDoc = nullptr;
DUBool refuseOne(DVDoc doc, int32_t, int32_t)
{
  return doc == gRefusedDoc ? 0 : 1;
}

TEST_F(DocumentApi, AnAttachedDocumentAsksItsOpenContainer)
{
  DVDoc container = open(fixture("container.pdf"));
  DVDoc attached = open(fixture("attached.pdf"));
  // The attached document names its container by path only. The container must therefore also be
  // found among the open tabs before it can be asked.
  model.doc(attached).container = model.doc(container).path;
  FakeFrameList frames;
  FakeFrame frame;
  frame.tabs = {container, attached};
  frames.list = {&frame};

  // With no check installed the request is allowed.
  EXPECT_EQ(DVDocPermRequest(attached, 1, 11), 1);
  gRefusedDoc = container;
  DVSetDocPermCheck(refuseOne);
  // refuseOne would allow the attached document itself, so this 0 can come only from asking the
  // container.
  EXPECT_EQ(DVDocPermRequest(attached, 1, 11), 0);
  EXPECT_EQ(DVDocPermRequest2(container, 1, 11), 0);
  // A container that is not open does not decide.
  frame.tabs = {attached};
  EXPECT_EQ(DVDocPermRequest(attached, 1, 11), 1);
  // The check outlives the test unless it is removed, and gRefusedDoc points at a document that
  // goes with the fixture.
  DVSetDocPermCheck(nullptr);
  gRefusedDoc = nullptr;
}

} // namespace
