// Opens a few hundred mutated PDFs, renders a small image of the first page
// and reads its words. Every failure must be an engine error with a text;
// crashes and memory errors stop the run under AddressSanitizer.
#include "seeds.h"

#include <folvane/folvane.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Four seeds give 320 mutated files; with the seeds themselves and four bad inputs that makes 328
// cases.
constexpr uint32_t kVariantsPerSeed = 80;

// Only bad decides the exit status; the other numbers are just printed.
struct Tally {
  int cases = 0, opened = 0, rendered = 0, worded = 0, bad = 0;
  std::map<DUErrorCode, int> codes;
  int drawNotImplemented = 0;
};

// An engine error is fine when the engine documents it (has a text for it).
bool documented(DUErrorCode code)
{
  char text[256];
  return DUGetErrorString(code, text, sizeof text) != nullptr;
}

// Counts the code either way, but only one without a text makes the run fail.
void expectEngineError(Tally& t, const std::string& name, DUErrorCode code)
{
  ++t.codes[code];
  if (!documented(code)) {
    ++t.bad;
    std::fprintf(stderr, "%s: undocumented engine error 0x%08X\n", name.c_str(),
                 static_cast<unsigned>(code));
  }
}

void renderFirstPage(DDPage page, Tally& t)
{
  constexpr int kW = 64, kH = 80;
  std::vector<unsigned char> pixels(kW * kH * 4, 0xFF);
  _t_RipDeviceInfo dev{};
  dev.size = sizeof dev;
  dev.format = 104;
  dev.width = kW;
  dev.height = kH;
  dev.antialiasText = dev.antialiasGraphics = dev.antialiasImages = 1;
  // A tenth of full size: a 612 by 792 page becomes about 61 by 79 pixels, which fits the 64 by 80
  // bitmap.
  const _t_DURealMatrix m{0.1f, 0, 0, 0.1f, 0, 0};
  try {
    DDPageDrawContentsToMemoryExV3(page, &m, 0x8000, nullptr, 0, &dev, pixels.data(), nullptr,
                                   nullptr);
    ++t.rendered;
  } catch (const folvane::EngineError& e) {
    // Counted apart for the summary, then rethrown so that runCase also records the code.
    if (e.code() == DU_ERR_NOT_IMPLEMENTED)
      ++t.drawNotImplemented;
    throw;
  }
}

void readWords(DDDoc doc, Tally& t)
{
  DDWordFinder wf = DDDocCreateWordFinderUCS(doc, 0, 0, nullptr);
  try {
    const int n =
        DDWordFinderAcquireVisibleWordList(wf, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
      DDWord w = DDWordFinderGetNthWord(wf, i);
      char text[2 * DD_WORD_MAX_UNITS];
      DDWordGetString(w, text, sizeof text);
      _t_DUFixedQuad q;
      // The values read are not checked; the calls are there to touch every quad and character the
      // word claims to have.
      for (int16_t k = 0; k < DDWordGetNumQuads(w); ++k)
        DDWordGetNthQuad(w, k, &q);
      for (int c = 0; c < DDWordGetLength(w); ++c)
        DDWordGetCharQuad(w, c, &q);
    }
    DDWordFinderReleaseWordList(wf, 0);
    ++t.worded;
  } catch (...) {
    // The finder is destroyed on this path too, before the error goes on to runCase.
    DDWordFinderDestroy(wf);
    throw;
  }
  DDWordFinderDestroy(wf);
}

// Takes one input through open, render, word reading and close. A render error is recorded and the
// words are still read; any other engine error ends the case early.
void runCase(const std::string& bytes, const std::string& folder, const std::string& name, Tally& t)
{
  ++t.cases;
  // Named first, so that a hang (the test's time-out) shows where it stuck.
  std::printf("%s\n", name.c_str());
  // Output to a pipe is buffered, so without the flush a stuck case would not show its name.
  std::fflush(stdout);
  const std::string path = folder + "/" + name + ".pdf";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // engine opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  DUPathName p = DUPathFromPlatformPath(path.c_str());
  // Stays null if the open throws; the close below is called either way.
  DDDoc doc = nullptr;
  try {
    doc = DDDocOpen(p, DUGetDefaultFileSys(), nullptr, 1);
    ++t.opened;
    DDPage page = DDDocAcquirePage(doc, 0);
    try {
      try {
        renderFirstPage(page, t);
      } catch (const folvane::EngineError& e) {
        expectEngineError(t, name + " (render)", e.code());
      }
      readWords(doc, t);
    } catch (...) {
      // The page has to be given back before the document is closed, whatever was thrown.
      DDPageRelease(page);
      throw;
    }
    DDPageRelease(page);
  } catch (const folvane::EngineError& e) {
    expectEngineError(t, name, e.code());
  } catch (const std::exception& e) {
    ++t.bad;
    std::fprintf(stderr, "%s: foreign exception: %s\n", name.c_str(), e.what());
  } catch (...) {
    ++t.bad;
    std::fprintf(stderr, "%s: unknown exception\n", name.c_str());
  }
  // Outside the first try so that it runs after failures too. An engine error from closing is bad
  // even when it has a text.
  try {
    DDDocClose(doc);
  } catch (const folvane::EngineError& e) {
    ++t.bad;
    std::fprintf(stderr, "%s: close raised 0x%08X\n", name.c_str(),
                 static_cast<unsigned>(e.code()));
  }
  DUFileSysReleasePath(DUGetDefaultFileSys(), p);
  unlink(path.c_str());
}

} // namespace

int main()
{
  // mkdtemp writes the final name into this array, so it cannot be a string constant.
  char root[] = "/tmp/tessarin-fuzz-XXXXXX";
  if (!mkdtemp(root)) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::string folder = root;
  const std::string engineTemp = folder + "/engine-tmp";
  const int32_t rc = CoreLibInitMac("/nonexistent/resources/", nullptr, engineTemp.c_str());
  // Set-up failures exit with 2, to tell them from 1 for bad cases.
  if (rc != 0 && rc != -1) {
    std::fprintf(stderr, "CoreLibInitMac answered %d\n", rc);
    return 2;
  }

  Tally t;
  const auto bad = tessarin::fuzz::badInputs();
  for (size_t i = 0; i < bad.size(); ++i)
    runCase(bad[i], folder, "bad-" + std::to_string(i), t);
  const auto seeds = tessarin::fuzz::seedPdfs();
  for (size_t s = 0; s < seeds.size(); ++s) {
    runCase(seeds[s], folder, "seed-" + std::to_string(s), t);
    for (uint32_t v = 0; v < kVariantsPerSeed; ++v) {
      // Numbers run on across seeds, so no two cases share one: seed 2, variant 5 is 165.
      const uint32_t variant = static_cast<uint32_t>(s) * kVariantsPerSeed + v;
      runCase(tessarin::fuzz::mutate(seeds[s], variant), folder,
              "seed-" + std::to_string(s) + "-variant-" + std::to_string(v), t);
    }
  }
  CoreLibFin();
  // rmdir removes only empty folders, so the inner one goes first; runCase has already unlinked
  // its files.
  rmdir(engineTemp.c_str());
  rmdir(folder.c_str());

  std::printf("%d cases: %d opened, %d rendered, %d word lists; %d bad\n", t.cases, t.opened,
              t.rendered, t.worded, t.bad);
  if (t.drawNotImplemented)
    std::printf("drawing not implemented yet in %d cases (word lists still read)\n",
                t.drawNotImplemented);
  for (const auto& [code, n] : t.codes)
    std::printf("  0x%08X x %d\n", static_cast<unsigned>(code), n);
  return t.bad == 0 ? 0 : 1;
}
