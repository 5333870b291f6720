// Outline items whose child chain was last walked whole and found sound
// (every link a reference to a dictionary, /Prev, /Parent and /Last in step,
// no repeat) and whose /Count was then set from it. Edits of such an item
// may add to /Count instead of walking the chain again. What is known holds
// only while the document sees no write but the outline edits that keep it.
#pragma once

#include "dd/DocRecord.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace folvane::bookmark {

class CountMemo final : public dd::DocCache {
public:
  explicit CountMemo(_t_DDDocRec& doc) : doc_(doc) {}
  void pageChanged(int) override {}
  void documentChanged() override { forget(); }

  // Drops what is known when another write came in between.
  void begin();
  // After an outline edit that kept what is known true (call once the edit
  // is marked on the document).
  void keep();
  // Whether num's chain and /Count are known sound.
  bool sound(int num) const { return kids_.count(num) != 0; }
  // The parent whose sound chain holds child, 0 when none is known.
  int parentOf(int child) const;
  // num's chain was walked whole and found sound, holding these children.
  void learn(int num, const std::vector<int>& children);
  // num was found unsound, or its chain changed in a way not followed.
  void unlearn(int num);
  // child joined or left the sound chain of parent.
  void joined(int child, int parent);
  void left(int child);

private:
  void forget();

  _t_DDDocRec& doc_;
  uint64_t edits_ = 0;
  // Sound items and their children.
  std::unordered_map<int, std::unordered_set<int>> kids_;
  std::unordered_map<int, int> parentOf_;
};

// The memo of a document (made on first use).
CountMemo& countMemo(_t_DDDocRec& doc);

} // namespace folvane::bookmark
