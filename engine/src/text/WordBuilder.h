// Cuts a page's structured text into words (engine rules: runs between
// spaces within one line, split at DD_WORD_MAX_UNITS units, attribute bits,
// quads in user space). Without positions the words and their order are
// the same, but no quad is worked out: for readers of the text alone.
#pragma once

#include "text/PageText.h"
#include "text/WordList.h"

#include <memory>

namespace folvane::text {

std::shared_ptr<WordList> buildWordList(const PageText& text, DDDoc doc, int pageObjNum,
                                        bool positions = true);

} // namespace folvane::text
