// Performing and copying PDF actions through the registered action
// handlers. Null documents answer the null object or do nothing.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

// The action, then its "Next" chain. Each action runs at most once per
// call, so a "Next" that leads back ends the walk; nesting past a cap is
// not followed, and a chain longer than its cap is cut with one note.
void DVDocPerformAction(DVDoc doc, DDAction action);
void DVDocPerformActionEx(DVDoc doc, DDAction action, void* data);

// The copy made by the type's handler, or the null object without both
// documents, a valid action, the destination's edit permission or a Copy
// procedure. A chain leading back to an action being copied ends there.
DDAction DVDocCopyAction(DVDoc fromDoc, DDAction action, DVDoc toDoc);
// For Copy procedures: a new action of the same type in the destination
// with its "Next" chain copied; other entries are the caller's.
DDAction DVDocCopyActionCommon(DVDoc fromDoc, DDAction action, DVDoc toDoc);
// Copies the additional actions E, X, D, U, O, C, FP, PP, LP and NP, in
// that order, present in fromDict into toDict.
void DVDocCopyAdditionalActions(DVDoc fromDoc, DabObj fromDict, DVDoc toDoc, DabObj toDict);
