// An action's "Next" tree as a flat list: listing, editing (the edited
// list is written back as one chain linked through "Next" dictionaries),
// copying into another document, and a document's open action.
#pragma once

#include "Common/EngineFrame.h"

#include <folvane/dd.h>
#include <folvane/types.h>

#include <concepts>
#include <cstdint>
#include <vector>

// Appends each action of the tree once, in walk order.
void YuPDActionGetArray(DDAction head, std::vector<DDAction>& array);
int32_t YuPDActionNum(DDAction head);
// The null object outside the list.
DDAction YuPDActionGetAt(DDAction head, int32_t index);

// Each answers the head under which the edited chain is to be stored; the
// head given when nothing changed.
DDAction YuPDActionUp(DDAction head, int32_t index);
DDAction YuPDActionDown(DDAction head, int32_t index);
// The null object when no action is left.
DDAction YuPDActionDelete(DDAction head, int32_t index);
DDAction YuPDActionInsert(DDAction head, int32_t index, DDAction action);

// The copy (its chain included) in doc, or the null object.
DDAction YuPDActionCopy(DDDoc doc, DDAction action);

// Hands the document's open action, when it has a valid one, to perform;
// engine errors while reading or performing it are swallowed.
template <std::invocable<DDAction> Perform>
void YuPerformDocOpenAction(DDDoc doc, Perform&& perform)
{
  if (!doc)
    return;
  CallInEngineFrame([&] {
    DDAction action = DDDocGetOpenAction(doc);
    if (DDActionIsValid(action))
      perform(action);
  });
}
