// The attachment panel's rows for 5,000 file-attachment annotations over
// 1,000 pages, against the bare engine in the same run: loading the panel
// model against walking every page's Annots and reading each subtype.
//
// Target: loading at most 2x the bare scan.
#include "BenchPdf.h"
#include "BenchQtMain.h"

#include "BuildinPanel/Attachment/YSAttachmentModel.h"

#include <folvane/folvane.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 1000;
constexpr int kPerPage = 5;

BenchDocument gDoc;
// Opened once by setUp and closed by tearDown; both benchmarks read this same document, so neither
// times opening it.
DDDoc gPdDoc = nullptr;

// Each page holds kPerPage file attachments, each embedding a few bytes.
std::string attachmentsPdf()
{
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  // Bodies are numbered from 1 by position, so this empty slot keeps number 2 for the page tree,
  // whose Kids are known only after the loop.
  bodies.push_back("");
  std::string kids;
  for (int p = 0; p < kPages; ++p) {
    // A page takes its number before its attachments are added, because each annotation's P entry
    // points back to it. With five attachments of two objects each, the first page is object 3,
    // its attachments fill 4 to 13, and the second page is object 14.
    const int page = static_cast<int>(bodies.size()) + 1;
    bodies.push_back("");
    std::string annots;
    for (int a = 0; a < kPerPage; ++a) {
      const std::string name = "file" + std::to_string(p * kPerPage + a) + ".txt";
      const int stream = static_cast<int>(bodies.size()) + 1;
      // Length and Size must both match the four bytes of "data".
      bodies.push_back(
          "<< /Type /EmbeddedFile /Length 4 /Params << /Size 4 >> >>\nstream\ndata\nendstream");
      const int annot = static_cast<int>(bodies.size()) + 1;
      bodies.push_back("<< /Type /Annot /Subtype /FileAttachment /Rect [10 10 30 30] /P " +
                       std::to_string(page) + " 0 R /FS << /Type /Filespec /F (" + name +
                       ") /UF (" + name + ") /EF << /F " + std::to_string(stream) +
                       " 0 R >> >> >>");
      annots += std::to_string(annot) + " 0 R ";
    }
    // Fills the slot reserved above, now that the annotation numbers are known; object n sits at
    // index n - 1.
    bodies[static_cast<size_t>(page - 1)] =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + annots + "] >>";
    kids += std::to_string(page) + " 0 R ";
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  return writeObjects(bodies);
}

void BM_EngineAnnotScan(benchmark::State& state)
{
  // The atoms are made before the loop, so the timed scan compares atoms and does no string
  // lookups.
  const DUAtom annotsKey = DUAtomFromString("Annots");
  const DUAtom subtypeKey = DUAtomFromString("Subtype");
  const DUAtom fileAttachment = DUAtomFromString("FileAttachment");
  for (auto _ : state) {
    int found = 0;
    const int32_t pages = DDDocGetNumPages(gPdDoc);
    for (int32_t p = 0; p < pages; ++p) {
      DabObj annots = DabDictGet(DDDocGetPageObjByNum(gPdDoc, p), annotsKey);
      const int32_t count = DabArrayLength(annots);
      for (int32_t i = 0; i < count; ++i) {
        DabObj subtype = DabDictGet(DabArrayGet(annots, i), subtypeKey);
        found += DabNameValue(subtype) == fileAttachment ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(found);
    // 1,000 pages of 5 make 5,000; any other count marks the run as failed.
    if (found != kPages * kPerPage)
      state.SkipWithError("the scan lost annotations");
  }
}

void BM_PanelModelLoad(benchmark::State& state)
{
  // One model serves all iterations, so each load must replace the previous rows, or the count
  // below would grow past 5,000.
  YSAttachmentModel model;
  for (auto _ : state) {
    model.setAttachments(YSAttachmentModel::LoadAttachments(gPdDoc));
    if (model.rowCount() != kPages * kPerPage)
      state.SkipWithError("the panel lost annotations");
  }
}

BENCHMARK(BM_EngineAnnotScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelModelLoad)->Unit(benchmark::kMillisecond);

void setUp()
{
  gDoc.create("attachments-panel", "unused.pdf", 1, 0, 0);
  const std::string path = gDoc.folder + "/attached.pdf";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the engine opens it.
  std::ofstream(path, std::ios::binary) << attachmentsPdf();
  DUPathName pathName = DUPathFromPlatformPath(path.c_str());
  gPdDoc = DDDocOpen(pathName, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), pathName);
}

void tearDown()
{
  DDDocClose(gPdDoc);
  // This file was written beside gDoc's own document, so it is removed by name here, after the
  // engine has closed it.
  std::remove((gDoc.folder + "/attached.pdf").c_str());
  gDoc.remove();
}

} // namespace

int main(int argc, char** argv)
{
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
