// Opening attached documents in the viewer, closing them with their
// container, writing a saved attached document back, and installing these
// into the viewer layer and the document model at start-up.
#pragma once

#include "Document/YSAttachTarget.h"

#include <folvane/notify.h>
#include <folvane/types.h>

class YSDoc;

// Shows the portfolio member at pos in doc's portfolio tab; the cover page
// when pos names none.
void DVDocOpenAttach(DVDoc doc, const YSAttachPosInfo* pos);
// Opens (or activates) the document the target names: in a new tab with
// newDoc, else in place of doc.
DVDoc DVDocOpenFromAttachTarget(const YSAttachTarget* target, bool newDoc, DVDoc doc);
// Walks the action's target chain ("T", "R") from doc's document.
DVDoc OpenFromGoToEAction(DVDoc doc, DDAction action);
// Closes the open documents carried by doc (deepest first), each closed
// with noAsk; false when one refused.
bool YuCloseAllSubDocs(YSDoc* doc, bool noAsk);
// After doc saved its own file: writes it back into its containers.
bool AttachSaveBack(YSDoc* doc);

void InitAttachmentLib();
