// Reading order of the lines of a page (recursive XY cut).
#pragma once

#include "text/PageText.h"

#include <cstddef>
#include <vector>

namespace folvane::text {

// The indexes of lines in reading order: the page is cut at its widest white
// gap (across, into bands read top to bottom, or down, into columns read in
// the text direction) until no gap remains; then lines sort by position.
std::vector<size_t> readingOrder(const std::vector<TextLine>& lines);

} // namespace folvane::text
