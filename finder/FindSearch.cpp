#include "FindSearch.h"

#include <folvane/dd.h>

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <sched.h>

namespace {

// How often the thread hands its results and progress to the main thread.
constexpr auto kProgressInterval = std::chrono::milliseconds(50);

// A batch thread keeps its share of the processors but does not preempt
// the window's thread when that wakes to paint.
void markAsBatch()
{
  sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
}

} // namespace

struct FindSearch::Run {
  uint64_t generation = 0;
  DDDoc doc = nullptr;
  int32_t fromPage = 0;
  std::u16string query;
  FindOptions options;
  std::atomic<bool> stop{false};
};

FindSearch::FindSearch(const FindEngineProcs& engine, Listener listener, QObject* parent)
    : QObject(parent), engine_(engine), listener_(std::move(listener))
{}

FindSearch::~FindSearch()
{
  cancel();
}

void FindSearch::post(uint64_t generation, std::function<void()> call)
{
  // Queued to the main thread; a result of an older run is dropped there.
  QMetaObject::invokeMethod(
      this,
      [this, generation, call = std::move(call)] {
        if (generation == generation_)
          call();
      },
      Qt::QueuedConnection);
}

void FindSearch::stopSoon()
{
  if (run_)
    run_->stop = true;
  ++generation_;
  running_ = false;
}

void FindSearch::cancel()
{
  stopSoon();
  if (thread_.joinable())
    thread_.join();
  run_.reset();
}

void FindSearch::start(DDDoc doc, int32_t fromPage, const std::u16string& foldedQuery,
                       const FindOptions& options)
{
  cancel();
  doc_ = doc;
  if (!doc || foldedQuery.empty())
    return;
  auto run = std::make_shared<Run>();
  run->generation = ++generation_;
  run->doc = doc;
  run->fromPage = fromPage;
  run->query = foldedQuery;
  run->options = options;
  run_ = run;
  running_ = true;
  thread_ = std::thread(&FindSearch::work, this, run);
}

void FindSearch::work(FindSearch* self, std::shared_ptr<Run> run)
{
  const FindEngineProcs& engine = self->engine_;
  const uint64_t generation = run->generation;
  int32_t token = 0;
  markAsBatch();
  engine.threadBegin(&token);
  DDWordFinder finder = nullptr;
  int32_t total = 0;
  try {
    total = engine.numPages(run->doc);
    // The search reads the text alone: no positions are worked out.
    finder = engine.createFinder(run->doc, 0, DD_WORD_FINDER_TEXT_ONLY, nullptr);
  } catch (...) {
    finder = nullptr;
  }
  int32_t skipped = 0;
  int32_t done = 0;
  FindPageText text(run->options.matchCase);
  // Pages with matches since the last hand-over: the first match goes at
  // once, later ones in batches, so the main thread wakes seldom.
  std::vector<std::pair<int32_t, std::vector<FindMatch>>> batch;
  bool anyFound = false;
  auto last = std::chrono::steady_clock::now();
  auto handOver = [&](int32_t pagesDone) {
    self->post(generation, [self, batch = std::move(batch), pagesDone, total]() mutable {
      for (auto& [page, matches] : batch)
        self->listener_.found(page, std::move(matches));
      self->listener_.progress(pagesDone, total);
    });
    batch.clear();
    last = std::chrono::steady_clock::now();
  };
  const int32_t first = total > 0 ? std::clamp(run->fromPage, 0, total - 1) : 0;
  for (; finder && done < total && !run->stop; ++done) {
    const int32_t page = (first + done) % total;
    if (!FindReadPage(engine, finder, page, text)) {
      ++skipped;
      continue;
    }
    std::vector<FindMatch> matches = text.find(run->query, run->options);
    if (!matches.empty())
      batch.emplace_back(page, std::move(matches));
    const bool firstFound = !anyFound && !batch.empty();
    anyFound = anyFound || firstFound;
    if (firstFound || std::chrono::steady_clock::now() - last >= kProgressInterval)
      handOver(done + 1);
  }
  if (!run->stop && !batch.empty())
    handOver(done);
  try {
    engine.destroyFinder(finder);
  } catch (...) {
  }
  engine.threadEnd(&token);
  if (run->stop)
    return;
  self->post(generation, [self, skipped, total] {
    self->running_ = false;
    self->listener_.progress(total, total);
    self->listener_.finished(skipped);
  });
}
