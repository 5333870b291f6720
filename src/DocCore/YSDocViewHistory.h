// The walk that Previous View and Next View make through a document's
// views: at most kMaxEntries entries, oldest first, with the index of the
// one shown (-1 when empty).
#pragma once

#include "Document/YSViewDest.h"

#include <QString>

#include <cstdint>
#include <vector>

class YSDocViewHistory {
public:
  static constexpr int kMaxEntries = 100;

  // An entry equal to the one shown adds nothing; after a step back the
  // newer entries go; past the cap the oldest goes.
  void push(const YSViewDest& dest);
  // Moves the index delta entries when there is an entry there, and answers
  // it, or null without moving.
  const YSViewDest* step(int delta);
  void clear();
  bool canGoBack() const;
  bool canGoForward() const;
  // Entries of the old path take the new one (Save As).
  void rewritePaths(const QString& oldPath, const QString& newPath);

  const std::vector<YSViewDest>& entries() const { return entries_; }
  int64_t index() const { return index_; }

private:
  std::vector<YSViewDest> entries_;
  int64_t index_ = -1;
};
