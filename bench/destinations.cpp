// The destination panel's rows for 10,000 named destinations, against the
// bare engine in the same run: loading the panel model from the "Dests"
// name tree against enumerating and resolving the same tree, and sorting
// the rows by page against a plain sort of the same pairs with the same
// collator.
//
// Targets: loading at most 2x the bare enumeration; sorting at most 1.5x
// the plain sort.
#include "BenchQtMain.h"

#include "BuildinPanel/Destination/YSDestListModel.h"
#include "BuildinPanel/Destination/YSDestStore.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kNames = 10000;
constexpr int kPages = 50;
constexpr int kLeafSize = 100;

BenchDocument gDoc;
DDDoc gPdDoc = nullptr;

// Pages, then the tree's leaves of kLeafSize names each, keys in order,
// pages shuffled so that sorting by page has work to do.
std::string namedDestsPdf()
{
  std::vector<std::string> bodies;
  bodies.push_back(""); // catalog
  bodies.push_back(""); // pages
  std::string kids;
  std::vector<int> pageObjects;
  for (int i = 0; i < kPages; ++i) {
    pageObjects.push_back(static_cast<int>(bodies.size()) + 1);
    kids += std::to_string(pageObjects.back()) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  std::mt19937 random(7);
  auto key = [](int i) {
    char text[32];
    std::snprintf(text, sizeof text, "section %d", i + 1);
    return std::string(text);
  };
  std::vector<int> indexes(kNames);
  for (int i = 0; i < kNames; ++i)
    indexes[static_cast<size_t>(i)] = i;
  // Keys in byte order, as a name tree keeps them.
  std::sort(indexes.begin(), indexes.end(), [&](int a, int b) { return key(a) < key(b); });
  std::string leaves;
  for (int first = 0; first < kNames; first += kLeafSize) {
    std::string names;
    const int last = std::min(first + kLeafSize, kNames) - 1;
    for (int i = first; i <= last; ++i) {
      const int page = pageObjects[random() % kPages];
      names += "(" + key(indexes[static_cast<size_t>(i)]) + ") [" + std::to_string(page) +
               " 0 R /XYZ 0 792 0] ";
    }
    leaves += std::to_string(bodies.size() + 1) + " 0 R ";
    bodies.push_back("<< /Limits [(" + key(indexes[static_cast<size_t>(first)]) + ") (" +
                     key(indexes[static_cast<size_t>(last)]) + ")] /Names [" + names + "] >>");
  }
  const int tree = static_cast<int>(bodies.size()) + 1;
  bodies.push_back("<< /Kids [" + leaves + "] >>");
  bodies[0] =
      "<< /Type /Catalog /Pages 2 0 R /Names << /Dests " + std::to_string(tree) + " 0 R >> >>";
  return writeObjects(bodies);
}

struct BareEntry {
  std::string key;
  int32_t page;
};

DUBool bareEntry(DabObj key, DabObj value, void* clientData)
{
  int32_t length = 0;
  const char* bytes = DabStringValue(key, &length);
  DDViewDest dest = DDActionGetDest(DDActionFromDabObj(value));
  if (!DDViewDestIsValid(dest))
    dest = DDViewDestFromDabObj(value);
  int32_t page = -1;
  DDViewDestGetAttr(DDViewDestResolve(dest, gPdDoc), &page, nullptr, nullptr, nullptr);
  static_cast<std::vector<BareEntry>*>(clientData)->push_back({std::string(bytes, length), page});
  return 1;
}

void BM_EngineEnumerateAndResolve(benchmark::State& state)
{
  for (auto _ : state) {
    std::vector<BareEntry> entries;
    DDNameTreeEnum(DDDocGetNameTree(gPdDoc, DUAtomFromString("Dests")), &bareEntry, &entries);
    benchmark::DoNotOptimize(entries.data());
    if (entries.size() != kNames)
      state.SkipWithError("the tree lost names");
  }
}

void BM_PanelModelLoad(benchmark::State& state)
{
  YSDestListModel model;
  for (auto _ : state) {
    model.setItems(YSDestStore::load(gPdDoc));
    if (model.count() != kNames)
      state.SkipWithError("the panel lost names");
  }
}

std::vector<YSDestItem> shuffledItems()
{
  std::vector<YSDestItem> items = YSDestStore::load(gPdDoc);
  std::shuffle(items.begin(), items.end(), std::mt19937(11));
  return items;
}

void BM_PlainSortByPage(benchmark::State& state)
{
  const std::vector<YSDestItem> items = shuffledItems();
  // The same comparison of names as the panel's, with its own collator.
  const YSDestListModel comparison;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::pair<int32_t, QString>> pairs;
    pairs.reserve(items.size());
    for (const YSDestItem& item : items)
      pairs.emplace_back(item.pageNum, item.name);
    state.ResumeTiming();
    std::stable_sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first)
        return a.first < b.first;
      return comparison.compareNames(a.second, b.second) < 0;
    });
    benchmark::DoNotOptimize(pairs.data());
  }
}

void BM_PanelSortByPage(benchmark::State& state)
{
  const std::vector<YSDestItem> items = shuffledItems();
  YSDestListModel model;
  for (auto _ : state) {
    state.PauseTiming();
    model.setItems(items);
    state.ResumeTiming();
    model.sortList(YSDestListModel::kSortByPage, true);
  }
}

BENCHMARK(BM_EngineEnumerateAndResolve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelModelLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSortByPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelSortByPage)->Unit(benchmark::kMillisecond);

void setUp()
{
  gDoc.create("destinations", "unused.pdf", 1, 0, 0);
  const std::string path = gDoc.folder + "/dests.pdf";
  std::ofstream(path, std::ios::binary) << namedDestsPdf();
  DUPathName pathName = DUPathFromPlatformPath(path.c_str());
  gPdDoc = DDDocOpen(pathName, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), pathName);
}

void tearDown()
{
  DDDocClose(gPdDoc);
  std::remove((gDoc.folder + "/dests.pdf").c_str());
  gDoc.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
