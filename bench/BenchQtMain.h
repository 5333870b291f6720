// Set-up shared by the benchmarks that drive the application's widgets: a
// private folder with the engine's temporary files and one generated
// document, and a main that runs the benchmarks offscreen.
#pragma once

#include "BenchPdf.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct BenchDocument {
  std::string folder;
  std::string path;

  // Starts the engine in a new folder named from tag and writes the
  // document of pages pages there.
  void create(const char* tag, const char* name, int pages, int curves, int textLines)
  {
    std::vector<std::string> contents;
    for (int i = 0; i < pages; ++i)
      contents.push_back(pageContent(i, curves, textLines));
    create(tag, name, buildPdf(contents));
  }

  // The same with the file's bytes.
  void create(const char* tag, const char* name, const std::string& bytes)
  {
    std::string tmpl = std::string("/tmp/tessarin-bench-") + tag + "-XXXXXX";
    folder = mkdtemp(tmpl.data());
    if (CoreLibInitMac("", nullptr, (folder + "/engine").c_str()) > 0) {
      std::fprintf(stderr, "engine init failed\n");
      std::exit(1);
    }
    path = folder + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The document opened afresh in the engine.
  DDDoc open() const
  {
    DUPathName p = DUPathFromPlatformPath(path.c_str());
    DDDoc doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
    DUFileSysReleasePath(DUGetDefaultFileSys(), p);
    return doc;
  }

  void remove()
  {
    CoreLibFin();
    std::remove(path.c_str());
    rmdir((folder + "/engine").c_str());
    rmdir(folder.c_str());
  }
};

inline int runQtBenchmarks(int argc, char** argv, void (*setUp)(), void (*tearDown)())
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  setUp();
  benchmark::RunSpecifiedBenchmarks();
  tearDown();
  benchmark::Shutdown();
  return 0;
}

} // namespace
