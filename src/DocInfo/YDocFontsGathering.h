// Gathering a document's fonts off the main thread. A gathering holds on
// to its engine document: the document model waits for the gatherings of
// a document before it closes it, and a gathering never waits for the main
// thread, so the wait always ends.
#pragma once

#include "DocInfo/YDocFontTreeItem.h"

#include <folvane/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Whether font is one of the fonts of the form default resources.
bool CheckFontInDR(DDDoc doc, DDFont font);

// The document's distinct fonts sorted by name; nothing when stop was set
// on the way; an empty list after an engine error. Runs on any thread
// that has its own engine context.
std::optional<std::vector<YDocFontTreeItem>> YDocCollectFonts(DDDoc doc,
                                                              const std::atomic<bool>& stop);

class YDocFontsGathering {
public:
  // Called on the main thread, in order: each row with its percentage,
  // then finished with whether any row came. Not called after stop().
  using RowProc = std::function<void(const YDocFontTreeItem&, int32_t percent)>;
  using DoneProc = std::function<void(bool anyRow)>;

  // Starts a thread over doc.
  static std::shared_ptr<YDocFontsGathering> start(DDDoc doc, RowProc row, DoneProc done);
  // No more rows are delivered; the thread ends at its next font.
  void stop();
  bool finished() const { return finished_.load(); }

  // Stops and joins every gathering over doc (main thread).
  static void waitForDocument(DDDoc doc);
  // Stops and joins every gathering (main thread).
  static void waitForAll();

  ~YDocFontsGathering();

private:
  struct Private;
  YDocFontsGathering() = default;
  void run();

  DDDoc doc_ = nullptr;
  RowProc row_;
  DoneProc done_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::weak_ptr<YDocFontsGathering> weak_;
  std::unique_ptr<Private> d_;
};
