// The characters of a page's structured text as plain data (MuPDF page space,
// y down), with the transform back to user space.
#pragma once

#include "text/WordList.h"

#include <folvane/types.h>

#include <vector>

struct fz_context;
struct pdf_page;

namespace folvane::text {

struct Point {
  float x, y;
};

struct TextChar {
  int c;
  Point ul, ur, ll, lr; // MuPDF quad, page space
  Point origin;
  int style; // index into PageText::styles
};

struct TextLine {
  int wmode;
  Point dir; // unit vector of the baseline
  std::vector<TextChar> chars;
};

struct PageText {
  std::vector<TextLine> lines;
  std::vector<_t_DDStyleRec> styles;
  float toUser[6]; // inverse(page_ctm): a b c d e f
};

// Runs the page into structured text: ligatures expanded, whitespace kept, no
// dehyphenation. visibleOnly: usage "View" clipped to the crop box; otherwise
// every optional-content group is shown and nothing is clipped. Raises the
// mapped engine code on MuPDF errors.
PageText extractPageText(fz_context* ctx, pdf_page* page, bool visibleOnly);

} // namespace folvane::text
