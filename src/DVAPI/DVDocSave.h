// Saving viewer documents. Null documents answer 0 or do nothing.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

struct _t_DVDocSaveParams;

// Also true for a portfolio member whose portfolio document can be saved.
DUBool DVDocCanSave(DVDoc doc);
// Saves through the served table when the document can be saved, then the
// portfolio document that shows it, if any.
void DVDocSave(DVDoc doc);
// The defaults behind the served table's save entries.
int16_t DVDocDoSave(DVDoc doc);
DUBool DVDocDoSaveAs(DVDoc doc);
DUBool DVDocDoSaveAsWithParams(DVDoc doc, const _t_DVDocSaveParams* params);
// Through the engine; the first shows messages on failure.
DUBool DVDocSaveToFile(DVDoc doc, const _t_DDDocSaveParams* params);
DUBool DVDocSaveToFileSilent(DVDoc doc, const _t_DDDocSaveParams* params);
// Back to the document's own cloud item.
void DVDocSaveToCloud(DVDoc doc);
// A document opened from an attachment, saved to its own file, goes back
// into its container; 1 when the container got it.
DUBool DVDocSaveBackToContainer(DVDoc doc);
DUBool DVDocIsModified(DVDoc doc);
