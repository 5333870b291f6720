// Walks an action and its "Next" tree depth first: an action, then the
// actions of its "Next" (one action, or an array's elements in order, each
// followed by its own "Next"), then the next sibling. Each action is
// yielded once, so a "Next" that leads back to an action met before ends
// there; a path deeper than the cap is not followed further.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <vector>

class YSPDActionEnumerator {
public:
  YSPDActionEnumerator();
  explicit YSPDActionEnumerator(DDAction head);

  // The next action, or the null object when the walk is over.
  DDAction nextAction();

  static constexpr std::size_t kMaxDepth = 256;

private:
  struct Entry {
    DabObj obj;
    int32_t index;
  };
  bool seen(DabObj obj) const;
  void popToNextSibling();

  DDAction head_;
  bool started_ = false;
  std::vector<Entry> stack_;
  std::vector<DabObj> yielded_;
};
