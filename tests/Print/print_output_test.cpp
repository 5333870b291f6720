// A synthetic two-sheet job through each output: checked with qpdf,
// Ghostscript and the engine's word finder.
#include "Print/MemoryPrinterSource.h"
#include "Print/PrintContext.h"
#include "Print/PrintJobSubmitter.h"
#include "Print/PrintSessionInfo.h"

#include "EngineTestEnv.h"
#include "Fixtures.h"
#include "InkBoxes.h"

#include <folvane/ddsheet.h>
#include <folvane/folvane.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace tessarin::test;

namespace {

// Device pixels per inch for the whole job. The printer record and placement() both use it, so the
// 576 by 756 point imageable area becomes 1200 by 1575 pixels.
constexpr int32_t kDpi = 150;

// One Letter page: two words at known places and a noisy image that does
// not compress, so that a second copy of it would show in the file size.
std::string sourcePdf(const std::string& folder)
{
  PdfWriter w;
  // The catalog and page tree numbers are reserved before their bodies exist because the page
  // names its parent while the tree lists the page as a kid. Both bodies are filled in with set()
  // once the page number is known.
  const int catalog = w.reserve();
  const int pages = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int image = w.addNoiseImage(96, 7);
  const int content =
      w.addStream("", "BT /F1 24 Tf 72 700 Td (Alpha) Tj ET BT /F1 24 Tf 400 100 Td (Omega) Tj ET "
                      "q 96 0 0 96 300 400 cm /Im1 Do Q");
  const int page =
      w.add("<< /Type /Page /Parent " + std::to_string(pages) +
            " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + std::to_string(font) +
            " 0 R >> /XObject << /Im1 " + std::to_string(image) + " 0 R >> >> /Contents " +
            std::to_string(content) + " 0 R >>");
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  w.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  const std::string path = folder + "/source.pdf";
  writeFileBytes(path, w.finish(catalog));
  return path;
}

// Records each job in vectors owned by the test. Both pointers must be set before a job reaches
// Submit; the instance that context() makes by default leaves them null, so it suits only jobs
// that go to a file.
struct Submitted : PrintJobSubmitter {
  std::vector<std::pair<QString, PrintJobOptions>>* jobs = nullptr;
  std::vector<std::string>* checks = nullptr;
  bool Submit(const QString& path, const PrintJobOptions& o) override
  {
    jobs->push_back({path, o});
    // The check runs here, before Submit returns, because the PDF is gone once the job is over. On
    // a non-zero exit the tool's output is stored instead of "ok", so a failed expectation prints
    // the reason.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    qpdf.waitForFinished();
    checks->push_back(qpdf.exitCode() == 0 ? "ok" : qpdf.readAllStandardOutput().toStdString());
    return true;
  }
};

PrinterRecord psPrinter()
{
  PrinterRecord p;
  p.id = QStringLiteral("office/duplex");
  p.name = QStringLiteral("Office");
  p.isDefault = p.postScript = true;
  p.languageLevel = QStringLiteral("3");
  p.resolutions = {kDpi};
  p.outputResolution = kDpi;
  return p;
}

PrintSessionInfo letter()
{
  // Margins of 18 points on each side make up the Letter sheet: 18 + 576 + 18 = 612 and 18 + 756 +
  // 18 = 792.
  PrintSessionInfo info;
  info.imageableX = info.imageableY = 18;
  info.imageableWidth = 576;
  info.imageableHeight = 756;
  return info;
}

// Builds the matrix from page points to device pixels. The scale is a plain factor, but x and y
// are already pixels: scale 0.5 gives k = 0.5 * 150 / 72, about 1.04, and the offset is used as
// passed.
_t_DDPrintParams placement(double scale, double x, double y)
{
  _t_DDPrintParams p{};
  p.size = DD_PRINT_PARAMS_SIZE;
  const float k = static_cast<float>(scale * kDpi / 72);
  const float m[6] = {k, 0, 0, k, static_cast<float>(x), static_cast<float>(y)};
  std::copy(m, m + 6, p.matrix);
  p.flags = DD_DRAW_PRINT;
  p.paperWidth = 576 * kDpi / 72;
  p.paperHeight = 756 * kDpi / 72;
  p.xRes = p.yRes = kDpi;
  p.psLevel = 3;
  return p;
}

// Sheet 1: the page at half size at the imageable origin, with a framed
// mark; sheet 2: the page at full size (shifted down by the margins).
bool runJob(PrintContext& ctx, DDPage page, int sheets = 2)
{
  if (!ctx.StartDocument(nullptr, QString(), QStringLiteral("Two sheets")))
    return false;
  for (int sheet = 0; sheet < sheets; ++sheet) {
    if (!ctx.StartPage())
      return false;
    // The offset of -37.5 pixels is the 18 point margin at 150 dpi (18 * 150 / 72). It cancels the
    // imageable origin, so on sheet 2 a point of the page has the same position on the paper.
    const bool half = sheet == 0;
    if (!ctx.PrintPage(page, half ? placement(0.5, 0, 0) : placement(1, -37.5, -37.5)))
      return false;
    if (half) {
      // This mark is drawn through the context and not taken from the source page, so comparing
      // the outputs covers direct drawing as well as placed pages.
      PrintColor black;
      black.count = 1;
      ctx.CGContextSetFillColorWithColor(black);
      ctx.CGContextFillRect(QRectF(900, 900, 150, 150));
    }
    ctx.EndPage();
  }
  return ctx.EndDocument();
}

std::unique_ptr<PrintContext> context(PrintSessionInfo* info,
                                      std::unique_ptr<PrintJobSubmitter> submitter = nullptr)
{
  auto source = std::make_unique<MemoryPrinterSource>();
  // The printer id must be the same here, in the sides table and in the SetCurPrinterByID call
  // below, since it is the key that ties them together.
  source->printers = {psPrinter()};
  source->sides = {{QStringLiteral("office/duplex"), 7}};
  auto ctx = PrintContext::Create(info, std::move(source),
                                  submitter ? std::move(submitter) : std::make_unique<Submitted>());
  ctx->SetOpenFileCheck(nullptr);
  ctx->SetCurPrinterByID(QStringLiteral("office/duplex"));
  return ctx;
}

// The engine returns two bytes per character, high byte first, and only the low byte is kept: 00
// 41 becomes "A". The buffer holds words of up to 256 characters.
std::string ascii(DDWord w)
{
  char bytes[512];
  const int n = DDWordGetLength(w);
  DDWordGetString(w, bytes, 2 * n);
  std::string out;
  for (int i = 0; i < n; ++i)
    out += bytes[2 * i + 1];
  return out;
}

// The words of a page with the lower-left corner of their first quad.
std::map<std::string, QPointF> words(DDDoc doc, int32_t page)
{
  std::map<std::string, QPointF> out;
  DDWordFinder wf = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
  DDWord* list = nullptr;
  int32_t count = 0;
  DDWordFinderAcquireWordList(wf, page, nullptr, &list, nullptr, nullptr, &count);
  // Words are read before the list is released, and the finder is destroyed last. A word that
  // occurs twice on the page keeps only its last position.
  for (int32_t i = 0; i < count; ++i) {
    _t_DUFixedQuad q{};
    DDWordGetNthQuad(list[i], 0, &q);
    out[ascii(list[i])] = QPointF(DUFixedToFloat(q.bl.h), DUFixedToFloat(q.bl.v));
  }
  DDWordFinderReleaseWordList(wf, page);
  DDWordFinderDestroy(wf);
  return out;
}

// Members are initialised in declaration order, and each needs the one before it: folder, then
// document, then page. Reordering them would break this. The destructor goes the other way and
// releases the page before closing its document.
struct Source {
  std::string folder = makeScratchFolder("print-output");
  DDDoc doc = openDoc(sourcePdf(folder));
  DDPage page = DDDocAcquirePage(doc, 0);
  ~Source()
  {
    DDPageRelease(page);
    DDDocClose(doc);
  }
};

} // namespace

TEST(PrintOutputTest, PdfAndPostScriptFilesCarryTheSameSheets)
{
  Source src;
  PrintSessionInfo info = letter();
  const std::string pdf = src.folder + "/out.pdf", ps = src.folder + "/out.ps";
  {
    // The inner scope destroys the context before the file is read back.
    auto ctx = context(&info);
    ctx->SetPrintToFile(QString::fromStdString(pdf));
    ASSERT_TRUE(runJob(*ctx, src.page));
  }
  {
    auto ctx = context(&info);
    ctx->SetPrintToFile(QString::fromStdString(ps));
    // Only the file name differs from the PDF run, so the .ps ending is what selects mode 1.
    ASSERT_EQ(ctx->PrintMode(), 1);
    ASSERT_TRUE(runJob(*ctx, src.page));
  }

  EXPECT_EQ(
      runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), QString::fromStdString(pdf)}),
      0);
  DDDoc out = openDoc(pdf);
  ASSERT_EQ(DDDocGetNumPages(out), 2);
  for (int32_t i = 0; i < 2; ++i) {
    DDPage page = DDDocAcquirePage(out, i);
    _t_DUFixedRect box{};
    // The box must be the full Letter sheet starting at zero, not the smaller imageable area.
    DDPageGetMediaBox(page, &box);
    DDPageRelease(page);
    EXPECT_EQ(DUFixedToFloat(box.left), 0);
    EXPECT_EQ(DUFixedToFloat(box.bottom), 0);
    EXPECT_EQ(DUFixedToFloat(box.right), 612);
    EXPECT_EQ(DUFixedToFloat(box.top), 792);
  }
  // Half size from the imageable origin (18, 18): user (72, 700) lands at
  // (54, 368); at full size shifted by 18 points the page sits as printed.
  const auto half = words(out, 0), full = words(out, 1);
  ASSERT_TRUE(half.count("Alpha") && half.count("Omega"));
  // Sheet 1 adds the margin to half the source position: 18 + 72 / 2 = 54 for Alpha and 18 + 400 /
  // 2 = 218 for Omega. On sheet 2 the source values 72 and 400 come back unchanged.
  EXPECT_NEAR(half.at("Alpha").x(), 54, 1.5);
  EXPECT_NEAR(half.at("Omega").x(), 218, 1.5);
  ASSERT_TRUE(full.count("Alpha"));
  EXPECT_NEAR(full.at("Alpha").x(), 72, 1.5);
  ASSERT_TRUE(full.count("Omega"));
  EXPECT_NEAR(full.at("Omega").x(), 400, 1.5);
  DDDocClose(out);

  // With no display device Ghostscript only executes the program, so this catches PostScript
  // errors; where the ink lands is compared below.
  EXPECT_EQ(
      runProgram(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dBATCH"),
                                        QStringLiteral("-dNOPAUSE"), QStringLiteral("-dSAFER"),
                                        QStringLiteral("-dNODISPLAY"), QString::fromStdString(ps)}),
      0);
  const auto pdfBoxes = inkBoxes(pdf, src.folder, "pdf");
  const auto psBoxes = inkBoxes(ps, src.folder, "ps");
  ASSERT_EQ(pdfBoxes.size(), 2u);
  ASSERT_EQ(psBoxes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Without this, two blank sheets would agree with each other and pass.
    EXPECT_FALSE(pdfBoxes[i].isEmpty());
    EXPECT_NEAR(pdfBoxes[i].left(), psBoxes[i].left(), 2);
    EXPECT_NEAR(pdfBoxes[i].top(), psBoxes[i].top(), 2);
    EXPECT_NEAR(pdfBoxes[i].right(), psBoxes[i].right(), 2);
    EXPECT_NEAR(pdfBoxes[i].bottom(), psBoxes[i].bottom(), 2);
  }
}

TEST(PrintOutputTest, APagePlacedTwiceStoresItsImageOnce)
{
  Source src;
  PrintSessionInfo info = letter();
  std::map<int, qint64> sizes;
  for (int sheets : {1, 2}) {
    const std::string path = src.folder + "/sheets" + std::to_string(sheets) + ".pdf";
    auto ctx = context(&info);
    ctx->SetPrintToFile(QString::fromStdString(path));
    ASSERT_TRUE(runJob(*ctx, src.page, sheets));
    sizes[sheets] = QFile(QString::fromStdString(path)).size();
  }
  // Half of 96 * 96 * 3 bytes, 13824, is the floor that proves the noise image really dominates
  // the file. Only then does the next limit mean something: a second copy would nearly double the
  // size, while a shared one must add less than a quarter.
  EXPECT_GT(sizes[1], 96 * 96 * 3 / 2);
  EXPECT_LT(sizes[2], sizes[1] * 5 / 4);
}

TEST(PrintOutputTest, APrinterGetsOnePdfWithTheJobOptions)
{
  Source src;
  PrintSessionInfo info = letter();
  info.copies = 3;
  info.collate = false;
  // Declared ahead of the context, so they outlive the submitter that holds pointers to them.
  std::vector<std::pair<QString, PrintJobOptions>> jobs;
  std::vector<std::string> checks;
  auto submitter = std::make_unique<Submitted>();
  submitter->jobs = &jobs;
  submitter->checks = &checks;
  auto ctx = context(&info, std::move(submitter));
  ctx->mSetting().PrintSettingSetDuplex(2);
  // No output file is set, so the job must go through the submitter.
  ASSERT_FALSE(ctx->IsPrintToFile());
  ASSERT_TRUE(runJob(*ctx, src.page));
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(checks[0], "ok");
  const PrintJobOptions& o = jobs[0].second;
  EXPECT_EQ(o.printerId, QStringLiteral("office/duplex"));
  EXPECT_EQ(o.jobName, QStringLiteral("Two sheets"));
  EXPECT_EQ(o.copies, 3);
  EXPECT_FALSE(o.collate);
  EXPECT_EQ(o.duplex, 2);
  EXPECT_EQ(o.resolution, kDpi);
  EXPECT_EQ(o.media, QStringLiteral("Letter"));
  EXPECT_EQ(o.orientation, 1);
  EXPECT_FALSE(QFile::exists(jobs[0].first)) << "the private file goes after the job";
}

TEST(PrintOutputTest, TheSheetWriterReplacesItsTargetOnlyWhenClosed)
{
  Source src;
  const std::string target = src.folder + "/target.pdf";
  writeFileBytes(target, "old");
  auto leftovers = [&] {
    int n = 0;
    for (const QString& name : QDir(QString::fromStdString(src.folder)).entryList(QDir::Files))
      n += name.startsWith(u'.') ? 1 : 0;
    return n;
  };
  const float device[6] = {1, 0, 0, 1, 0, 0};
  // A scale of 72 / 150 cancels the dpi factor in placement(), leaving k = 1, so one unit is one
  // point on the 612 by 792 sheet.
  const _t_DDPrintParams p = placement(72.0 / kDpi, 0, 0);
  // The aborted pass has to come first: it expects "old" to be still in place, and the closing
  // pass overwrites it.
  for (const bool close : {false, true}) {
    DDSheetWriter w = DDSheetWriterOpen(target.c_str());
    DDSheetWriterBeginSheet(w, 612, 792, device);
    DDSheetWriterPlacePage(w, src.page, &p);
    // The bad call is made while w has a sheet open, so the closing pass also shows that the error
    // leaves that writer usable.
    EXPECT_EQ(raisedCode([&] { DDSheetWriterEndSheet(nullptr); }), DU_ERR_BAD_PARAMETER);
    if (close) {
      DDSheetWriterClose(w); // ends the open sheet
    } else {
      DDSheetWriterAbort(w);
    }
    EXPECT_EQ(readFileBytes(target) == "old", !close);
    EXPECT_EQ(leftovers(), 0);
  }
  DDDoc written = openDoc(target);
  EXPECT_EQ(DDDocGetNumPages(written), 1);
  DDDocClose(written);
  EXPECT_NE(raisedCode([] { DDSheetWriterOpen("/nonexistent-folder/x.pdf"); }), 0);
  EXPECT_EQ(raisedCode([] { DDSheetWriterOpen("relative.pdf"); }), DU_ERR_BAD_PARAMETER);
}
