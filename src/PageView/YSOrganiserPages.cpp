#include "PageView/YSOrganiserPages.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/YuErrorMessage.h"
#include "History/DVUndo.h"

#include <folvane/dd.h>

#include <algorithm>

void __MovePages(DVDoc doc, const std::vector<int32_t>& pages, int32_t target)
{
  DDDoc pd = doc ? DVDocGetDDDoc(doc) : nullptr;
  if (!pd || pages.empty())
    return;
  std::vector<int32_t> sorted = pages;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  DVDocClearUndos(doc);
  // One batch move rather than a move per page: a drop of hundreds of pages
  // stays as quick as the engine's own page-tree moves.
  if (!CallInEngineFrame([&] {
        DDDocMovePages(pd, target < 0 ? -1 : target, sorted.data(), int32_t(sorted.size()));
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
