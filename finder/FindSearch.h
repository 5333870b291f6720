// The whole-document search: a thread of its own reads the pages in order
// from a starting page, wrapping at the end, and hands each page's matches
// to the main thread as soon as it has them. Starting again or cancelling
// stops the running search first; results of an older search are dropped.
#pragma once

#include "FindEngine.h"
#include "FindText.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class FindSearch : public QObject {
public:
  struct Listener {
    // A page with matches, in search order.
    std::function<void(int32_t page, std::vector<FindMatch> matches)> found;
    // Pages read so far of the total.
    std::function<void(int32_t done, int32_t total)> progress;
    // Every page was read; skipped counts the unreadable ones.
    std::function<void(int32_t skipped)> finished;
  };

  FindSearch(const FindEngineProcs& engine, Listener listener, QObject* parent = nullptr);
  ~FindSearch() override;

  void start(DDDoc doc, int32_t fromPage, const std::u16string& foldedQuery,
             const FindOptions& options);
  // Waits for the thread; nothing is reported afterwards.
  void cancel();
  // Asks the thread to stop without waiting (safe where the engine holds
  // the document); the next start or cancel waits for it.
  void stopSoon();
  bool running() const { return running_; }
  DDDoc doc() const { return doc_; }

private:
  struct Run;
  void post(uint64_t generation, std::function<void()> call);
  static void work(FindSearch* self, std::shared_ptr<Run> run);

  FindEngineProcs engine_;
  Listener listener_;
  std::thread thread_;
  std::shared_ptr<Run> run_;
  uint64_t generation_ = 0;
  bool running_ = false;
  DDDoc doc_ = nullptr;
};
