// An ordered array of untyped pointers that neither copies, owns nor
// compares what it holds; the registry functions walk it themselves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class YSPtrArray {
public:
  std::size_t count() const { return entries_.size(); }
  void* pointerAtIndex(std::size_t index) const
  {
    return index < entries_.size() ? entries_[index] : nullptr;
  }
  void addPointer(void* entry) { entries_.push_back(entry); }
  // An index past the end appends.
  void insertPointer(void* entry, std::size_t index)
  {
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(std::min(index, count())),
                    entry);
  }
  void removePointerAtIndex(std::size_t index)
  {
    if (index < entries_.size())
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  }

private:
  std::vector<void*> entries_;
};
