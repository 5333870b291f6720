#include "Print/MemoryPrinterSource.h"
#include "Print/PSContext.h"
#include "Print/PrintContext.h"
#include "Print/PrintJobSubmitter.h"
#include "Print/PrintSessionInfo.h"

#include "Common/StringConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "EngineTestEnv.h"
#include "Print/PrintInfo.h"
#include "Print/PrintPrivate.h"
#include "common/ScriptedModalRunner.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A level of 0 makes a printer without PostScript. With these resolutions a context reports 600
// ppi for it.
PrinterRecord printer(const char* id, int32_t psLevel, bool isDefault = false)
{
  PrinterRecord p;
  p.id = QString::fromLatin1(id);
  p.name = p.id;
  p.isDefault = isDefault;
  p.postScript = psLevel > 0;
  p.languageLevel = QString::number(psLevel);
  p.resolutions = {1200, 600};
  p.outputResolution = 0;
  return p;
}

// Notes the path, options and first five bytes of a job while Submit runs, so the record does not
// depend on the file staying on disk.
struct RecordingSubmitter : PrintJobSubmitter {
  struct Job {
    QString path;
    QByteArray head;
    PrintJobOptions options;
  };
  // The list belongs to the caller and must outlive the context that owns this submitter.
  std::vector<Job>* jobs;
  explicit RecordingSubmitter(std::vector<Job>* j) : jobs(j) {}
  bool Submit(const QString& pdfPath, const PrintJobOptions& options) override
  {
    QFile f(pdfPath);
    f.open(QIODevice::ReadOnly);
    jobs->push_back({pdfPath, f.read(5), options});
    return true;
  }
};

std::unique_ptr<PrintContext> makeContext(std::vector<PrinterRecord> printers,
                                          PrintSessionInfo* info = nullptr,
                                          std::vector<RecordingSubmitter::Job>* jobs = nullptr)
{
  auto source = std::make_unique<MemoryPrinterSource>();
  source->printers = std::move(printers);
  // Static, because the submitter keeps the pointer after this function returns.
  static std::vector<RecordingSubmitter::Job> unused;
  auto c = PrintContext::Create(info, std::move(source),
                                std::make_unique<RecordingSubmitter>(jobs ? jobs : &unused));
  c->SetOpenFileCheck(nullptr);
  return c;
}

QString scratch(const char* name)
{
  return QString::fromStdString(tessarin::test::makeScratchFolder(name));
}

} // namespace

TEST(PrintContextTest, OutputKindFollowsTheExtensionAndThePostScriptLevel)
{
  struct Case {
    const char* path;
    int32_t level;
    bool pdf, ps;
  };
  // A PDF needs just the extension, in either case. A PostScript file also needs a printer of
  // level 2 or higher, so level 1 gives neither kind. Only the last extension counts, which rules
  // out a.pdf.txt.
  const Case cases[] = {
      {"/tmp/a.PDF", 0, true, false}, {"/tmp/a.Ps", 2, false, true},
      {"/tmp/a.ps", 1, false, false}, {"/tmp/a.ps", 0, false, false},
      {"", 3, false, false},          {"/tmp/a.pdf.txt", 3, false, false},
  };
  for (const Case& c : cases) {
    auto ctx = makeContext({printer("p", c.level)});
    ctx->SetCurPrinterByID(QStringLiteral("p"));
    ctx->SetPrintToFile(QString::fromLatin1(c.path));
    EXPECT_EQ(ctx->IsPrintToPDFFile(), c.pdf) << c.path << " level " << c.level;
    EXPECT_EQ(ctx->IsPrintToPSFile(), c.ps) << c.path << " level " << c.level;
    EXPECT_EQ(ctx->PrintMode(), c.ps ? 1 : 0);
    EXPECT_EQ(ctx->IsPrintToFile(), c.pdf || c.ps);
  }
}

TEST(PrintContextTest, AContextWithoutAChosenPrinterStillHasAPositiveResolution)
{
  auto withDefault = makeContext({printer("a", 0), printer("b", 0, true)});
  EXPECT_EQ(withDefault->CurPrinterCapsPPI(), 600) << "the default printer's choice";
  EXPECT_EQ(withDefault->CurPrinterID(), QStringLiteral("b"));
  auto none = makeContext({});
  // With no printer at all the context falls back to 300 ppi, and 2550 dots are then 8.5 inches.
  EXPECT_EQ(none->CurPrinterCapsPPI(), 300);
  EXPECT_EQ(none->PageFormatGetWidth(), 2550.f);

  PrintSessionInfo info;
  // The width is in points: 576 / 72 is 8 inches, which at 150 ppi makes 1200 dots. The image
  // resolution takes precedence over the printer's 600.
  info.imageableWidth = 576;
  auto asImage = makeContext({printer("a", 0, true)}, &info);
  asImage->SetPrintAsImage(150);
  EXPECT_EQ(asImage->CurPrinterCapsPPI(), 150);
  EXPECT_EQ(asImage->PageFormatGetWidth(), 1200.f);
}

TEST(PrintContextTest, EndingWhatWasNeverBegunHasNoEffect)
{
  auto ctx = makeContext({printer("p", 3, true)});
  // Ending is allowed at any time and reports success, while a page cannot start before its
  // document.
  EXPECT_TRUE(ctx->EndPage());
  EXPECT_TRUE(ctx->EndDocument());
  EXPECT_FALSE(ctx->StartPage());
  ctx->CGContextFillRect(QRectF(0, 0, 1, 1)); // no output: ignored
}

TEST(PrintContextTest, ThePostScriptTemporaryFileIsPrivateAndGoesWithTheContext)
{
  const QString out = scratch("ps-temp") + "/out.ps";
  QString temp;
  {
    // The inner block ends the life of the context, and with it the temporary file and its folder.
    auto ctx = makeContext({printer("p", 3, true)});
    ctx->SetCurPrinterByID(QStringLiteral("p"));
    ctx->SetPrintToFile(out);
    ASSERT_TRUE(ctx->StartDocument(nullptr, QString(), QStringLiteral("job")));
    temp = ctx->mTempPSFilePath();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(temp).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Fills st again, now for the folder, where the next check wants no permission bits for group
    // or others.
    EXPECT_EQ(::stat(QFile::encodeName(QFileInfo(temp).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "a folder of our own";
    EXPECT_TRUE(ctx->EndDocument());
    // A second end must succeed without harming the finished file.
    EXPECT_TRUE(ctx->EndDocument());
    EXPECT_TRUE(QFile::exists(out)) << "a job without pages still has header and trailer";
    EXPECT_TRUE(QFile::exists(temp));
  }
  EXPECT_FALSE(QFile::exists(temp));
  EXPECT_FALSE(QDir(QFileInfo(temp).absolutePath()).exists());
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.startsWith("%!PS-Adobe-2.0\n"));
  EXPECT_TRUE(text.contains("%%Pages: 0\n"));
}

TEST(PrintContextTest, FileOutputsNeverReplaceADocumentFile)
{
  const QString folder = scratch("protected");
  const QString doc = folder + "/doc.ps", open = folder + "/open.pdf";
  for (const QString& path : {doc, open}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("original");
  }
  // Static so that the check below can read it without a capture.
  static QString openFile;
  // The check compares text, so the path is stored with links resolved. That works only for an
  // existing file, hence after the writing above.
  openFile = QFileInfo(open).canonicalFilePath();
  for (const QString& target : {doc, open}) {
    auto ctx = makeContext({printer("p", 3, true)});
    ctx->SetOpenFileCheck([](const QString& path) { return path == openFile; });
    ctx->SetCurPrinterByID(QStringLiteral("p"));
    ctx->SetPrintToFile(target);
    // One target is the job's own source document and the other is reported as open. Both would be
    // valid outputs for this level 3 printer, so the refusal comes from the protection.
    EXPECT_FALSE(ctx->StartDocument(nullptr, doc, QString())) << target.toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "original");
  }
}

TEST(PrintContextTest, AFailedPostScriptFileFailsTheJobAndKeepsTheOldOutput)
{
  const QString out = scratch("ps-fail") + "/out.ps";
  {
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  auto ctx = makeContext({printer("p", 3, true)});
  ctx->SetCurPrinterByID(QStringLiteral("p"));
  ctx->SetPrintToFile(out);
  // The converter fails, and so does the fallback: a folder stands where
  // the temporary file was.
  ctx->SetPostScriptConverter([](const QString&, const QString& ps, int, QString*) {
    QFile::remove(ps);
    QDir().mkdir(ps);
    return false;
  });
  ASSERT_TRUE(ctx->StartDocument(nullptr, QString(), QString()));
  const QString temp = ctx->mTempPSFilePath();
  ctx->StartPage();
  // The failure appears only here, when the document is ended and converted, and the old output is
  // replaced only on success.
  EXPECT_FALSE(ctx->EndDocument());
  EXPECT_FALSE(ctx->FailureReason().isEmpty());
  // The test removes the folder its converter put in place of the temporary file.
  QDir().rmdir(temp);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "old");
}

namespace {

// A save panel that records what it offers and chooses a fixed path.
struct SavePanelLog {
  int shown = 0;
  uint16_t filters = 0;
  QString proposed;
};
// Global because the panel factory is a plain function and has nowhere else to leave what it saw.
// The test resets it when done.
SavePanelLog gSavePanel;

class ChoosingPanel final : public DVFilePanel {
public:
  // The runner's step names its dialog by this object name, so the two strings must match.
  ChoosingPanel() { dialog_.setObjectName(QStringLiteral("savePanel")); }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return {QStringLiteral("/chosen/out.pdf")}; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

std::unique_ptr<DVFilePanel> choosingPanel(const _t_DVOpenSaveDialogParams* params, int16_t)
{
  ++gSavePanel.shown;
  gSavePanel.filters = params->numFileFilters;
  gSavePanel.proposed = NSStringFromASText(params->initialFileName);
  return std::make_unique<ChoosingPanel>();
}

} // namespace

TEST(PrintContextTest, PrintToFileOffersPostScriptOnlyWhenAllowed)
{
  // The factory applies to the whole process, so it is removed again at the end.
  DVSetFilePanelFactories(nullptr, &choosingPanel);
  PrintInfo record;
  DOCINFO doc;
  EXPECT_FALSE(PrintPrivate::PrintToFile(record, doc, "/docs/report.pdf", true));
  EXPECT_EQ(gSavePanel.shown, 0) << "no dialog for a job without a file";
  record.printToFile = true;
  for (const bool allowPs : {false, true}) {
    tessarin::test::ScriptedModalRunner runner;
    // The step is queued before PrintToFile opens the panel, as the dialog is modal and something
    // has to accept it.
    runner.steps.push_back({QStringLiteral("savePanel"), [](QDialog& d) { d.accept(); }});
    // Cleared so that the path from the first round cannot satisfy the check in the second.
    doc.output.clear();
    EXPECT_TRUE(PrintPrivate::PrintToFile(record, doc, "/docs/report.pdf", allowPs));
    EXPECT_EQ(gSavePanel.filters, allowPs ? 2 : 1);
    EXPECT_TRUE(gSavePanel.proposed.startsWith(QStringLiteral("report_")));
    EXPECT_TRUE(gSavePanel.proposed.endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(doc.output, "/chosen/out.pdf");
  }
  DVSetFilePanelFactories(nullptr, nullptr);
  gSavePanel = {};
}
