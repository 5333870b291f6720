/*
 * Remembers for a document which outline items are whose children, in two maps that must mirror
 * each other: parent to children and child to parent. begin forgets everything when the document's
 * edit counter has moved since it was last recorded. After changing the outline and updating the
 * maps, a caller uses keep to accept the new counter.
 */
#include "bookmark/CountMemo.h"

namespace folvane::bookmark {

void CountMemo::begin()
{
  if (doc_.edits != edits_)
    forget();
}

void CountMemo::keep()
{
  edits_ = doc_.edits;
}

int CountMemo::parentOf(int child) const
{
  const auto it = parentOf_.find(child);
  return it == parentOf_.end() ? 0 : it->second;
}

void CountMemo::learn(int num, const std::vector<int>& children)
{
  // Former children missing from the new list must lose their parent entry, and newly listed ones
  // first leave any other parent's set.
  unlearn(num);
  for (const int child : children)
    left(child);
  kids_[num] = std::unordered_set<int>(children.begin(), children.end());
  for (const int child : children)
    parentOf_[child] = num;
}

void CountMemo::unlearn(int num)
{
  const auto it = kids_.find(num);
  if (it == kids_.end())
    return;
  for (const int child : it->second)
    parentOf_.erase(child);
  kids_.erase(it);
}

// A child that moves needs left first, or its old parent's set would still contain it.
void CountMemo::joined(int child, int parent)
{
  parentOf_[child] = parent;
  kids_[parent].insert(child);
}

void CountMemo::left(int child)
{
  const auto it = parentOf_.find(child);
  if (it == parentOf_.end())
    return;
  kids_[it->second].erase(child);
  parentOf_.erase(it);
}

void CountMemo::forget()
{
  kids_.clear();
  parentOf_.clear();
  edits_ = doc_.edits;
}

CountMemo& countMemo(_t_DDDocRec& doc)
{
  return dd::cacheOf<CountMemo>(doc, dd::CacheTag::OutlineCounts);
}

} // namespace folvane::bookmark
