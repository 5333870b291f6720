// Replacing a run of pages by the pages of prepared sources, with the
// bookmarks, links and named destinations into the run following.
#pragma once

#include "BuildinPanel/Thumbnail/ThumbInsertFile.h"

#include <folvane/types.h>

#include <cstdint>

// Replaces count pages from first (0-based) by the sources: with one
// source, srcCount pages from srcFirst (the whole document when srcFirst is
// negative or srcCount below 1); with several, each whole, in list order.
// The run is deleted only when pages went in; false when nothing changed.
bool ReplacePageRun(DVDoc doc, int32_t first, int32_t count, const YSDocItems& files,
                    int32_t srcFirst, int32_t srcCount);

// Where the replace dialog runs for the Replace Pages command; tests answer
// it. Answers the previous procedure; null restores the dialog.
using YSReplaceDialogRunner = int64_t (*)(DVDoc doc, int32_t first, int32_t last,
                                          YSDocItems& items);
YSReplaceDialogRunner SetReplaceDialogRunner(YSReplaceDialogRunner runner);
int64_t RunReplaceDialog(DVDoc doc, int32_t first, int32_t last, YSDocItems& items);
