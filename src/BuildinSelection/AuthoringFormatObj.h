// Which object of an authoring selection the format panel shows, and the
// panel type it uses.
#pragma once

#include "DVAPI/DVAuthHandler.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// Whether the annotation answers another ("IRT"); an engine error while
// asking counts as a reply.
bool Util_PDAnnotIsReply(DDAnnot annot);
// True when the first node holds no object with a panel that is not a
// reply; false without a document or a chain.
bool OnlyHasReplayAnnot(DVDoc doc, DVAuthSelect chain);
// The current object when it qualifies, else the nearest one after it,
// else the nearest one before it; null when none. Form fields always
// qualify; others need a panel for their subtype, and replies qualify only
// with allowReplies.
DVAuthObj GetFormatObj(DVDoc doc, DVAuthSelect chain, bool allowReplies);
// The annotation's subtype, or "SignStamp" for a stamp made for signing.
DUAtom AuthoringFormatPanelType(DDAnnot annot);
