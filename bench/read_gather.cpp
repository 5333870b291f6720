// Gathering a 500-page text document for reading aloud, through the reader
// and the application's page text, against a raw loop over the engine's
// word finder that copies every word of the same pages, and against raw
// MuPDF extracting the same pages' plain text, in one run, each side on a
// freshly opened document. Targets: at most 1.2x the raw word finder; the
// memory the gathering adds at most 3x the text it gathers.
#include "BenchClock.h"
#include "BenchMemory.h"
#include "BenchQtMain.h"
#include "BenchViewerDoc.h"
#include "ReadOutLoud/CReadOutLoud.h"
#include "ReadOutLoud/ReadOutLoudText.h"

#include <folvane/folvane.h>

#include <QFile>
#include <QTemporaryDir>

#include <mupdf/fitz.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kPages = 500;

BenchDocument gFile;

// Takes the text and says nothing.
class SilentSynth final : public SpeechSynth {
public:
  bool start(const QString& text, const std::vector<uint32_t>&) override
  {
    spoken = text.size();
    return true;
  }
  void stopNow() override {}
  bool speaking() const override { return false; }
  float ownRate() const override { return 200; }
  void setRate(int32_t) override {}
  qsizetype spoken = 0;
};

// The reader's view of one open document at its first page; the page text
// is the application's own.
class BenchHost final : public YReadOutLoudHost {
public:
  explicit BenchHost(BenchDoc& doc) : doc_(doc) {}
  DVDoc activeDoc() override { return DVDocFromImpl(&doc_); }
  void* activeFrame(DVDoc) override { return this; }
  DDDoc engineDoc(DVDoc) override { return doc_.pdDoc(); }
  int32_t currentPage(DVDoc) override { return 0; }
  void goToPage(DVDoc, int32_t) override {}
  int32_t pageCount(DVDoc) override { return DDDocGetNumPages(doc_.pdDoc()); }
  bool hasWordFinder(DVDoc) override { return doc_.wordFinder() != nullptr; }
  QString pageText(DVDoc doc, int32_t page) override { return ReadOutLoudPageText(doc, page); }
  QString selectionText(DVDoc) override { return {}; }
  void progressBegin(int32_t) override {}
  void progressValue(int32_t) override {}
  void progressEnd() override {}
  bool cancelled() override { return false; }
  void revalidateToolBar(void*) override {}
  void note(const QString&) override {}
  void callLater(int32_t, std::function<void()>) override {}

private:
  BenchDoc& doc_;
};

struct Run {
  double ms = 0;
  long grownKb = 0;
  qsizetype units = 0;
};

// The document reading as the "ReadDoc" command starts it.
Run gather()
{
  DDDoc pd = gFile.open();
  BenchDoc doc(pd);
  DDWordFinder finder = DDDocCreateWordFinderUCS(pd, 0, 4, nullptr);
  doc.setWordFinder(finder);
  auto synth = std::make_unique<SilentSynth>();
  SilentSynth* said = synth.get();
  Run run;
  {
    CReadOutLoud reader(std::move(synth), std::make_unique<BenchHost>(doc));
    resetPeak();
    const long before = peakKb();
    const auto start = Clock::now();
    reader.startRead(2);
    run.ms = msSince(start);
    run.grownKb = peakKb() - before;
    run.units = said->spoken;
    reader.stop(false);
  }
  DDWordFinderDestroy(finder);
  DDDocClose(pd);
  return run;
}

// Every word's text of every page, copied out of the engine's word lists.
Run rawLoop()
{
  DDDoc pd = gFile.open();
  Run run;
  DDWordFinder finder = DDDocCreateWordFinderUCS(pd, 0, 4, nullptr);
  resetPeak();
  const long before = peakKb();
  const auto start = Clock::now();
  std::u16string text;
  char buffer[2 * 256 + 2];
  for (int page = 0; page < kPages; ++page) {
    int32_t count = 0;
    DDWordFinderAcquireVisibleWordList(finder, page, nullptr, nullptr, nullptr, nullptr, &count);
    for (int32_t i = 0; i < count; ++i) {
      DDWord word = DDWordFinderGetNthWord(finder, i);
      const int32_t bytes = DDWordGetLengthExcludeSoftHyphen(word);
      DDWordGetStringExcludeSoftHyphen(word, buffer, int32_t(sizeof buffer));
      for (int32_t c = 0; c + 1 < bytes; c += 2)
        text += char16_t((uint8_t(buffer[c]) << 8) | uint8_t(buffer[c + 1]));
      text += u' ';
    }
    DDWordFinderReleaseWordList(finder, page);
  }
  run.ms = msSince(start);
  run.grownKb = peakKb() - before;
  run.units = qsizetype(text.size());
  DDWordFinderDestroy(finder);
  DDDocClose(pd);
  return run;
}

// Raw MuPDF: every page's plain text, in one buffer.
double rawMuPdfMs()
{
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_register_document_handlers(ctx);
  fz_document* doc = fz_open_document(ctx, gFile.path.c_str());
  const auto start = Clock::now();
  fz_buffer* text = fz_new_buffer(ctx, 1 << 16);
  for (int page = 0; page < kPages; ++page) {
    fz_stext_page* stext = fz_new_stext_page_from_page_number(ctx, doc, page, nullptr);
    fz_buffer* pageText = fz_new_buffer_from_stext_page(ctx, stext);
    fz_append_buffer(ctx, text, pageText);
    fz_drop_buffer(ctx, pageText);
    fz_drop_stext_page(ctx, stext);
  }
  const double ms = msSince(start);
  benchmark::DoNotOptimize(text->len);
  fz_drop_buffer(ctx, text);
  fz_drop_document(ctx, doc);
  fz_drop_context(ctx);
  return ms;
}

void BM_GatherAgainstWordFinder(benchmark::State& state)
{
  gather();
  rawLoop();
  rawMuPdfMs();
  std::vector<double> ours, theirs, mupdf;
  Run lastOurs, lastRaw;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      lastOurs = gather();
      lastRaw = rawLoop();
      ours.push_back(lastOurs.ms);
      theirs.push_back(lastRaw.ms);
      mupdf.push_back(rawMuPdfMs());
    }
  }
  const double t = median(ours), r = median(theirs), m = median(mupdf);
  const double textKb = double(lastOurs.units) * 2 / 1024;
  // What the gathering holds beyond what the engine's own reading takes.
  const double extraKb = double(lastOurs.grownKb - lastRaw.grownKb);
  state.counters["gather_ms"] = t;
  state.counters["raw_word_finder_ms"] = r;
  state.counters["ratio_to_raw"] = r > 0 ? t / r : 0;
  state.counters["raw_mupdf_ms"] = m;
  state.counters["ratio_to_mupdf"] = m > 0 ? t / m : 0;
  state.counters["text_kb"] = textKb;
  state.counters["gather_grown_kb"] = double(lastOurs.grownKb);
  state.counters["raw_grown_kb"] = double(lastRaw.grownKb);
  std::printf("%d pages, %lld UTF-16 units gathered (raw %lld): gather %.1f ms, raw word finder "
              "%.1f ms, ratio %.2fx (target <= 1.2x: %s)\n",
              kPages, static_cast<long long>(lastOurs.units), static_cast<long long>(lastRaw.units),
              t, r, r > 0 ? t / r : 0, t <= 1.2 * r ? "met" : "missed");
  std::printf("raw MuPDF plain text of the same pages %.1f ms: gather %.2fx it\n", m,
              m > 0 ? t / m : 0);
  std::printf("memory: text %.0f kB, gather grew %ld kB, raw grew %ld kB, beyond raw %.0f kB = "
              "%.2fx the text (target <= 3x: %s)\n",
              textKb, lastOurs.grownKb, lastRaw.grownKb, extraKb, textKb > 0 ? extraKb / textKb : 0,
              extraKb <= 3 * textKb ? "met" : "missed");
}

BENCHMARK(BM_GatherAgainstWordFinder)->Iterations(1)->Unit(benchmark::kMillisecond);

void setUp()
{
  gFile.create("read-gather", "text.pdf", kPages, 0, 40);
}

void tearDown()
{
  gFile.remove();
}

} // namespace

int main(int argc, char** argv)
{
  // The reader keeps its rate in the preferences: not the user's.
  const QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
  return runQtBenchmarks(argc, argv, &setUp, &tearDown);
}
