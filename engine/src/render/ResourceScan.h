// Finds, in the resources a page render uses, the fonts that will be drawn
// with a substitute if used and the named image XObjects (for drawing-error lists).
#pragma once

struct fz_context;
struct pdf_obj;
struct pdf_page;

namespace folvane::render {

// Plain data filled inside fz_try: borrowed pdf objects and names, valid
// while the document is locked.
struct ResourceScan {
  static constexpr int kMaxFonts = 64;
  static constexpr int kMaxImages = 256;
  struct Font {
    pdf_obj* dict;
    const char* name; // /BaseFont
  };
  Font fonts[kMaxFonts] = {}; // neither embedded nor standard 14
  int fontCount = 0;
  struct Image {
    pdf_obj* obj;
    const char* name;
  };
  Image images[kMaxImages] = {};
  int imageCount = 0;
  // A resource MuPDF would overflow on or trust past any real size is used
  // somewhere: a sampled table past any real size, calculator code nested
  // past any real depth, a JPX image whose codestream claims more pixels
  // than its dictionary or than any real image.
  bool pastLimits = false;
};

// Walks the page's resources (forms and tiling patterns included) and, with `annotations`, the
// normal appearances of its annotations and widgets. Throws MuPDF errors.
void scanPageResources(fz_context* ctx, pdf_page* page, bool annotations, ResourceScan& out);

} // namespace folvane::render
