#include "FindSearch.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>

namespace {

// How often the thread reports progress on pages without matches.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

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
  engine.threadBegin(&token);
  DDWordFinder finder = nullptr;
  int32_t total = 0;
  try {
    total = engine.numPages(run->doc);
    finder = engine.createFinder(run->doc, 0, 0, nullptr);
  } catch (...) {
    finder = nullptr;
  }
  int32_t skipped = 0;
  int32_t done = 0;
  FindPageText text(run->options.matchCase);
  auto last = std::chrono::steady_clock::now();
  const int32_t first = total > 0 ? std::clamp(run->fromPage, 0, total - 1) : 0;
  for (; finder && done < total && !run->stop; ++done) {
    const int32_t page = (first + done) % total;
    if (!FindReadPage(engine, finder, page, text)) {
      ++skipped;
      continue;
    }
    std::vector<FindMatch> matches = text.find(run->query, run->options);
    const auto now = std::chrono::steady_clock::now();
    if (!matches.empty()) {
      self->post(generation, [self, page, matches = std::move(matches), done, total]() mutable {
        self->listener_.found(page, std::move(matches));
        self->listener_.progress(done + 1, total);
      });
      last = now;
    } else if (now - last >= kProgressInterval) {
      self->post(generation, [self, done, total] { self->listener_.progress(done + 1, total); });
      last = now;
    }
  }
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
