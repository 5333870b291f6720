// The chain helpers that need the registered action handlers: comparing
// the chains of a selection, the properties editor of a type, detail
// lines, display names, and performing a document's open action.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QtCore/qcontainerfwd.h>

#include <cstdint>
#include <vector>

class QString;

// 1 when the chains differ in length or in the type at any position, or
// when the first chain's type has no editor for several actions.
int16_t YuIsActionsVaries(const std::vector<DDAction>& heads);
// Runs the type's properties editor over the first count actions; invalid
// ones among them are replaced in place by new actions of the type. A null
// document means the active one. 0 without an editor or on engine errors.
int16_t YuSetAction(DVDoc doc, std::vector<DDAction>* actions, DUAtom type, int32_t count);
// Appends the detail lines of the action's handler.
void YuPDActionGetDetails(DVDoc doc, DDAction action, QStringList& lines);
// The display name of the action's type; empty without a handler.
QString YuPDActionGetUIName(DDAction action);
void YuPerformOpenAction(DVDoc doc);
