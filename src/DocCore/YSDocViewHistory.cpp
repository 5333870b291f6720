/*
 * Keeps a bounded list of views and a cursor into it. Pushing, stepping and clearing leave the
 * cursor on a stored entry, or at -1 when the list is empty.
 */
#include "DocCore/YSDocViewHistory.h"

void YSDocViewHistory::push(const YSViewDest& dest)
{
  const auto count = static_cast<int64_t>(entries_.size());
  if (index_ >= 0 && index_ < count && entries_[size_t(index_)].isEqual(dest))
    return;
  // With A, B, C stored and B shown, pushing D drops C and leaves A, B, D with the index at 2.
  ++index_;
  // Going somewhere new after going back drops the forward entries.
  if (index_ < count)
    entries_.erase(entries_.begin() + index_, entries_.end());
  entries_.push_back(dest);
  while (entries_.size() > size_t(kMaxEntries)) {
    entries_.erase(entries_.begin());
    --index_;
  }
}

const YSViewDest* YSDocViewHistory::step(int delta)
{
  if ((delta < 0 && !canGoBack()) || (delta > 0 && !canGoForward()))
    return nullptr;
  const int64_t index = index_ + delta;
  if (index < 0 || index >= static_cast<int64_t>(entries_.size()))
    return nullptr;
  index_ = index;
  // The pointer leads into the vector, so a later push or clear can invalidate it.
  return &entries_[size_t(index)];
}

void YSDocViewHistory::clear()
{
  entries_.clear();
  index_ = -1;
}

bool YSDocViewHistory::canGoBack() const
{
  return !entries_.empty() && index_ > 0;
}

bool YSDocViewHistory::canGoForward() const
{
  // The empty test comes first because size() - 1 would wrap round on an empty list.
  return !entries_.empty() && static_cast<uint64_t>(index_) < entries_.size() - 1;
}

void YSDocViewHistory::rewritePaths(const QString& oldPath, const QString& newPath)
{
  if (oldPath == newPath)
    return;
  for (YSViewDest& dest : entries_)
    if (dest.path == oldPath)
      dest.path = newPath;
}
