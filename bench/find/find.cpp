// Find over a 2,415-page manual of dense text: every match of a common
// word, and of a word that occurs nowhere, counted by the searching thread
// until it reports the search finished, against raw MuPDF reading the same
// file in the same run (each page's structured text turned into plain text
// and searched for the word, one thread), the two sides alternated; and how
// soon the first match on a later page reaches the main thread.
#include "BenchClock.h"
#include "BenchPdf.h"
#include "BenchQtMain.h"
#include "FindEngineDirect.h"
#include "FindSearch.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <QCoreApplication>
#include <QEventLoop>

#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 2415;
// A manual's page: lines of about a dozen words at 9 points.
constexpr int kLines = 58;
constexpr int kWordsPerLine = 13;
// The page of the only "xylophone", some way after the current page 0.
constexpr int kRarePage = 40;
// Runs of each side per comparison.
constexpr int kRuns = 3;

const char* const kVocabulary[] = {
    "the",       "the",        "the",     "of",        "and",       "to",       "a",
    "in",        "is",         "for",     "that",      "with",      "as",       "on",
    "be",        "by",         "this",    "are",       "from",      "or",       "an",
    "which",     "printer",    "setting", "select",    "option",    "document", "page",
    "menu",      "dialog",     "window",  "button",    "field",     "value",    "default",
    "press",     "choose",     "display", "format",    "section",   "chapter",  "figure",
    "table",     "example",    "other",   "these",     "their",     "between",  "through",
    "network",   "connection", "server",  "interface", "parameter", "function", "command",
    "procedure", "system",     "device",  "memory",    "storage",   "channel",  "signal",
    "output",    "input",      "control", "remote",    "local",     "address",  "protocol",
    "message",   "error",      "warning", "notice",    "operation", "service",  "replace",
    "cartridge", "toner",      "paper",   "tray",      "duplex",    "staple",   "finisher",
    "scanner",   "copier",     "fax",     "panel",     "screen",    "touch",    "enter",
    "cancel",    "confirm",    "restart", "power",     "switch",    "cable",    "port",
    "when",      "after",      "before",  "until",     "while",     "then",     "only",
    "not",       "all",        "each",    "every",     "some",      "any",      "must",
    "can",       "may",        "should",  "will",      "does",      "has",      "have",
    "see",       "refer",      "page",    "Thermal",   "Paragraph", "Note:",    "Caution:",
};

// Dense text, different on every page.
std::string manualPage(int page)
{
  Lcg r;
  r.s += static_cast<uint32_t>(page) * 7919u;
  constexpr int vocabulary = sizeof kVocabulary / sizeof kVocabulary[0];
  std::string c = "BT /F1 9 Tf 0 g 50 760 Td 12 TL\n";
  for (int line = 0; line < kLines; ++line) {
    c += '(';
    for (int w = 0; w < kWordsPerLine; ++w) {
      if (w)
        c += ' ';
      c += kVocabulary[static_cast<int>(r.next(static_cast<float>(vocabulary))) % vocabulary];
    }
    c += ") '\n";
  }
  if (page == kRarePage)
    c += "(a xylophone) '\n";
  return c + "ET\n";
}

std::string manual()
{
  std::vector<std::string> bodies;
  bodies.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  bodies.push_back(""); // the page tree, once the pages are numbered
  bodies.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string kids;
  for (int i = 0; i < kPages; ++i) {
    const std::string content = manualPage(i);
    const int pageNum = static_cast<int>(bodies.size()) + 1;
    kids += std::to_string(pageNum) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
                     "/F1 3 0 R >> >> /Contents " +
                     std::to_string(pageNum + 1) + " 0 R >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                     "\nendstream");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>";
  return writeObjects(bodies);
}

BenchDocument gFile;
DDDoc gDoc = nullptr;
const char* gWord = "";
int gRawCount = -1;
int gOurCount = -1;

// Occurrences of the lower-case ASCII word in the page's text, compared
// without case; lines are joined with a space, as plain-text output and
// grep see them.
int countInPage(fz_stext_page* text, const std::u16string& word, std::u16string& plain)
{
  plain.clear();
  for (fz_stext_block* b = text->first_block; b; b = b->next) {
    if (b->type != FZ_STEXT_BLOCK_TEXT)
      continue;
    for (fz_stext_line* l = b->u.t.first_line; l; l = l->next) {
      for (fz_stext_char* ch = l->first_char; ch; ch = ch->next)
        plain += char16_t(fz_tolower(ch->c));
      plain += u' ';
    }
  }
  int count = 0;
  for (std::size_t at = plain.find(word); at != std::u16string::npos;
       at = plain.find(word, at + word.size()))
    ++count;
  return count;
}

// The raw side: the file opened, every page's structured text extracted
// and searched, one thread.
double rawSearch(fz_context* ctx)
{
  const auto start = Clock::now();
  const std::string ascii = gWord;
  const std::u16string word(ascii.begin(), ascii.end());
  std::u16string plain;
  fz_register_document_handlers(ctx);
  fz_document* doc = fz_open_document(ctx, gFile.path.c_str());
  fz_stext_options options{};
  options.flags = FZ_STEXT_PRESERVE_WHITESPACE | FZ_STEXT_MEDIABOX_CLIP;
  int count = 0;
  for (int i = 0; i < kPages; ++i) {
    fz_page* page = fz_load_page(ctx, doc, i);
    fz_stext_page* text = fz_new_stext_page_from_page(ctx, page, &options);
    count += countInPage(text, word, plain);
    fz_drop_stext_page(ctx, text);
    fz_drop_page(ctx, page);
  }
  fz_drop_document(ctx, doc);
  // The next run starts as cold as ours, whose reading copy is new.
  fz_empty_store(ctx);
  gRawCount = count;
  return msSince(start);
}

// Find's side: the searching thread over the whole document from page 0,
// its results handed to this (the main) thread, until it reports the
// search finished.
double ourSearch()
{
  int count = 0;
  QEventLoop loop;
  FindSearch search(FindEngineDirect(),
                    {[&](int32_t, std::vector<FindMatch> m) { count += int(m.size()); },
                     [](int32_t, int32_t) {}, [&](int32_t) { loop.quit(); }});
  const std::string ascii = gWord;
  const std::u16string query = FindFoldQuery(std::u16string(ascii.begin(), ascii.end()), false);
  const auto start = Clock::now();
  search.start(gDoc, 0, query, {});
  // The main thread waits idle, as the program's does between events.
  loop.exec();
  const double ms = msSince(start);
  gOurCount = count;
  return ms;
}

// Processor time of the whole process (the searching thread and this one).
double processCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Timed {
  double wall, cpu;
};

template <class Run> Timed timed(Run run)
{
  const double cpu = processCpuMs();
  const double wall = run();
  return {wall, processCpuMs() - cpu};
}

// Both sides warmed once, then alternated; medians of wall time (what the
// user waits) and of processor time (the work done, steadier on a loaded
// machine) against 1.2 x raw.
void compare(benchmark::State& state, const char* word, const char* what)
{
  gWord = word;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  ourSearch();
  rawSearch(ctx);
  std::vector<double> oursWall, oursCpu, rawWall, rawCpu;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      const Timed ours = timed(ourSearch);
      const Timed raw = timed([ctx] { return rawSearch(ctx); });
      oursWall.push_back(ours.wall);
      oursCpu.push_back(ours.cpu);
      rawWall.push_back(raw.wall);
      rawCpu.push_back(raw.cpu);
    }
  }
  fz_drop_context(ctx);
  const double tw = median(oursWall), rw = median(rawWall);
  const double tc = median(oursCpu), rc = median(rawCpu);
  state.counters["tessarin_ms"] = tw;
  state.counters["raw_mupdf_ms"] = rw;
  state.counters["ratio_to_raw"] = rw > 0 ? tw / rw : 0;
  state.counters["cpu_ratio_to_raw"] = rc > 0 ? tc / rc : 0;
  std::printf("%s: Tessarin %.0f ms, raw MuPDF %.0f ms, ratio %.2fx (target <= 1.2x: %s); "
              "processor time %.0f ms vs %.0f ms, ratio %.2fx\n",
              what, tw, rw, rw > 0 ? tw / rw : 0, tw <= 1.2 * rw ? "met" : "missed", tc, rc,
              rc > 0 ? tc / rc : 0);
  std::printf("  matches: raw %d, find %d\n", gRawCount, gOurCount);
  if (gRawCount != gOurCount)
    state.SkipWithError("the two sides counted different matches");
}

void BM_FindCommonWord(benchmark::State& state)
{
  compare(state, "the", "every \"the\" in 2,415 pages");
}
BENCHMARK(BM_FindCommonWord)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FindAbsentWord(benchmark::State& state)
{
  compare(state, "zeppelin", "a word found nowhere in 2,415 pages");
}
BENCHMARK(BM_FindAbsentWord)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the start of a search on page 0 to the first match, on a later page.
void BM_FirstMatchOnALaterPage(benchmark::State& state)
{
  QEventLoop loop;
  FindSearch search(FindEngineDirect(), {[&](int32_t, std::vector<FindMatch>) { loop.quit(); },
                                         [](int32_t, int32_t) {}, [](int32_t) {}});
  const std::u16string query = FindFoldQuery(u"xylophone", false);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    search.start(gDoc, 0, query, {});
    loop.exec();
    ms.push_back(msSince(start));
    search.cancel();
  }
  state.counters["first_match_ms"] = median(ms);
  std::printf("first match on page %d: median %.1f ms\n", kRarePage + 1, median(ms));
}
BENCHMARK(BM_FirstMatchOnALaterPage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  gFile.create("find", "manual.pdf", manual());
  gDoc = gFile.open();
  benchmark::RunSpecifiedBenchmarks();
  DDDocClose(gDoc);
  gFile.remove();
  benchmark::Shutdown();
  return 0;
}
