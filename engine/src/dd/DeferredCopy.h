// Private copies made later: a launch defers them until its first page is
// on screen, where copying a large file would only delay it; documents
// opened meanwhile read their files until their copies are made.
#pragma once

#include "dd/DocRecord.h"

namespace folvane::dd {

// Whether an open now leaves the private copy for later.
bool copiesDeferred();
// Makes the document's deferred copy and reads from it from now on, when
// its file is still as it was read; otherwise it goes on reading the file
// (its stamp tells a save so). With the document's lock held; never throws.
void makeDeferredCopy(_t_DDDocRec& doc);

} // namespace folvane::dd
