// A portfolio member as the attachment feature and printing see it: its
// attachment entry (annotation with page and index, or file specification
// with its name-tree key) and the decoded bytes of its embedded file.
#pragma once

#include "BuildinPanel/Attachment/YSAttachItem.h"

#include <folvane/types.h>

#include <QByteArray>

class CAttachItem;

YSAttachItem PortfolioAttachEntry(const CAttachItem& item);
// Empty when the specification holds no embedded file.
QByteArray PortfolioMemberBytes(DabObj fileSpec);
