// The print benchmarks' setting: the engine started in a fresh folder with a
// file of bench pages, and the raw reference, the sheet writer placing a
// document's pages one per sheet with no job around it.
#pragma once

#include "BenchPdf.h"
#include "Print/MemoryPrinterSource.h"
#include "Print/PrintContext.h"
#include "Print/PrintJobSubmitter.h"

#include <folvane/dd.h>
#include <folvane/ddsheet.h>
#include <folvane/folvane.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct NoSubmit : PrintJobSubmitter {
  bool Submit(const QString&, const PrintJobOptions&) override { return true; }
};

// A job's output to a file, through a printer of the given resolution.
inline std::shared_ptr<PrintContext> fileContext(const std::string& path, int dpi = 72)
{
  auto source = std::make_unique<MemoryPrinterSource>();
  PrinterRecord p;
  p.id = p.name = QStringLiteral("Bench");
  p.isDefault = true;
  p.resolutions = {dpi};
  p.outputResolution = dpi;
  source->printers.push_back(p);
  std::shared_ptr<PrintContext> context(
      PrintContext::Create(nullptr, std::move(source), std::make_unique<NoSubmit>()));
  context->SetPrintToFile(QString::fromStdString(path));
  return context;
}

// Starts the engine in a fresh folder, whose path it answers, and writes
// `pages` text-and-image pages to docPath there.
inline std::string startEngineWithPages(int pages, std::string& docPath)
{
  char tmpl[] = "/tmp/tessarin-bench-XXXXXX";
  const std::string folder = mkdtemp(tmpl);
  if (CoreLibInitMac("", nullptr, (folder + "/engine").c_str()) > 0) {
    std::fprintf(stderr, "engine init failed\n");
    std::exit(1);
  }
  std::vector<std::string> contents;
  for (int i = 0; i < pages; ++i)
    contents.push_back(pageContent(i, 60, 40));
  docPath = folder + "/pages.pdf";
  std::ofstream(docPath, std::ios::binary) << buildPdf(contents);
  return folder;
}

inline DDDoc openPdf(const std::string& path)
{
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  DDDoc doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  return doc;
}

void placePagesDirectly(DDDoc doc, const std::string& path, int pages)
{
  _t_DDPrintParams p{};
  p.size = sizeof p;
  p.matrix[0] = p.matrix[3] = 1;
  p.flags = 0x100C000 | 0x800;
  DDSheetWriter w = DDSheetWriterOpen(path.c_str());
  const float device[6] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < pages; ++i) {
    DDPage page = DDDocAcquirePage(doc, i);
    // Clipped to the crop box, as the job clips every page to its printed area.
    DDPageGetCropBox(page, &p.clip);
    DDSheetWriterBeginSheet(w, kPageWidth, kPageHeight, device);
    DDSheetWriterPlacePage(w, page, &p);
    DDSheetWriterEndSheet(w);
    DDPageRelease(page);
  }
  DDSheetWriterClose(w);
}

} // namespace
