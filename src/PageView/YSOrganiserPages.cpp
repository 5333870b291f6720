#include "PageView/YSOrganiserPages.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/YuErrorMessage.h"
#include "History/DVUndo.h"

#include <folvane/dd.h>

#include <algorithm>

void YSOrganiserMoveOrder(const std::vector<int32_t>& pages, int32_t target,
                          const std::function<void(int32_t, int32_t)>& move)
{
  const int32_t t = target < 0 ? -1 : target;
  const auto split = std::upper_bound(pages.begin(), pages.end(), t);
  // Those at or before the target, last first, each just before the one
  // placed after it.
  int32_t f = t;
  for (auto it = std::make_reverse_iterator(split); it != pages.rend(); ++it) {
    if (*it != f)
      move(f, *it);
    f = f <= 0 ? -1 : f - 1;
  }
  // Those after it, first first, each after the one placed before it.
  int32_t g = t;
  for (auto it = split; it != pages.end(); ++it) {
    move(g, *it);
    g = g < 0 ? 0 : g + 1;
  }
}

void __MovePages(DVDoc doc, const std::vector<int32_t>& pages, int32_t target)
{
  DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  if (!pd || pages.empty())
    return;
  std::vector<int32_t> sorted = pages;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  DVDocClearUndos(doc);
  if (!CallInEngineFrame([&] {
        YSOrganiserMoveOrder(sorted, target,
                             [pd](int32_t after, int32_t page) { DDDocMovePage(pd, after, page); });
      }))
    YuShowErrorMessage();
}

bool YSOrganiserDropIsNoOp(const std::vector<int32_t>& pages, int64_t insertPos, bool before)
{
  if (pages.empty() || insertPos < 0)
    return false;
  const int64_t f = pages.front();
  const int64_t l = pages.back();
  const bool inPlace = insertPos == f || insertPos == l || (insertPos == f - 1 && !before) ||
                       (insertPos == l + 1 && before) || (insertPos > f && insertPos < l);
  // A selection with gaps gathers there.
  return inPlace && int64_t(pages.size()) == l - f + 1;
}
