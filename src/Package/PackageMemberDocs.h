// Which open documents were opened from portfolio members: the member's
// file specification, kept by the document.
#pragma once

#include <folvane/types.h>

class YSDoc;

void YuSetDocFSObj(YSDoc* doc, DabObj fileSpec);
// The null object for a document not opened from a member.
DabObj YuGetDocFSObj(const YSDoc* doc);
