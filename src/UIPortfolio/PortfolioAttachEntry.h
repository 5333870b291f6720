// A portfolio member as the attachment feature and printing see it: its
// attachment entry (annotation with page and index, or file specification
// with its name-tree key) and the decoded bytes of its embedded file.
#pragma once

#include "BuildinPanel/Attachment/YSAttachItem.h"

#include <folvane/types.h>

#include <QByteArray>

class CAttachItem;

// The member's attachment entry is made here, not by the model's node: the
// model knows nothing of the attachment feature.
YSAttachItem PortfolioAttachEntry(const CAttachItem& item);
// Empty when the specification holds no embedded file.
QByteArray PortfolioMemberBytes(DabObj fileSpec);
