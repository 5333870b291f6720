/*
 * Walks the action tree with its own stack, so the walk can pause between calls. Each entry pairs
 * an object with an index, which matters for arrays only. nextAction yields a new dictionary and
 * pushes its "Next" for the following call; at an end or a repeat, popToNextSibling backs out to
 * the nearest array with elements left. The actions yielded are remembered for the whole walk,
 * which is what stops loops.
 */
#include "Common/YSPDActionEnumerator.h"

#include "Common/EngineFrame.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

YSPDActionEnumerator::YSPDActionEnumerator() : head_(DDActionFromDabObj(DabNewNull())) {}

YSPDActionEnumerator::YSPDActionEnumerator(DDAction head) : head_(head) {}

bool YSPDActionEnumerator::seen(DabObj obj) const
{
  for (const DabObj& other : yielded_) {
    if (DabObjEqual(other, obj))
      return true;
  }
  return false;
}

// Pops entries until an array with a further element is on top, and
// steps it to that element.
void YSPDActionEnumerator::popToNextSibling()
{
  // The top entry is finished and goes first. With A's "Next" being [B, C], the end of B pops down
  // to the array and moves its index from 0 to 1, so C follows.
  while (!stack_.empty()) {
    stack_.pop_back();
    if (stack_.empty())
      return;
    Entry& top = stack_.back();
    if (DabObjGetType(top.obj) == DAB_T_ARRAY && top.index + 1 < DabArrayLength(top.obj)) {
      ++top.index;
      return;
    }
  }
}

DDAction YSPDActionEnumerator::nextAction()
{
  const DDAction none = DDActionFromDabObj(DabNewNull());
  if (stack_.empty()) {
    // Once started, an empty stack means the walk is over; without the flag the head would be
    // pushed again.
    if (started_ || !DDActionIsValid(head_))
      return none;
    started_ = true;
    stack_.push_back({DDActionGetDabObj(head_), 0});
  }
  while (!stack_.empty()) {
    Entry& top = stack_.back();
    const int32_t type = DabObjGetType(top.obj);
    if (type == DAB_T_DICT && !seen(top.obj)) {
      // Copied out, since the push below may move the stack's storage and leave top dangling.
      const DabObj action = top.obj;
      yielded_.push_back(action);
      DabObj next = DabNewNull();
      CallInEngineFrame([&] { next = DabDictGet(action, DUAtomFromString("Next")); });
      // A repeat or a path past the cap yields nothing more below it.
      if (stack_.size() < kMaxDepth)
        stack_.push_back({next, 0});
      else
        stack_.push_back({DabNewNull(), 0});
      return DDActionFromDabObj(action);
    }
    if (type == DAB_T_ARRAY) {
      if (top.index < 0 || top.index >= DabArrayLength(top.obj)) {
        // An empty or used-up array becomes null, so the next pass falls through to
        // popToNextSibling.
        top.obj = DabNewNull();
        top.index = 0;
        continue;
      }
      const DabObj element = DabArrayGet(top.obj, top.index);
      if (DabObjGetType(element) == DAB_T_DICT && stack_.size() < kMaxDepth) {
        // The index stays on this element while its branch is walked; popToNextSibling advances it
        // afterwards.
        stack_.push_back({element, 0});
      } else {
        ++top.index;
      }
      continue;
    }
    popToNextSibling();
  }
  return none;
}
