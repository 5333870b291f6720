// Adding 200 files of 1 MiB to a portfolio through its tab (one add command
// with progress, keys, tree nodes and undo record), against raw MuPDF
// embedding the same files (read, deflated, under a file specification)
// and putting each into the embedded-files name tree; and saving them all
// out through the tab's save command (choose-folder dialog answered at
// once), against raw MuPDF writing each embedded file out. Each side works
// on a fresh copy of the portfolio; both alternate in the same run.
//
// Targets: adding <= 1.2 x raw; saving <= 1.2 x raw.
#include "BenchClock.h"
#include "BenchQtMain.h"
#include "BenchRawEmbed.h"

#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/ModalRunner.h"
#include "Document/YSDoc.h"
#include "Package/PackageData.h"
#include "Package/PackageHistory.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileDialog>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 200;
// 1 << 20 is 1,048,576 bytes. writeInput stops after the line that reaches this size, so a file
// may be longer by part of a line.
constexpr size_t kFileSize = size_t(1) << 20;
constexpr int kRuns = 3;

BenchDocument gDoc;
std::vector<std::string> gInputs;
// Only ever counts up, so the folders are out0, out1 and so on, and no save finds files of an
// earlier one.
int gOutputCount = 0;

// Text-like bytes, different per file, so deflate has work to do.
void writeInput(const std::string& path, uint32_t seed)
{
  std::ofstream out(path, std::ios::binary);
  std::string line;
  size_t written = 0;
  while (written < kFileSize) {
    // Unsigned arithmetic wraps, so a given seed yields the same file every time. Seed 1 becomes
    // 1103527590, and the first line reads "record 27590 value 4310654".
    seed = seed * 1103515245u + 12345u;
    line = "record " + std::to_string(seed % 100000) + " value " + std::to_string(seed >> 8) + "\n";
    out << line;
    written += line.size();
  }
}

void setUp()
{
  gDoc.create("portfolio-add", "portfolio.pdf", 1, 0, 0);
  LocalizedString::SetResourceFolder(QStringLiteral(PORTFOLIO_BENCH_RESOURCES));
  // The resource folder and the package history are set up once here, before any tab is created.
  InitializePackageHistory();
  DDDoc doc = gDoc.open();
  tessarin::test::PortfolioFixture(doc).root(2);
  // The portfolio is written back to its file, which both sides then open for each of their runs.
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
  QDir().mkpath(QString::fromStdString(gDoc.folder + "/in"));
  for (int i = 0; i < kFiles; ++i) {
    gInputs.push_back(gDoc.folder + "/in/file " + std::to_string(i) + ".txt");
    // Seeds run from 1 to 200, one for each file, so no two inputs start from the same state.
    writeInput(gInputs.back(), uint32_t(i + 1));
  }
}

void tearDown()
{
  for (const std::string& path : gInputs)
    std::remove(path.c_str());
  QDir(QString::fromStdString(gDoc.folder + "/in")).removeRecursively();
  gDoc.remove();
}

// Fresh output folders, one per save.
QString freshFolder()
{
  const QString folder =
      QString::fromStdString(gDoc.folder) + QStringLiteral("/out%1").arg(gOutputCount++);
  QDir().mkpath(folder);
  return folder;
}

void dropFolder(const QString& folder)
{
  QDir(folder).removeRecursively();
}

// Accepts the choose-folder dialog with the folder set here.
class ChoosingRunner final : public ModalRunner {
public:
  // The dialog is never shown, so no waiting for a user enters the measured save. Any dialog is
  // accepted, but only a file dialog is given the folder, which tabRun must set before it saves.
  int run(QDialog& dialog) override
  {
    if (auto* panel = qobject_cast<QFileDialog*>(&dialog)) {
      panel->setDirectory(folder);
      panel->selectFile(folder);
    }
    return QDialog::Accepted;
  }
  QString folder;
};

// The caller owns the returned path names and hands them back through release.
std::vector<DUPathName> inputPaths()
{
  std::vector<DUPathName> paths;
  for (const std::string& path : gInputs)
    paths.push_back(ASPathNameFromString(QString::fromStdString(path)));
  return paths;
}

void release(std::vector<DUPathName>& paths)
{
  for (DUPathName path : paths)
    DUFileSysReleasePath(nullptr, path);
  // Clearing the list keeps released names from being used or released again.
  paths.clear();
}

struct Times {
  double add = 0;
  double save = 0;
};

Times tabRun(ChoosingRunner& runner)
{
  auto* doc = new YSDoc;
  doc->setPdDoc(gDoc.open());
  doc->setFilePath(QString::fromStdString(gDoc.path));
  auto* tab = YSDocPortfolioViewController::createWithDocument(doc);
  // Called before the clock starts, so whatever work the first request for the view does isn't
  // counted as adding. The path names are likewise prepared beforehand.
  tab->view();
  std::vector<DUPathName> paths = inputPaths();
  Times t;
  auto start = Clock::now();
  // The count is passed as 16 bits, so kFiles must not go above 65,535.
  tab->AddAttachments(paths.data(), uint16_t(paths.size()), nullptr);
  t.add = msSince(start);
  release(paths);
  // The root must hold exactly the added files, so this also relies on the portfolio having no
  // children at its root to begin with.
  if (tab->getPackageData()->RootNode()->GetNumChildren() != kFiles)
    std::fprintf(stderr, "the tab added %d files\n",
                 tab->getPackageData()->RootNode()->GetNumChildren());
  // Saving works on the selection, so everything is selected first, outside the timed part.
  tab->SelectAll();
  runner.folder = freshFolder();
  start = Clock::now();
  tab->SaveSelectedItems();
  t.save = msSince(start);
  // QDir counts the entries "." and ".." as well, so 200 saved files give 202.
  if (QDir(runner.folder).count() != uint(kFiles) + 2)
    std::fprintf(stderr, "the tab saved %u files\n", QDir(runner.folder).count() - 2);
  dropFolder(runner.folder);
  // The tab was created on the document, so it goes first.
  delete tab;
  delete doc;
  return t;
}

Times rawRun(fz_context* ctx)
{
  Times t;
  pdf_document* doc = nullptr;
  std::vector<pdf_obj*> specs;
  // MuPDF reports errors by longjmp. Without fz_var, the value given to doc inside the try block
  // could be lost by the time the always block drops it.
  fz_var(doc);
  const QString folder = freshFolder();
  fz_try(ctx)
  {
    doc = pdf_open_document(ctx, gDoc.path.c_str());
    auto start = Clock::now();
    pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj* names = pdf_dict_get(ctx, catalog, PDF_NAME(Names));
    // Missing dictionaries are created on the way down. The put calls leave ownership with the
    // parent, so names, files and pairs are borrowed and aren't dropped here.
    if (!pdf_is_dict(ctx, names))
      names = pdf_dict_put_dict(ctx, catalog, PDF_NAME(Names), 1);
    pdf_obj* files = pdf_dict_get(ctx, names, PDF_NAME(EmbeddedFiles));
    if (!pdf_is_dict(ctx, files)) {
      // The new dictionary is an object of its own. Our reference passes to the names dictionary
      // with the put_drop call, and files stays usable because that dictionary keeps it.
      files = pdf_add_new_dict(ctx, doc, 1);
      pdf_dict_put_drop(ctx, names, PDF_NAME(EmbeddedFiles), files);
    }
    pdf_obj* pairs = pdf_dict_get(ctx, files, PDF_NAME(Names));
    // A name tree lists a key and a value for each entry, so 200 files need room for 400 items.
    if (!pdf_is_array(ctx, pairs))
      pairs = pdf_dict_put_array(ctx, files, PDF_NAME(Names), 2 * kFiles);
    for (size_t i = 0; i < gInputs.size(); ++i) {
      const std::string name = "file " + std::to_string(i) + ".txt";
      // The specifications are kept for the export loop below, which writes the files out without
      // searching the name tree.
      specs.push_back(rawEmbedFile(ctx, doc, gInputs[i].c_str(), name.c_str()));
      rawNamePut(ctx, pairs, "<0>" + name, specs.back());
    }
    t.add = msSince(start);
    // The clock restarts here, so saving is measured apart from embedding, as in tabRun.
    start = Clock::now();
    for (size_t i = 0; i < specs.size(); ++i)
      rawExportFile(ctx, specs[i],
                    (folder + QStringLiteral("/file %1.txt").arg(i)).toLocal8Bit().constData());
    t.save = msSince(start);
  }
  fz_always(ctx)
  {
    // Runs after success and failure alike. The specifications belong to the document, so they are
    // dropped before it.
    rawDropAll(ctx, specs);
    pdf_drop_document(ctx, doc);
  }
  fz_catch(ctx) std::fprintf(stderr, "MuPDF failed: %s\n", fz_caught_message(ctx));
  if (QDir(folder).count() != uint(kFiles) + 2)
    std::fprintf(stderr, "raw MuPDF saved %u files\n", QDir(folder).count() - 2);
  dropFolder(folder);
  return t;
}

void report(benchmark::State& state, const char* what, double ours, double raw, double target)
{
  // A raw time of 0 gives ratio 0 instead of a division by zero. For example, 550 ms against 500
  // ms is 1.10, which meets a target of 1.2. The printed text names 200 files of 1 MiB literally
  // and must follow kFiles and kFileSize.
  const double ratio = raw > 0 ? ours / raw : 0;
  state.counters[std::string(what) + "_ms"] = ours;
  state.counters[std::string(what) + "_raw_ms"] = raw;
  state.counters[std::string(what) + "_ratio"] = ratio;
  std::printf("%s 200 files of 1 MiB: Tessarin %.1f ms, raw MuPDF %.1f ms, ratio %.2fx (target <= "
              "%.1fx: %s)\n",
              what, ours, raw, ratio, target, ratio <= target ? "met" : "missed");
}

void BM_AddAndSave200Files(benchmark::State& state)
{
  ChoosingRunner runner;
  // The runner lives on this stack frame, so the previous one has to be installed again before the
  // function returns.
  ModalRunner* previous = ModalRunner::install(&runner);
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  std::vector<double> addOurs, addRaw, saveOurs, saveRaw;
  // One unrecorded run of each side comes first, so start-up costs and cold file caches don't
  // weigh on the medians.
  tabRun(runner);
  rawRun(ctx);
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const Times ours = tabRun(runner);
      const Times raw = rawRun(ctx);
      addOurs.push_back(ours.add);
      saveOurs.push_back(ours.save);
      addRaw.push_back(raw.add);
      saveRaw.push_back(raw.save);
    }
  }
  fz_drop_context(ctx);
  ModalRunner::install(previous);
  report(state, "add", median(addOurs), median(addRaw), 1.2);
  report(state, "save", median(saveOurs), median(saveRaw), 1.2);
}
// The single iteration already holds kRuns runs of each side. The time the framework prints covers
// all of them together; the counters carry the medians.
BENCHMARK(BM_AddAndSave200Files)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
