// Documents a script opens unshown on behalf of another document: kept
// until the document that opened them closes, then closed with it.
#pragma once

#include <folvane/types.h>

// Takes over one open count of `opened`, given back when `opener` closes.
void JSKeepOpenedDoc(DDDoc opener, DDDoc opened);
// Gives back the open counts kept for `opener`.
void JSCloseOpenedDocs(DDDoc opener);
