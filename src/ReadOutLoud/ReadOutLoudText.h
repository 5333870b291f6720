// The texts read aloud from a viewer document: a page's words through the
// document's word finder, and the text selection. Line ends become spaces.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

#include <cstdint>

// Empty when the page has no words or cannot be read.
QString ReadOutLoudPageText(DVDoc doc, int32_t page);
// Trimmed; empty for a selection other than text.
QString ReadOutLoudSelectionText(DVDoc doc);
