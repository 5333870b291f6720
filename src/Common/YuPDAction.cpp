/*
 * Treats the actions linked through "Next" as a list that can be indexed and edited. Each edit
 * flattens the tree, changes the vector and has relink write the order back into the same
 * dictionaries, so the document's own objects change in place. The first action may differ
 * afterwards, so callers must store the head they get back. Only copying opens an engine frame
 * here.
 */
#include "Common/YuPDAction.h"

#include "Common/EngineFrame.h"
#include "Common/YSPDActionEnumerator.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>
#include <utility>

namespace {

DDAction nullAction()
{
  return DDActionFromDabObj(DabNewNull());
}

// Compares the underlying objects with DabObjEqual; -1 means not in the list.
int findAction(const std::vector<DDAction>& list, DDAction action)
{
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (DabObjEqual(DDActionGetDabObj(list[i]), DDActionGetDabObj(action)))
      return static_cast<int>(i);
  }
  return -1;
}

std::vector<DDAction> flatList(DDAction head)
{
  std::vector<DDAction> list;
  YuPDActionGetArray(head, list);
  return list;
}

// Writes the list back as one chain: each action's "Next" is the following
// action, the last has none.
DDAction relink(const std::vector<DDAction>& list)
{
  if (list.empty())
    return nullAction();
  const DUAtom next = DUAtomFromString("Next");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DabObj dict = DDActionGetDabObj(list[i]);
    // A "Next" that branched is replaced by a single link. The last action must lose its old one:
    // moving C up in A, B, C gives A, C, B, and B's former link to C would close a loop.
    if (i + 1 < list.size())
      DabDictPut(dict, next, DDActionGetDabObj(list[i + 1]));
    else
      DabDictRemove(dict, next);
  }
  return list.front();
}

} // namespace

void YuPDActionGetArray(DDAction head, std::vector<DDAction>& array)
{
  YSPDActionEnumerator walk(head);
  for (DDAction action = walk.nextAction(); DDActionIsValid(action); action = walk.nextAction()) {
    // Also skips actions the caller's array already held, since the array is not cleared first.
    if (findAction(array, action) < 0)
      array.push_back(action);
  }
}

int32_t YuPDActionNum(DDAction head)
{
  return static_cast<int32_t>(flatList(head).size());
}

// Walks the whole tree on each call.
DDAction YuPDActionGetAt(DDAction head, int32_t index)
{
  const std::vector<DDAction> list = flatList(head);
  if (index < 0 || static_cast<std::size_t>(index) >= list.size())
    return nullAction();
  return list[static_cast<std::size_t>(index)];
}

DDAction YuPDActionUp(DDAction head, int32_t index)
{
  std::vector<DDAction> list = flatList(head);
  // The first action cannot move up; nothing is written then.
  if (index <= 0 || static_cast<std::size_t>(index) >= list.size())
    return head;
  std::swap(list[static_cast<std::size_t>(index)], list[static_cast<std::size_t>(index) - 1]);
  return relink(list);
}

DDAction YuPDActionDown(DDAction head, int32_t index)
{
  std::vector<DDAction> list = flatList(head);
  if (index < 0 || static_cast<std::size_t>(index) + 1 >= list.size())
    return head;
  // Moving index 0 down makes the second action the new head.
  std::swap(list[static_cast<std::size_t>(index)], list[static_cast<std::size_t>(index) + 1]);
  return relink(list);
}

DDAction YuPDActionDelete(DDAction head, int32_t index)
{
  std::vector<DDAction> list = flatList(head);
  if (index < 0 || static_cast<std::size_t>(index) >= list.size())
    return head;
  // The removed action keeps no link into the chain.
  DabDictRemove(DDActionGetDabObj(list[static_cast<std::size_t>(index)]), DUAtomFromString("Next"));
  list.erase(list.begin() + index);
  return relink(list);
}

DDAction YuPDActionInsert(DDAction head, int32_t index, DDAction action)
{
  if (index < 0 || !DDActionIsValid(action))
    return head;
  std::vector<DDAction> list = flatList(head);
  // An index equal to the size appends. An action already listed is refused because its one "Next"
  // cannot serve two places: in A, B, A the last step would remove A's link and cut off B.
  if (static_cast<std::size_t>(index) > list.size() || findAction(list, action) >= 0)
    return head;
  list.insert(list.begin() + index, action);
  // Overwrites the inserted action's own "Next", so actions that followed it are not brought
  // along.
  return relink(list);
}

DDAction YuPDActionCopy(DDDoc doc, DDAction action)
{
  DDAction copy = nullAction();
  CallInEngineFrame([&] {
    if (!DDActionIsValid(action))
      return;
    void* data = DDActionCopy(action);
    if (!data)
      return;
    try {
      copy = DDActionPaste(doc, data);
    } catch (...) {
      // The clipboard data is freed on both paths; the rethrown error ends in the frame and leaves
      // the null action as the answer.
      DDActionDestroyClipboardData(data);
      throw;
    }
    DDActionDestroyClipboardData(data);
  });
  return copy;
}
