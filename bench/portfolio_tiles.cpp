// The tile browser's grid: laying out and first painting 2,000 members
// against a plain icon-mode list view showing the same pixmaps and names,
// and a 30-level folder path laid out in the path bar.
#include "BenchClock.h"
#include "BenchCompare.h"
#include "BenchQtMain.h"

#include "Common/LocalizedString.h"
#include "Items/AttachCollectionView.h"
#include "Items/AttachItemModel.h"
#include "Package/PackageData.h"
#include "Package/PortfolioCmdDelegate.h"
#include "UIPortfolio/FolderPathView.h"
#include "UIPortfolio/YSPortofioHomeViewLayout.h"
#include "common/PortfolioFixture.h"

#include <QListView>
#include <QPainter>
#include <QStandardItemModel>

#include <memory>
#include <string>

namespace {

constexpr int kMembers = 2000;
// Folders below the root; with the root itself the path bar has 31 levels to show.
constexpr int kDepth = 30;
constexpr int kRuns = 7;

BenchDocument gDoc;
// Stays open for the whole run, because the nodes in gData are built from its dictionaries.
DDDoc gPdf = nullptr;
std::unique_ptr<PackageData> gData;
// Made once the application exists.
std::unique_ptr<QPixmap> gPixmap;

// The smallest delegate the grid and the path bar can be given: it hands out gData, which is null
// before setUp and after tearDown.
struct ModelOnly : PortfolioCmdDelegate {
  PackageData* getPackageData() override { return gData.get(); }
} gController;

void setUp()
{
  gDoc.create("portfolio-tiles", "tiles.pdf", 1, 0, 0);
  LocalizedString::SetResourceFolder(QStringLiteral(PORTFOLIO_BENCH_RESOURCES));
  gPdf = gDoc.open();
  tessarin::test::PortfolioFixture fx(gPdf);
  gData = std::make_unique<PackageData>(nullptr, std::weak_ptr<PortfolioCmdDelegate>());
  // Has the same 160 x 150 size as the icons of the raw list, so that list needs no scaling.
  QImage image(160, 150, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  // The painter is a temporary that ends with this statement, so the drawing is finished before
  // the image is turned into a pixmap.
  QPainter(&image).drawRect(10, 10, 140, 130);
  gPixmap = std::make_unique<QPixmap>(QPixmap::fromImage(image));
  for (int m = 0; m < kMembers; ++m) {
    const std::string name = "member " + std::to_string(m) + ".pdf";
    const DabObj spec = fx.addMember(0, name.c_str(), "a member");
    const std::string key = tessarin::test::PortfolioFixture::key(0, QString::fromStdString(name));
    auto node = std::make_shared<PackageNode>(
        std::make_unique<CAttachItem>(spec, key.data(), int32_t(key.size())));
    // Every member gets the picture that gPixmap holds, so both sides show the same thumbnail.
    node->SetThumbnail(image);
    gData->AddNode(node, 0);
  }
  // A chain of folders kDepth deep below the root.
  DabObj parent = fx.root(kDepth + 1);
  // Each folder becomes the parent of the next, and its node goes under ID id - 1: folder 1 under
  // the root's 0, folder 30 under 29.
  for (int id = 1; id <= kDepth; ++id) {
    parent = fx.addFolder(parent, id, ("Folder number " + std::to_string(id)).c_str());
    gData->AddNode(
        std::make_shared<PackageNode>(std::make_unique<CFolderItem>(parent, id, DabNewNull())),
        id - 1);
  }
}

void tearDown()
{
  // The nodes go before the document they were built from is closed. The pixmap is released here
  // too, since a QPixmap must not outlive the application object.
  gData.reset();
  gPixmap.reset();
  DDDocClose(gPdf);
  gDoc.remove();
}

// Builds a new grid on every run, so no layout or painting is left over from the run before. The
// layout is declared first and therefore outlives the grid that points to it.
double tilesMs()
{
  const auto start = Clock::now();
  YSPortofioHomeViewLayout layout;
  AttachCollectionView grid;
  grid.setDelegate(&gController);
  grid.setTileLayout(&layout);
  grid.tiles()->setSource(gData.get(), &gController);
  grid.tiles()->reload(gData->RootNode());
  grid.resize(800, 600);
  grid.doItemsLayout();
  // Grabbing renders the viewport into a pixmap, which forces a first paint without showing a
  // window.
  const QPixmap shot = grid.viewport()->grab();
  const double ms = msSince(start);
  // Uses the result, so the compiler can't treat the grab as dead work; it comes after the clock
  // is read.
  benchmark::DoNotOptimize(shot.cacheKey());
  return ms;
}

// Needs nothing from MuPDF; the unnamed context is there only to fit the signature compareWithRaw
// takes for the raw side.
double rawListMs(fz_context*)
{
  const auto start = Clock::now();
  QStandardItemModel model;
  const QIcon icon(*gPixmap);
  // The root's children also include the first folder of the chain, which is left out so that the
  // list holds the 2,000 members only.
  for (const PackageNode::Ptr& node : gData->RootNode()->GetChildren())
    if (!node->IsFolder())
      model.appendRow(new QStandardItem(icon, node->GetName()));
  QListView list;
  list.setViewMode(QListView::IconMode);
  // Leaves 30 pixels beside and 80 below each 160 x 150 icon for spacing and the name.
  list.setGridSize(QSize(190, 230));
  list.setIconSize(QSize(160, 150));
  // Lets the list measure one item and reuse that size, which keeps the plain side fast and the
  // comparison strict.
  list.setUniformItemSizes(true);
  list.setModel(&model);
  list.resize(800, 600);
  list.doItemsLayout();
  const QPixmap shot = list.viewport()->grab();
  const double ms = msSince(start);
  benchmark::DoNotOptimize(shot.cacheKey());
  return ms;
}

void BM_TileGrid(benchmark::State& state)
{
  // The target is a plain factor of two with no fixed allowance: 40 ms for the raw list allows 80
  // ms for the tiles.
  compareWithRaw(state, "2,000 member tiles laid out and first painted, against a raw icon list",
                 &tilesMs, &rawListMs, kRuns, 2.0, 0);
}
BENCHMARK(BM_TileGrid)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DeepPathBar(benchmark::State& state)
{
  FolderPathView bar;
  bar.resize(600, 28);
  bar.initialize(&gController);
  PackageNode::Ptr deepest = gData->RootNode();
  // Goes down through the last child while that child is a folder. At the root this relies on
  // setUp adding the folder chain after the members; it stops at the folder that has no children.
  while (deepest->GetNumChildren() > 0 &&
         deepest->GetChild(deepest->GetNumChildren() - 1)->IsFolder())
    deepest = deepest->GetChild(deepest->GetNumChildren() - 1);
  // Set before the timed loop, so only the rebuilding of the bar for the deepest path is measured.
  gData->SetCurrentFolder(deepest);
  std::vector<double> runs;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const auto start = Clock::now();
      bar.updateView();
      runs.push_back(msSince(start));
    }
  }
  const double ms = median(runs);
  state.counters["path_bar_ms"] = ms;
  // Reported so that a reader can see how many buttons the bar made for the 31 levels; the count
  // is not checked.
  state.counters["buttons"] = double(bar.buttons().size());
  std::printf("%d-level path bar laid out: %.3f ms (target <= 1 ms: %s)\n", kDepth + 1, ms,
              ms <= 1.0 ? "met" : "missed");
}
BENCHMARK(BM_DeepPathBar)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
