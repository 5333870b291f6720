// The "Doc" methods over the whole document in a real frame: saving under
// another name, closing once the script is done, mailing a copy, printing
// and the print settings object.
#include "Common/CanonicalPath.h"
#include "Common/PathUtil.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocPrint.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "JavaScript/JSDocFile.h"
#include "JavaScript/JSFileUtil.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/PrintBridge.h"
#include "Print/PrintInfo.h"
#include "Print/PrintSettingWindow.h"
#include "SaveCheckProbe/SaveCheckProbeState.h"
#include "ScriptAppFixture.h"
#include "ViewerTestSupport.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/notify.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using viewer_test::RecordingRunner;
using viewer_test::ScriptedAlerts;

// What the engine was asked to write, seen from its will-save notice.
struct SaveLog {
  // Entry i here belongs to entry i of paths, and the length counts the saves the engine
  // announced.
  std::vector<uint16_t> flags;
  std::vector<std::string> paths;
};
// A global because the notice calls a plain function and is registered with null client data.
// SetUp empties it, so entries do not carry over from one test to the next.
SaveLog gSaves;

// The cast to a void pointer at registration drops the type, so the compiler cannot check these
// parameters against what the notice passes; keep them in step by hand.
void recordSave(DDDoc, const _t_DDDocSaveParams* params, void*)
{
  gSaves.flags.push_back(params->saveFlags);
  // A save without a new path still pushes an empty string, which keeps both vectors the same
  // length.
  gSaves.paths.push_back(params->newPath ? ASPathNameToTString(nullptr, params->newPath) : "");
}

// callIn runs a native method in a named event and tells whether it succeeded; console runs script
// text and gives its value. Saves are judged by gSaves and by the files on disk.
class DocFileMethods : public ScriptAppFixture {
protected:
  void SetUp() override
  {
    gSaves = {};
    ScriptAppFixture::SetUp();
    DVAppRegisterNotification(NTF_DDDocWillSaveEx, 0, reinterpret_cast<void*>(&recordSave),
                              nullptr);
  }
  void TearDown() override
  {
    DVAppUnregisterNotification(NTF_DDDocWillSaveEx, 0, reinterpret_cast<void*>(&recordSave),
                                nullptr);
    YSDocumentController& docs = YSDocumentController::shared();
    // Cleared before the base class tears down, so that documents left open no longer count as
    // changed.
    for (int64_t i = 0; i < docs.numDocs(); ++i)
      DDDocClearFlags(docs.document(i)->pdDoc(), DD_DOC_MODIFIED);
    ScriptAppFixture::TearDown();
  }

  YSDoc* openPages(const char* name, int pages)
  {
    tessarin::test::makePdf(path(name), pages);
    return openFile(QString::fromUtf8(name));
  }
  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
  QByteArray bytes(const char* name) const
  {
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The message of what the script raised, or its value.
  std::string raised(DDDoc doc, const std::string& call)
  {
    // A try statement has a value in script: that of the call, or that of the catch block when the
    // call raises. One string so serves both outcomes.
    return console(doc, ("try { " + call + " } catch (e) { e.message }").c_str());
  }
  // Runs events until the document count is n; false when it never gets there.
  static bool waitForDocs(int64_t n)
  {
    QDeadlineTimer deadline(5000);
    while (YSDocumentController::shared().numDocs() != n && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Counted again instead of reading the deadline, so reaching n in the last pass still gives
    // true.
    return YSDocumentController::shared().numDocs() == n;
  }
};

// A call without a value reads back as this text whether it worked or not: the mail test gets it
// for a confirmed and for a declined mail, and tells them apart by the runner.
constexpr const char* kFailed = "undefined";

// The fourth argument true adds DD_SAVE_COPY to DD_SAVE_FULL. Refused are another extension, a
// folder that does not exist, the CHTTP file system and a call without a path; an extension in
// capitals passes.
TEST_F(DocFileMethods, SaveAsWritesPdfsBesideTheDocumentWithItsFlags)
{
  YSDoc* doc = openPages("own.pdf", 2);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  const struct {
    const char* args;
    bool ok;
    const char* written; // "" when nothing may be written
    uint16_t flags;
  } cases[] = {
      {"'copy.PDF', '', '', true", true, "copy.PDF", DD_SAVE_FULL | DD_SAVE_COPY},
      {"'notes.txt'", false, "", 0},
      {"'missing/x.pdf'", false, "", 0},
      {"{cPath: 'web.pdf', cFS: 'CHTTP'}", false, "", 0},
      {"", false, "", 0},
      {"'x.PDF'", true, "x.PDF", DD_SAVE_FULL},
  };
  // The order matters: the plain save of x.PDF comes last because it moves the document, and the
  // path check after the loop reads where it ended up.
  for (const auto& c : cases) {
    gSaves = {};
    EXPECT_EQ(callIn(pd, "Batch", "Exec", &JSDocFile::SaveAsExecute, c.args), c.ok) << c.args;
    if (*c.written) {
      ASSERT_EQ(gSaves.flags.size(), 1u) << c.args;
      EXPECT_EQ(gSaves.flags[0], c.flags) << c.args;
      EXPECT_EQ(gSaves.paths[0], path(c.written)) << c.args;
      EXPECT_TRUE(QFile::exists(dir.filePath(c.written))) << c.args;
    } else {
      EXPECT_TRUE(gSaves.flags.empty()) << c.args;
    }
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("notes.txt")));
  // A copy leaves the document where it was; a save moves it.
  EXPECT_TRUE(YuIsSamePath(QString::fromStdString(PDDocGetPathName(pd)), dir.filePath("x.PDF")));
}

TEST_F(DocFileMethods, SaveAsAsksBeforeWritingOverAFileAndNeverOverAnOpenDocument)
{
  YSDoc* doc = openPages("own.pdf", 2);
  YSDoc* other = openPages("other.pdf", 1);
  ASSERT_TRUE(doc && other);
  // Three pages against the two of own.pdf, so a real write changes the bytes and the last check
  // can see it.
  tessarin::test::makePdf(path("old.pdf"), 3);
  const QByteArray old = bytes("old.pdf");
  const QByteArray otherBytes = bytes("other.pdf");
  DDDoc pd = doc->pdDoc();
  ScriptedAlerts alerts;
  // Over an unrelated file the confirmation shows even unasked; declined,
  // the call succeeds and writes nothing.
  alerts.answers = {0, 0};
  EXPECT_TRUE(callIn(pd, "Batch", "Exec", &JSDocFile::SaveAsExecute, "'old.pdf'"));
  EXPECT_TRUE(callIn(pd, "Batch", "Exec", &JSDocFile::SaveAsExecute,
                     "{cPath: 'old.pdf', bPromptToOverwrite: true}"));
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_TRUE(alerts.shown[0].message.contains(dir.filePath("old.pdf")));
  EXPECT_TRUE(gSaves.flags.empty());
  EXPECT_EQ(bytes("old.pdf"), old);
  // Another open document's file is refused without asking.
  EXPECT_FALSE(callIn(pd, "Batch", "Exec", &JSDocFile::SaveAsExecute, "'other.pdf'"));
  EXPECT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(bytes("other.pdf"), otherBytes);
  // Its own file goes unasked; accepted, an unrelated one is written.
  EXPECT_TRUE(callIn(pd, "Batch", "Exec", &JSDocFile::SaveAsExecute, "'own.pdf'"));
  EXPECT_EQ(alerts.shown.size(), 2u);
  alerts.answers = {1};
  EXPECT_TRUE(callIn(pd, "Batch", "Exec", &JSDocFile::SaveAsExecute, "'old.pdf'"));
  // One notice for own.pdf and one for the accepted old.pdf; the two declined calls and the
  // refused one added none.
  EXPECT_EQ(gSaves.flags.size(), 2u);
  EXPECT_NE(bytes("old.pdf"), old);
}

TEST_F(DocFileMethods, SaveAsOutsideThePrivilegedEventsNeedsTheOutsideTable)
{
  YSDoc* doc = openPages("own.pdf", 1);
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(callIn(doc->pdDoc(), "Doc", "Open", &JSDocFile::SaveAsExecute, "'x.pdf'"));
  EXPECT_TRUE(
      callIn(doc->pdDoc(), "Menu", "Exec", &JSDocFile::SaveAsExecute, "'m.pdf', '', '', true"));
  EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
  // Comparing the whole vector shows both that the menu event saved a copy and that the refused
  // open event started no save.
  EXPECT_EQ(gSaves.flags, std::vector<uint16_t>{DD_SAVE_FULL | DD_SAVE_COPY});
}

// Adds a plug-in that is asked when an event lacks the privilege to save. Test and plug-in share
// one struct: the test sets answer, and calls and lastDoc show what was asked.
class DocSaveCheck : public DocFileMethods {
protected:
  void SetUp() override
  {
    // The library has to lie in plug_ins before the base SetUp runs; its symbol is looked up
    // afterwards, once it is mapped.
    const QString library =
        viewer_test::InstallTestPlugin(dir.path(), "SaveCheckProbe", QStringLiteral("plug_ins"));
    DocFileMethods::SetUp();
    auto get = reinterpret_cast<SaveCheckProbeGetStateProc>(
        viewer_test::MappedPluginSymbol(library, "SaveCheckProbeGetState"));
    // A fatal failure in SetUp keeps the test body from running, so the test can use state without
    // checking it.
    ASSERT_NE(get, nullptr);
    state = get();
    *state = {1, 0, nullptr};
  }
  SaveCheckProbeState* state = nullptr;
};

TEST_F(DocSaveCheck, TheOutsideTableLetsADocumentScriptSaveUnprivileged)
{
  YSDoc* doc = openPages("own.pdf", 1);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  EXPECT_TRUE(callIn(pd, "Doc", "Open", &JSDocFile::SaveAsExecute, "'allowed.pdf', '', '', true"));
  EXPECT_EQ(state->calls, 1);
  EXPECT_EQ(state->lastDoc, pd);
  // Granted this way the save is a forced incremental one, where the privileged events get
  // DD_SAVE_FULL.
  EXPECT_EQ(gSaves.flags, std::vector<uint16_t>{DD_SAVE_FORCE_INCREMENTAL | DD_SAVE_COPY});
  EXPECT_TRUE(QFile::exists(dir.filePath("allowed.pdf")));
  state->answer = 0;
  EXPECT_FALSE(callIn(pd, "Doc", "Open", &JSDocFile::SaveAsExecute, "'refused.pdf'"));
  EXPECT_FALSE(QFile::exists(dir.filePath("refused.pdf")));
  // A privileged event never asks.
  EXPECT_TRUE(callIn(pd, "Console", "Exec", &JSDocFile::SaveAsExecute, "'c.pdf', '', '', true"));
  // One question for allowed.pdf, one for refused.pdf and none for the console's save.
  EXPECT_EQ(state->calls, 2);
}

TEST_F(DocFileMethods, CloseDocAnswersFirstAndClosesWithoutSavingOnceNoModalIsOpen)
{
  YSDoc* doc = openPages("close.pdf", 1);
  ASSERT_NE(doc, nullptr);
  const QByteArray before = bytes("close.pdf");
  DDDoc pd = doc->pdDoc();
  // The 7 shows that the script runs on after closeDoc: the close is only requested, so pd stays
  // valid for the next checks. The new page leaves a change that a close could ask about.
  EXPECT_EQ(console(pd, "this.newPage(); this.closeDoc(true); 7"), "7");
  ASSERT_TRUE(DDDocGetFlags(pd) & DD_DOC_MODIFIED);
  ScriptedAlerts alerts;
  // The close has to wait while a modal is open. The two rounds of events give it the chance to
  // run too early, and the count shows that it did not.
  DVAppBeginModal(nullptr);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(YSDocumentController::shared().numDocs(), 1);
  DVAppEndModal();
  EXPECT_TRUE(waitForDocs(0));
  // The no-save flag: nobody was asked and the file is as it was.
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(bytes("close.pdf"), before);
}

TEST_F(DocFileMethods, AnOpenScriptClosesItsDocumentAfterTheTabShows)
{
  // A document-level script in the name tree, run as the file opens. The backslashes escape the
  // parentheses inside the PDF string.
  tessarin::test::makePdf(path("self.pdf"), {tessarin::test::PageSpec{}},
                          "/Names << /JavaScript << /Names [(a) << /S /JavaScript /JS "
                          "(this.closeDoc\\(true\\)) >>] >> >>");
  YSFrameController* frame = YSFrameMgr::shared().windows().front();
  const int32_t tabs = frame->numTabs();
  delegate_.handleLaunchRequest(
      AppLaunchRequest::fromArguments({QStringLiteral("self.pdf")}, dir.path()));
  // Loading has ended and the tab is there; the close comes after.
  ASSERT_EQ(YSDocumentController::shared().numDocs(), 1);
  EXPECT_EQ(frame->numTabs(), tabs + 1);
  EXPECT_TRUE(waitForDocs(0));
  EXPECT_EQ(frame->numTabs(), tabs);
}

TEST_F(DocFileMethods, MailDocHandsATemporaryCopyToTheComposeWindowOnlyWhenConfirmed)
{
  YSDoc* doc = openPages("Report.pdf", 1);
  ASSERT_NE(doc, nullptr);
  DDDoc pd = doc->pdDoc();
  RecordingRunner runner;
  ScriptedAlerts alerts;
  alerts.answers = {1};
  EXPECT_EQ(console(pd, "this.mailDoc({bUI: false, cTo: 'ann@example.org', cMsg: 'Hi'})"), kFailed);
  // The confirmation appears even with bUI false.
  ASSERT_EQ(alerts.shown.size(), 1u);
  ASSERT_EQ(runner.runs, 1);
  EXPECT_EQ(runner.program, QStringLiteral("xdg-email"));
  const QStringList& a = runner.arguments;
  // Asserted first because indexOf gives -1 for a missing entry, and the + 1 below would then read
  // argument 0.
  ASSERT_TRUE(a.contains(QStringLiteral("--attach")));
  const QString attached = a[a.indexOf(QStringLiteral("--attach")) + 1];
  EXPECT_EQ(QFileInfo(attached).fileName(), QStringLiteral("Report.pdf"));
  EXPECT_FALSE(YuIsSamePath(attached, dir.filePath("Report.pdf")));
  EXPECT_TRUE(QFile::exists(attached));
  // The script named no subject, so the file name takes its place.
  EXPECT_EQ(a[a.indexOf(QStringLiteral("--subject")) + 1], QStringLiteral("Report.pdf"));
  EXPECT_EQ(a[a.indexOf(QStringLiteral("--body")) + 1], QStringLiteral("Hi"));
  EXPECT_EQ(a.last(), QStringLiteral("ann@example.org"));
  // Declined: nothing is started.
  alerts.answers = {0};
  EXPECT_EQ(console(pd, "this.mailDoc(true, 'bob@example.org', '', '', 'S')"), kFailed);
  EXPECT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(runner.runs, 1);
  // Without the compose window a recipient must be named.
  std::string message;
  // Looked up and not spelled out, so the check holds whatever wording is loaded.
  GetLocalizedString("IDS_DOC_JSMSG_NUMBEROFARGSERROR", message);
  EXPECT_EQ(raised(pd, "this.mailDoc(false)"), message);
  EXPECT_EQ(alerts.shown.size(), 2u);
}

TEST(MailDocPath, ANewDocumentIsCopiedUnderTheTemporaryName)
{
  DDDoc doc = DDDocCreate();
  // Left, top, right and bottom in 16.16 fixed point: 200 << 16 is 200 points, which makes a
  // square page.
  const _t_DUFixedRect box{0, 200 << 16, 200 << 16, 0};
  DDPageRelease(DDDocCreatePage(doc, -1, &box));
  bool made = false;
  // When made comes back true a temporary file was written, and the caller has to delete it.
  const std::string copy = GetMailDocPath(doc, &made);
  // Closed before the first assertion, so a failure there does not leave the document open.
  DDDocClose(doc);
  ASSERT_TRUE(made);
  EXPECT_EQ(QFileInfo(QString::fromStdString(copy)).fileName(), QStringLiteral("tmp.pdf"));
  EXPECT_GT(QFileInfo(QString::fromStdString(copy)).size(), 0);
  QFile::remove(QString::fromStdString(copy));
}

// The print settings dialog, answering Cancel and counting its runs.
class CountingSettingWindow final : public PrintSettingWindow {
public:
  // The count lives in the maker, since a window is made for one call and is gone when the test
  // reads it.
  explicit CountingSettingWindow(int& shown) : shown_(shown) {}
  void SetPrintData(const PrintInfo& info) override { info_ = info; }
  int RunModal() override
  {
    ++shown_;
    return 0;
  }
  const PrintInfo& GetPrintData() const override { return info_; }
  std::shared_ptr<PrintContext> GetPrintContext() override { return PrintBridgeMakeContext(); }

private:
  int& shown_;
  PrintInfo info_;
};

TEST_F(DocFileMethods, PrintAlwaysShowsTheDialogAndChecksItsRange)
{
  YSDoc* doc = openPages("print.pdf", 3);
  ASSERT_NE(doc, nullptr);
  // No printer: the dialog opens all the same for its file destinations.
  struct NoPrinters final : PrintBridgeSources {
    std::unique_ptr<PrinterSource> printerSource() override
    {
      return std::make_unique<MemoryPrinterSource>();
    }
  } none;
  // The sources and the maker are locals, so the pointers to them must be withdrawn before the
  // test returns. The loop uses only expectations, which lets the restoring lines run even after a
  // mismatch.
  PrintBridgeSources* const previousSources = SetPrintBridgeSources(&none);
  struct CountingMaker final : PrintSettingWindowMaker {
    std::unique_ptr<PrintSettingWindow> Make(DDDoc, int) override
    {
      return std::make_unique<CountingSettingWindow>(shown);
    }
    bool OpensWithoutPrinters() const override { return true; }
    int shown = 0;
  } maker;
  int& shown = maker.shown;
  SetPrintSettingWindowMaker(&maker);
  // Installing null first hands back the bridge in place, to be restored at the end;
  // PrintBridgeInstall then puts in its own.
  DVPrintBridge* previousBridge = DVInstallPrintBridge(nullptr);
  PrintBridgeInstall();
  // Pages count from 0, so in three pages an end of 3 and a start of -1 are refused and the total
  // stays at 2. A start of 2 with an end of 1 still opens the dialog and brings it to 3.
  const struct {
    const char* context;
    const char* args;
    bool ok;
    int shown; // dialogs so far
  } cases[] = {
      {"Doc", "false", true, 1},           {"Batch", "{bUI: false, nStart: 1}", true, 2},
      {"Console", "true, 0, 3", false, 2}, {"Console", "false, -1", false, 2},
      {"Console", "true, 2, 1", true, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(callIn(doc->pdDoc(), c.context, c.context[0] == 'D' ? "Open" : "Exec",
                     &JSDocFile::PrintExecute, c.args),
              c.ok)
        << c.args;
    EXPECT_EQ(shown, c.shown) << c.args;
  }
  DVInstallPrintBridge(previousBridge);
  SetPrintSettingWindowMaker(nullptr);
  SetPrintBridgeSources(previousSources);
  // Neither the cancelled nor the refused calls may leave the lock set.
  EXPECT_FALSE(s_bPrintLock);
}

TEST_F(DocFileMethods, GetPrintParamsMakesAPrintParamsObject)
{
  YSDoc* doc = openPages("params.pdf", 1);
  ASSERT_NE(doc, nullptr);
  // The array reads back as comma-joined text. The final false shows that a second call builds a
  // new object.
  EXPECT_EQ(run(doc->pdDoc(), "var p = this.getPrintParams(); "
                              "[typeof p, p.constants.handling.none, p === this.getPrintParams()]"),
            "object,1,false");
}

} // namespace
