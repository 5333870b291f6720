// The file a print-to-file job writes is the one the user confirmed: the
// typed name is kept when its extension is an offered type, and a name
// given the chosen type's extension is asked about when that file exists;
// PostScript needs no printer.
#include "DVAPI/DVAlertSink.h"
#include "DVAPI/DVAppDialogs.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/PrintContext.h"
#include "Print/PrintInfo.h"
#include "Print/PrintJobSubmitter.h"
#include "Print/PrintPrivate.h"
#include "Print/PrintSessionInfo.h"

#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "InkBoxes.h"
#include "common/ChoosingSavePanel.h"
#include "common/ScriptedModalRunner.h"

#include <QDialog>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

using namespace tessarin::test;

namespace {

// Answers every alert with one button, counting them.
class AnsweringAlerts final : public DVAlertSink {
public:
  // answer_ and messages are declared before previous_, so both are ready when the initializer of
  // previous_ installs this object as the sink.
  explicit AnsweringAlerts(int16_t answer) : answer_(answer), previous_(DVInstallAlertSink(this)) {}
  // Puts back the sink that was installed before, so nested instances must end in the reverse
  // order of their construction.
  ~AnsweringAlerts() override { DVInstallAlertSink(previous_); }
  int16_t runAlert(DVAlertRequest& request) override
  {
    messages.append(request.message);
    return answer_;
  }
  QStringList messages;

private:
  int16_t answer_;
  DVAlertSink* previous_;
};

int16_t gFilter = 0;

// Reads gFilter when the panel is made, not when the factory is installed, so each case can set
// its own filter under one installation.
std::unique_ptr<DVFilePanel> typingPanel(const _t_DVOpenSaveDialogParams*, int16_t)
{
  return std::make_unique<test_panels::ChoosingPanel>(gFilter);
}

} // namespace

TEST(PrintToFile, TheTypedNameIsKeptOrGetsTheChosenTypesExtension)
{
  struct Case {
    const char* typed;
    int16_t type; // 0 PDF, 1 PostScript, 2 all files
    bool postScript;
    const char* written;
    bool changed;
  };
  // An offered extension wins over the type: "out.PDF" with type 1 stays as typed, and the match
  // ignores case. An extension that is not offered is kept and added to, so "notes.txt" becomes
  // "notes.txt.ps". Type 2 has no extension of its own and falls back to ".pdf".
  const Case cases[] = {
      {"/d/victim.ps", 0, true, "/d/victim.ps", false},
      {"/d/out.PDF", 1, true, "/d/out.PDF", false},
      {"/d/out", 1, true, "/d/out.ps", true},
      {"/d/out", 0, true, "/d/out.pdf", true},
      {"/d/out", 2, true, "/d/out.pdf", true},
      {"/d/notes.txt", 1, true, "/d/notes.txt.ps", true},
      // PostScript not offered: its extension is not a type of this box.
      {"/d/victim.ps", 0, false, "/d/victim.ps.pdf", true},
      {"/d/out", 1, false, "/d/out.pdf", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Starts as the opposite of the expected value, so a call that leaves it unwritten fails the
    // check.
    bool changed = !c.changed;
    EXPECT_EQ(
        PrintPrivate::PrintFileName(QString::fromLatin1(c.typed), c.type, c.postScript, &changed),
        QString::fromLatin1(c.written));
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(PrintToFile, AChangedNameThatExistsIsAskedAboutAndANoCancels)
{
  const std::string folder = makeScratchFolder("print-to-file");
  writeFileBytes(folder + "/victim.pdf", "another file");
  writeFileBytes(folder + "/victim.ps", "another file");
  struct Case {
    const char* typed;
    int16_t type;
    int16_t answer; // 1 yes, 2 no
    bool chosen;
    const char* written;
    int questions;
  };
  // "victim" with type 0 turns into the existing victim.pdf and is asked about once; "fresh"
  // becomes a name no file has, so its prepared no is not used.
  const Case cases[] = {
      // Typed as it is: the box asked already.
      {"victim.ps", 0, 2, true, "victim.ps", 0},
      {"victim", 0, 1, true, "victim.pdf", 1},
      {"victim", 1, 2, false, "", 1},
      {"fresh", 0, 2, true, "fresh.pdf", 0},
  };
  DVSetFilePanelFactories(nullptr, &typingPanel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    test_panels::gChosenPath = QString::fromStdString(folder + "/" + c.typed);
    gFilter = c.type;
    AnsweringAlerts alerts(c.answer);
    ScriptedModalRunner runner;
    runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& d) { d.accept(); }});
    PrintInfo info;
    info.printToFile = true;
    DOCINFO doc;
    EXPECT_EQ(PrintPrivate::PrintToFile(info, doc, folder + "/source.pdf", true), c.chosen);
    EXPECT_EQ(doc.output, c.chosen ? folder + "/" + c.written : std::string());
    EXPECT_EQ(alerts.messages.size(), c.questions);
    // Choosing the name writes nothing, so the file keeps its bytes even after a yes.
    EXPECT_EQ(readFileBytes(folder + "/victim.pdf"), "another file");
  }
  // The factories are global and would otherwise serve this panel to later tests.
  DVSetFilePanelFactories(nullptr, nullptr);
}

// A file needs no printer: without one, a ".ps" name is offered and gets
// PostScript that Ghostscript draws where the PDF of the same job inks.
TEST(PrintToFile, WithoutAPrinterAPostScriptNameWritesPostScript)
{
  // Submit refuses every job, so a successful EndDocument cannot rest on a queue accepting one.
  struct NoJobs final : PrintJobSubmitter {
    bool Submit(const QString&, const PrintJobOptions&) override { return false; }
  };
  const std::string folder = makeScratchFolder("print-to-file-ps");
  DDDoc doc = openDoc(makePdf(folder + "/source.pdf", 1));
  DDPage page = DDDocAcquirePage(doc, 0);
  PrintSessionInfo info;
  std::vector<QRect> boxes[2];
  for (const char* kind : {"pdf", "ps"}) {
    SCOPED_TRACE(kind);
    auto ctx = PrintContext::Create(&info, std::make_unique<MemoryPrinterSource>(),
                                    std::make_unique<NoJobs>());
    ctx->SetOpenFileCheck(nullptr);
    EXPECT_EQ(ctx->FilePsLevel(), 3);
    const std::string out = folder + "/out." + kind;
    ctx->SetPrintToFile(QString::fromStdString(out));
    EXPECT_EQ(ctx->PrintMode(), kind[1] == 's' ? 1 : 0);
    // Device pixels per point: 144 PPI would give k = 2 and a Letter sheet of 1224 by 1584. The
    // matrix uses it for both axes and its other entries stay zero.
    const float k = ctx->CurPrinterCapsPPI() / 72.f;
    _t_DDPrintParams p{};
    p.size = DD_PRINT_PARAMS_SIZE;
    p.matrix[0] = p.matrix[3] = k;
    p.flags = DD_DRAW_PRINT;
    p.paperWidth = static_cast<int32_t>(612 * k);
    p.paperHeight = static_cast<int32_t>(792 * k);
    p.xRes = p.yRes = ctx->CurPrinterCapsPPI();
    ASSERT_TRUE(ctx->StartDocument(nullptr, QString(), QStringLiteral("job")));
    ASSERT_TRUE(ctx->StartPage());
    ASSERT_TRUE(ctx->PrintPage(page, p));
    ctx->EndPage();
    ASSERT_TRUE(ctx->EndDocument());
    // The second letter tells the kinds apart, 'd' for pdf and 's' for ps, so slot 0 holds the
    // PDF's boxes and slot 1 the PostScript's.
    boxes[kind[1] == 's'] = inkBoxes(out, folder, kind);
  }
  ASSERT_EQ(boxes[0].size(), 1u);
  ASSERT_EQ(boxes[1].size(), 1u);
  // Two blank pages would agree with each other, so ink is required before the edges are compared.
  EXPECT_FALSE(boxes[0][0].isEmpty());
  EXPECT_NEAR(boxes[0][0].left(), boxes[1][0].left(), 2);
  EXPECT_NEAR(boxes[0][0].top(), boxes[1][0].top(), 2);
  EXPECT_NEAR(boxes[0][0].right(), boxes[1][0].right(), 2);
  EXPECT_NEAR(boxes[0][0].bottom(), boxes[1][0].bottom(), 2);
  DDPageRelease(page);
  DDDocClose(doc);
}
