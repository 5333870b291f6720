// Refreshing the portfolio details table over a folder of 2,000 members
// with 8 visible columns (reload, then every cell's text read through the
// table's model, as a full scroll would), against a QStandardItemModel
// filled with the same texts and read the same way, in the same run.
//
// Target: the details table <= 2 x the plain item model.
#include "BenchClock.h"
#include "BenchQtMain.h"

#include "Common/LocalizedString.h"
#include "Document/YSDoc.h"
#include "Package/PackageData.h"
#include "UIPortfolio/AttachTableView.h"
#include "UIPortfolio/YSDocPortfolioViewController.h"
#include "UIPortfolio/YSPortfolioDetailViewController.h"
#include "common/PortfolioFixture.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A prime multiplier in writePortfolio spreads the member names over this range, so changing the
// count to a multiple of 7919 would make names collide.
constexpr int kMembers = 2000;
// Counts the portfolio fields only. The table's model has one more column in front, so code that
// walks the fields starts at column 1 and the final check expects 9 columns.
constexpr int kColumns = 8;
constexpr int kRuns = 7;

BenchDocument gDoc;
YSDoc* gModelDoc = nullptr;
YSDocPortfolioViewController* gTab = nullptr;
std::unique_ptr<YSPortfolioDetailViewController> gDetails;
// Filled once by setUp, row by row without column 0, so the text of row r and column c sits at r *
// 8 + c - 1; row 2, column 3 is entry 18.
std::vector<QString> gTexts;
QStandardItemModel* gPlain = nullptr;
QTableView* gPlainView = nullptr;
// Holds the number of characters read in the latest details pass, not a number of cells. Zero
// means that no cell gave any text.
size_t gCells = 0;

// Fills the document with eight fields and 2,000 members in the root folder, then saves and closes
// it, because setUp opens the file again for the model document.
void writePortfolio()
{
  DDDoc doc = gDoc.open();
  tessarin::test::PortfolioFixture fx(doc);
  fx.addField("File", "F", "Name", 0);
  fx.addField("Desc", "Desc", "Description", 1);
  fx.addField("Mod", "ModDate", "Modified", 2);
  fx.addField("Size", "Size", "Size", 3);
  fx.addField("Made", "CreationDate", "Created", 4);
  fx.addField("Packed", "CompressedSize", "Compressed size", 5);
  fx.addField("Project", "S", "Project", 6);
  fx.addField("Owner", "S", "Owner", 7);
  fx.root(1);
  for (int m = 0; m < kMembers; ++m) {
    // Shuffles the names so that the members don't arrive in sorted order: m = 0, 1, 2 give 0,
    // 1919, 1838. Since 7919 and 2,000 share no factor, each number comes up exactly once.
    const std::string name = "member " + std::to_string((m * 7919) % kMembers) + ".txt";
    // Content sizes cycle from 1 to 97 bytes, so the size column holds many repeated values: m =
    // 96 gives 97 bytes and m = 97 gives 1 again.
    const DabObj spec = fx.addMemberContent(0, name.c_str(), std::string(size_t(m % 97 + 1), 'x'));
    DabDictPut(spec, DUAtomFromString("Desc"), fx.string("a member of the portfolio"));
    fx.setCI(spec, "Project", m % 2 ? "Apollo" : "Gemini");
    fx.setCI(spec, "Owner", m % 3 ? "Ada" : "Grace");
  }
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
}

// Reads every cell, column 0 included, and sums the text lengths. Both sides go through this same
// loop, so the cost of reading is measured alike.
size_t readAll(const QAbstractItemModel& model)
{
  size_t chars = 0;
  for (int row = 0; row < model.rowCount(); ++row)
    for (int column = 0; column < model.columnCount(); ++column)
      chars += size_t(model.index(row, column).data().toString().size());
  return chars;
}

// The order matters: the portfolio must be on disk before the model document opens it, the tab
// needs that document, and the details controller needs both. The plain model stays empty here, as
// plainMs fills it on each run.
void setUp()
{
  gDoc.create("portfolio-details", "portfolio.pdf", 1, 0, 0);
  LocalizedString::SetResourceFolder(QStringLiteral(PORTFOLIO_BENCH_RESOURCES));
  writePortfolio();
  gModelDoc = new YSDoc;
  gModelDoc->setPdDoc(gDoc.open());
  gModelDoc->setFilePath(QString::fromStdString(gDoc.path));
  gTab = YSDocPortfolioViewController::createWithDocument(gModelDoc);
  gTab->view();
  gDetails = YSPortfolioDetailViewController::createWithDocument(gModelDoc, gTab);
  gDetails->view()->resize(1000, 700);
  gDetails->view()->show();
  // Lets the events queued by show() run before the texts are copied and before the first timing.
  QCoreApplication::processEvents();
  // The same texts for the plain model, in the table's order.
  const AttachTableModel* model = gDetails->tableModel();
  for (int row = 0; row < model->rowCount(); ++row)
    for (int column = 1; column < model->columnCount(); ++column)
      gTexts.push_back(model->index(row, column).data().toString());
  gPlain = new QStandardItemModel;
  gPlainView = new QTableView;
  // A view doesn't take ownership of its model, which is why tearDown deletes the two separately.
  gPlainView->setModel(gPlain);
  gPlainView->resize(1000, 700);
  gPlainView->show();
}

// Takes things down in reverse: each view or controller goes before the model, tab or document it
// was built on, and the file is removed last.
void tearDown()
{
  delete gPlainView;
  delete gPlain;
  gDetails.reset();
  delete gTab;
  delete gModelDoc;
  gDoc.remove();
}

double detailsMs()
{
  const auto start = Clock::now();
  gDetails->RefreshTableView();
  gCells = readAll(*gDetails->tableModel());
  return msSince(start);
}

// Rebuilds the plain model from gTexts and reads it back, all inside the timing, to match the
// refresh and read in detailsMs.
double plainMs()
{
  const auto start = Clock::now();
  // clear() also sets the row and column counts to zero, so both have to be set again below.
  gPlain->clear();
  // The extra column 0 stays without items, which gives readAll as many cells to visit here as in
  // the details table.
  gPlain->setColumnCount(kColumns + 1);
  gPlain->setRowCount(kMembers);
  size_t i = 0;
  // Texts are taken in the order setUp stored them. If there are fewer than expected, the
  // remaining cells stay empty instead of reading past the end. The model owns the items and frees
  // them at the next clear().
  for (int row = 0; row < kMembers; ++row)
    for (int column = 1; column <= kColumns && i < gTexts.size(); ++column)
      gPlain->setItem(row, column, new QStandardItem(gTexts[i++]));
  readAll(*gPlain);
  return msSince(start);
}

void BM_RefreshDetailsTable(benchmark::State& state)
{
  std::vector<double> ours, plain;
  // One pass of each side goes untimed, so first-use costs stay out of the medians.
  detailsMs();
  plainMs();
  for (auto _ : state) {
    // The two sides take turns, so a slowdown of the machine during the run falls on both and not
    // on one of them.
    for (int i = 0; i < kRuns; ++i) {
      ours.push_back(detailsMs());
      plain.push_back(plainMs());
    }
  }
  const double t = median(ours), p = median(plain);
  // With medians of 30 ms and 20 ms the ratio is 1.5. A plain median of zero gives 0 instead of a
  // division by zero.
  const double ratio = p > 0 ? t / p : 0;
  state.counters["tessarin_ms"] = t;
  state.counters["plain_model_ms"] = p;
  state.counters["ratio"] = ratio;
  std::printf("details table, 2,000 rows x 8 columns refreshed and read: Tessarin %.1f ms, "
              "QStandardItemModel %.1f ms, ratio %.2fx (target <= 2x: %s)\n",
              t, p, ratio, ratio <= 2.0 ? "met" : "missed");
  state.counters["columns"] = gDetails->tableModel()->columnCount();
  state.counters["rows"] = gDetails->tableModel()->rowCount();
  // A fast result means nothing if the table is empty or incomplete, so the benchmark is marked as
  // failed unless there are 2,000 rows, 9 columns and some text.
  if (gDetails->tableModel()->rowCount() != kMembers ||
      gDetails->tableModel()->columnCount() != kColumns + 1 || gCells == 0)
    state.SkipWithError("the table does not show the portfolio");
}
BENCHMARK(BM_RefreshDetailsTable)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
