/*
 * Runs PDF actions and copies them between documents by looking up the handler of an action's
 * subtype and calling its procedures. Performing walks the "Next" chain with one ChainWalk per
 * call, so the cap covers all branches together. Copying recurses through the handlers:
 * DVDocCopyAction calls Copy, which may call DVDocCopyActionCommon, which calls DVDocCopyAction
 * again for the "Next" entries. These nested calls share the list of copies under way, which ends
 * loops.
 */
#include "DVAPI/DVDocAction.h"

#include "Common/AlertShortcuts.h"
#include "Common/DabObjSet.h"
#include "Common/LocalizedString.h"
#include "DVAPI/DVActionHandler.h"
#include "DVAPI/DVDocImpl.h"
#include "PDF/NoThrow.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <vector>

namespace {

// Deeper "Next" arrays than this are not followed: a chain that deep is
// malformed or hostile.
constexpr int kMaxNesting = 64;
// Nor more actions than this in one chain: no document needs them, and each
// may ask the user a question.
constexpr size_t kMaxChainedActions = 64;

// One walk over a chain: the actions performed, by identity, and whether
// the chain was cut at the cap.
struct ChainWalk {
  DabObjSet performed;
  size_t count = 0;
  bool cut = false;
};

DDAction nullAction()
{
  return DDActionFromDabObj(DabNewNull());
}

bool contains(const std::vector<DabObj>& objs, DabObj obj)
{
  for (const DabObj& other : objs) {
    if (DabObjEqual(other, obj))
      return true;
  }
  return false;
}

// PerformEx wins when a handler has both procedures, and only it receives data. The will and did
// notices go out only around a procedure that exists; an action without one passes silently and
// its chain still goes on.
void performOne(DVDoc doc, DDAction action, void* data)
{
  DVActionHandler handler = DVAppGetActionHandlerByType(DDActionGetSubtype(action));
  if (!handler)
    return;
  const _t_DVActionHandlerProcs& procs = handler->procs;
  if (procs.PerformEx) {
    Notify_DVDocWillPerformAction(doc, action);
    procs.PerformEx(handler->clientData, action, doc, data);
    Notify_DVDocDidPerformAction(doc, action, 0);
  } else if (procs.Perform) {
    Notify_DVDocWillPerformAction(doc, action);
    procs.Perform(handler->clientData, action, doc);
    Notify_DVDocDidPerformAction(doc, action, 0);
  }
}

// A dictionary "Next" is followed in the loop, so a long single chain costs no stack; only arrays
// recurse. For A with "Next" [B, C], where B has "Next" D, the order is A, B, D, C.
void performChain(DVDoc doc, DDAction action, void* data, ChainWalk& walk, int nesting)
{
  const DUAtom nextKey = DUAtomFromString("Next");
  while (nPDActionIsValid(action)) {
    const DabObj obj = DDActionGetDabObj(action);
    // Marked before it runs. Meeting an action again ends this branch only: siblings in an array
    // above still run, and cut stays false, so a loop shows no note.
    if (!walk.performed.insert(obj))
      return;
    // The 65th distinct action is not run; cut then also stops the array loops of the outer calls.
    if (walk.count == kMaxChainedActions) {
      walk.cut = true;
      return;
    }
    ++walk.count;
    performOne(doc, action, data);
    if (DabObjGetType(obj) != DAB_T_DICT)
      return;
    const DabObj next = DabDictGet(obj, nextKey);
    const int32_t type = DabObjGetType(next);
    if (type == DAB_T_DICT) {
      action = DDActionFromDabObj(next);
      continue;
    }
    if (type == DAB_T_ARRAY && nesting < kMaxNesting) {
      const int32_t count = DabArrayLength(next);
      for (int32_t i = 0; i < count && !walk.cut; ++i)
        performChain(doc, DDActionFromDabObj(DabArrayGet(next, i)), data, walk, nesting + 1);
    }
    return;
  }
}

// The source actions whose copy is under way, innermost last.
std::vector<DabObj>& copiesUnderWay()
{
  // One list for the whole program, because the recursion passes through Copy procedures that have
  // no parameter to carry it.
  static std::vector<DabObj> underWay;
  return underWay;
}

} // namespace

void DVDocPerformAction(DVDoc doc, DDAction action)
{
  DVDocPerformActionEx(doc, action, nullptr);
}

void DVDocPerformActionEx(DVDoc doc, DDAction action, void* data)
{
  if (!doc)
    return;
  ChainWalk walk;
  performChain(doc, action, data, walk, 0);
  if (walk.cut)
    AVAlertNoteString(LocalizedString::Lookup(QStringLiteral("action_chain_cut")));
}

DDAction DVDocCopyAction(DVDoc fromDoc, DDAction action, DVDoc toDoc)
{
  if (!fromDoc || !toDoc || !nPDActionIsValid(action))
    return nullAction();
  if ((nPDDocGetPermissions(DVDocToImpl(toDoc)->pdDoc()) & 8) == 0)
    return nullAction();
  DVActionHandler handler = DVAppGetActionHandlerByType(DDActionGetSubtype(action));
  if (!handler || !handler->procs.Copy)
    return nullAction();
  std::vector<DabObj>& underWay = copiesUnderWay();
  const DabObj obj = DDActionGetDabObj(action);
  // Refuses only actions still being copied: in a loop from A to B to A the second A answers null,
  // while an action reached from two finished branches is copied twice. The list's length also
  // limits the depth to 64.
  if (contains(underWay, obj) || underWay.size() >= static_cast<std::size_t>(kMaxNesting))
    return nullAction();
  underWay.push_back(obj);
  // Removes the entry however Copy leaves, by exception too; a leftover would make later copies of
  // this action answer null.
  struct Pop {
    std::vector<DabObj>& list;
    ~Pop() { list.pop_back(); }
  } pop{underWay};
  return handler->procs.Copy(handler->clientData, fromDoc, action, toDoc);
}

DDAction DVDocCopyActionCommon(DVDoc fromDoc, DDAction action, DVDoc toDoc)
{
  if (!fromDoc || !toDoc || !nPDActionIsValid(action))
    return nullAction();
  DDDoc toPD = DVDocToImpl(toDoc)->pdDoc();
  DDAction copy = nPDActionNew(toPD, DDActionGetSubtype(action));
  if (!nPDActionIsValid(copy))
    return copy;
  const DUAtom nextKey = DUAtomFromString("Next");
  const DabObj next = DabDictGet(DDActionGetDabObj(action), nextKey);
  const DabObj copyDict = DDActionGetDabObj(copy);
  if (DabObjGetType(next) == DAB_T_DICT) {
    // Goes through the handler of the next action's own type, since that one may need more entries
    // than the shared part copies.
    DDAction nextCopy = DVDocCopyAction(fromDoc, DDActionFromDabObj(next), toDoc);
    DabDictPut(copyDict, nextKey, DDActionGetDabObj(nextCopy));
  } else if (DabObjGetType(next) == DAB_T_ARRAY) {
    const int32_t count = DabArrayLength(next);
    const DabObj array = DabNewArray(toPD, DabObjIsIndirect(next), count);
    DabDictPut(copyDict, nextKey, array);
    for (int32_t i = 0; i < count; ++i) {
      DDAction element = DVDocCopyAction(fromDoc, DDActionFromDabObj(DabArrayGet(next, i)), toDoc);
      // An element that could not be copied is stored as the null object, so the array keeps the
      // source's length and order.
      DabArrayPut(array, i, DDActionGetDabObj(element));
    }
  }
  return copy;
}

void DVDocCopyAdditionalActions(DVDoc fromDoc, DabObj fromDict, DVDoc toDoc, DabObj toDict)
{
  if (!fromDoc || !toDoc || DabObjGetType(fromDict) == DAB_T_NULL ||
      DabObjGetType(toDict) == DAB_T_NULL)
    return;
  static const char* const kKeys[] = {"E", "X", "D", "U", "O", "C", "FP", "PP", "LP", "NP"};
  for (const char* key : kKeys) {
    const DUAtom atom = DUAtomFromString(key);
    const DabObj value = DabDictGet(fromDict, atom);
    if (DabObjGetType(value) == DAB_T_NULL)
      continue;
    DDAction copy = DVDocCopyAction(fromDoc, DDActionFromDabObj(value), toDoc);
    DabDictPut(toDict, atom, DDActionGetDabObj(copy));
  }
}
