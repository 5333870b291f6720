/*
 * Walks resource dictionaries to collect fonts that are neither embedded nor standard, list image
 * XObjects, and flag functions or JPX images whose claimed size passes fixed limits.
 * scanPageResources starts one walk for the page and one for each annotation appearance, all
 * adding to the same ResourceScan. In a walk, enter handles one dictionary's own entries and
 * pushes its XObjects on a stack, which scanResources works off. pastLimits is only ever set, so
 * once it is true the costly checks are skipped while fonts and images are still gathered.
 */
#include "render/ResourceScan.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace folvane::render {
namespace {

// The match is exact: a subset name such as ABCDEF+Helvetica is not taken as standard.
bool isStandard14(const char* name)
{
  static const char* const kNames[] = {
      "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
      "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
      "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
      "Symbol",      "ZapfDingbats"};
  for (const char* n : kNames)
    if (std::strcmp(n, name) == 0)
      return true;
  return false;
}

bool hasFontFile(fz_context* ctx, pdf_obj* font)
{
  pdf_obj* desc = pdf_dict_get(ctx, font, PDF_NAME(FontDescriptor));
  // A font without a descriptor gives a null desc; the lookups then find nothing and the font
  // counts as not embedded.
  return pdf_dict_get(ctx, desc, PDF_NAME(FontFile)) ||
         pdf_dict_get(ctx, desc, PDF_NAME(FontFile2)) ||
         pdf_dict_get(ctx, desc, PDF_NAME(FontFile3));
}

void scanFont(fz_context* ctx, pdf_obj* font, ResourceScan& out)
{
  pdf_obj* subtype = pdf_dict_get(ctx, font, PDF_NAME(Subtype));
  // Type 3 glyphs are drawn by content streams in the font itself, so there is no font program to
  // substitute.
  if (pdf_name_eq(ctx, subtype, PDF_NAME(Type3)))
    return;
  const char* name = pdf_to_name(ctx, pdf_dict_get(ctx, font, PDF_NAME(BaseFont)));
  pdf_obj* program = font;
  // A composite font keeps its descriptor on its descendant, while the name reported stays that of
  // the outer font.
  if (pdf_name_eq(ctx, subtype, PDF_NAME(Type0)))
    program = pdf_array_get(ctx, pdf_dict_get(ctx, font, PDF_NAME(DescendantFonts)), 0);
  if (hasFontFile(ctx, program) || isStandard14(name))
    return;
  // Compared by pointer, so the same object met again adds nothing. Once all 64 slots are taken,
  // further fonts are left out.
  for (int i = 0; i < out.fontCount; ++i)
    if (out.fonts[i].dict == font)
      return;
  if (out.fontCount < ResourceScan::kMaxFonts)
    out.fonts[out.fontCount++] = {font, name};
}

void noteImage(pdf_obj* obj, const char* name, ResourceScan& out)
{
  // The first name an image is met under is the one kept.
  for (int i = 0; i < out.imageCount; ++i)
    if (out.images[i].obj == obj)
      return;
  if (out.imageCount < ResourceScan::kMaxImages)
    out.images[out.imageCount++] = {obj, name};
}

constexpr int64_t kMaxSamples = int64_t(1) << 26;
constexpr int kMaxInputs = 16;
constexpr int kMaxCodeDepth = 100;
// Counts levels of functionPastLimits, where an array of functions takes a level of its own.
constexpr int kMaxStitching = 8;

// Counts braces in the decoded calculator code and stops at the 101st level open at once, so the
// rest of the stream need not be read.
bool codeTooDeep(fz_context* ctx, pdf_obj* fn)
{
  fz_buffer* code = pdf_load_stream(ctx, fn);
  unsigned char* data = nullptr;
  const size_t n = fz_buffer_storage(ctx, code, &data);
  int depth = 0;
  bool deep = false;
  for (size_t i = 0; i < n && !deep; ++i) {
    if (data[i] == '{')
      deep = ++depth > kMaxCodeDepth;
    else if (data[i] == '}')
      --depth;
  }
  fz_drop_buffer(ctx, code);
  return deep;
}

bool functionPastLimits(fz_context* ctx, pdf_obj* fn, int depth = 0)
{
  // A missing function is within limits, but too deep a nesting is past them whatever lies there.
  // This also ends the recursion when a function contains itself.
  if (!fn || depth > kMaxStitching)
    return depth > kMaxStitching;
  if (pdf_is_array(ctx, fn)) {
    for (int i = 0, n = pdf_array_len(ctx, fn); i < n && i < FZ_MAX_COLORS; ++i)
      if (functionPastLimits(ctx, pdf_array_get(ctx, fn, i), depth + 1))
        return true;
    return false;
  }
  switch (pdf_dict_get_int(ctx, fn, PDF_NAME(FunctionType))) {
  case 0: {
    pdf_obj* size = pdf_dict_get(ctx, fn, PDF_NAME(Size));
    const int inputs = pdf_array_len(ctx, size);
    if (inputs > kMaxInputs)
      return true;
    // Range holds two numbers per output, so a length of 8 means 4 outputs. With Size [256 256
    // 256] the product is 4 * 2^24 = 2^26, exactly the limit and still accepted; a fifth output
    // would pass it.
    int64_t samples = std::max(1, pdf_array_len(ctx, pdf_dict_get(ctx, fn, PDF_NAME(Range))) / 2);
    for (int i = 0; i < inputs; ++i) {
      const int64_t s = pdf_to_int(ctx, pdf_array_get(ctx, size, i));
      // Checking each dimension before multiplying keeps the product far inside 64 bits.
      if (s > kMaxSamples)
        return true;
      // A zero or negative dimension counts as 1, so it cannot cancel the others.
      samples *= std::max<int64_t>(s, 1);
      if (samples > kMaxSamples)
        return true;
    }
    return false;
  }
  case 3:
    // Each stitching level costs two depths, one for the function and one for its Functions array.
    // Starting at depth 0, a fifth nested stitching function puts its array at depth 9, past the
    // limit of 8.
    return functionPastLimits(ctx, pdf_dict_get(ctx, fn, PDF_NAME(Functions)), depth + 1);
  case 4:
    // Only a stream has code to load; other objects are passed over.
    return pdf_is_stream(ctx, fn) && codeTooDeep(ctx, fn);
  default:
    return false;
  }
}

// The tint transforms of a colour space (through Indexed and Pattern bases).
bool colorSpacePastLimits(fz_context* ctx, pdf_obj* cs, int depth = 0)
{
  // The depth bound ends the walk when a base leads back to itself. Unlike in functionPastLimits,
  // reaching it does not count as past limits.
  if (!pdf_is_array(ctx, cs) || depth > 4)
    return false;
  pdf_obj* family = pdf_array_get(ctx, cs, 0);
  // These arrays hold family, names, alternate space and tint transform, so the function is at 3
  // and the space to follow at 2.
  if (pdf_name_eq(ctx, family, PDF_NAME(Separation)) || pdf_name_eq(ctx, family, PDF_NAME(DeviceN)))
    return functionPastLimits(ctx, pdf_array_get(ctx, cs, 3)) ||
           colorSpacePastLimits(ctx, pdf_array_get(ctx, cs, 2), depth + 1);
  // Both families keep their base space at index 1; a plain Pattern name is no array and has
  // already returned false.
  if (pdf_name_eq(ctx, family, PDF_NAME(Indexed)) || pdf_name_eq(ctx, family, PDF_NAME(Pattern)))
    return colorSpacePastLimits(ctx, pdf_array_get(ctx, cs, 1), depth + 1);
  return false;
}

bool shadingPastLimits(fz_context* ctx, pdf_obj* shading)
{
  return functionPastLimits(ctx, pdf_dict_get(ctx, shading, PDF_NAME(Function))) ||
         colorSpacePastLimits(ctx, pdf_dict_get(ctx, shading, PDF_NAME(ColorSpace)));
}

// The functions a resource dictionary reaches directly: shadings, shading
// patterns, colour spaces and transfer functions.
bool resourcesPastLimits(fz_context* ctx, pdf_obj* res)
{
  // A missing category has length 0, so its loop does not run.
  pdf_obj* shadings = pdf_dict_get(ctx, res, PDF_NAME(Shading));
  for (int i = 0, n = pdf_dict_len(ctx, shadings); i < n; ++i)
    if (shadingPastLimits(ctx, pdf_dict_get_val(ctx, shadings, i)))
      return true;
  pdf_obj* patterns = pdf_dict_get(ctx, res, PDF_NAME(Pattern));
  for (int i = 0, n = pdf_dict_len(ctx, patterns); i < n; ++i)
    if (shadingPastLimits(ctx,
                          pdf_dict_get(ctx, pdf_dict_get_val(ctx, patterns, i), PDF_NAME(Shading))))
      return true;
  pdf_obj* spaces = pdf_dict_get(ctx, res, PDF_NAME(ColorSpace));
  for (int i = 0, n = pdf_dict_len(ctx, spaces); i < n; ++i)
    if (colorSpacePastLimits(ctx, pdf_dict_get_val(ctx, spaces, i)))
      return true;
  pdf_obj* states = pdf_dict_get(ctx, res, PDF_NAME(ExtGState));
  for (int i = 0, n = pdf_dict_len(ctx, states); i < n; ++i) {
    pdf_obj* gs = pdf_dict_get_val(ctx, states, i);
    // A name such as Identity in place of a function reads as FunctionType 0 without a Size: one
    // sample, within limits.
    if (functionPastLimits(ctx, pdf_dict_get(ctx, gs, PDF_NAME(TR))) ||
        functionPastLimits(ctx, pdf_dict_get(ctx, gs, PDF_NAME(TR2))) ||
        functionPastLimits(ctx, pdf_dict_getp(ctx, gs, "SMask/TR")))
      return true;
  }
  return false;
}

// 2^26 pixels is an image of 8192 by 8192.
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

// Reads four bytes, most significant first; the caller makes sure they exist. The casts come
// before the shifts so that a high top byte is not shifted into an int's sign bit.
uint32_t be32(const unsigned char* p)
{
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Whether a JPX image's codestream (its SIZ marker, near the start of the
// stream or of its codestream box) claims more pixels than the dictionary
// or than any real image; openjpeg allocates what it claims.
bool jpxPastLimits(fz_context* ctx, pdf_obj* image)
{
  // Filter may be a name or an array. Only the first entry of an array matters, as the raw bytes
  // read below are that filter's input.
  pdf_obj* filter = pdf_dict_get(ctx, image, PDF_NAME(Filter));
  if (!pdf_name_eq(ctx, filter, PDF_NAME(JPXDecode)) &&
      !pdf_name_eq(ctx, pdf_array_get(ctx, filter, 0), PDF_NAME(JPXDecode)))
    return false;
  const int64_t width = pdf_dict_get_int(ctx, image, PDF_NAME(Width));
  const int64_t height = pdf_dict_get_int(ctx, image, PDF_NAME(Height));
  // A missing Width or Height reads as 0 and counts as past limits. The 64-bit product of two ints
  // cannot overflow.
  if (width <= 0 || height <= 0 || width * height > kMaxImagePixels)
    return true;
  unsigned char head[4096];
  size_t n = 0;
  fz_stream* raw = pdf_open_raw_stream(ctx, image);
  fz_try(ctx) n = fz_read(ctx, raw, head, sizeof head);
  fz_always(ctx) fz_drop_stream(ctx, raw);
  fz_catch(ctx) fz_rethrow(ctx);
  // At least 40 bytes must remain from the marker on, which keeps the reads below, up to byte 22,
  // inside what was read.
  for (size_t i = 0; i + 4 + 36 <= n; ++i) {
    if (head[i] != 0xFF || head[i + 1] != 0x51)
      continue;
    const unsigned char* siz = head + i + 6; // after marker, Lsiz and Rsiz
    // The image extent is the reference grid size less the image offset: 1100 with offset 100 is
    // 1000 wide. In 64 bits an offset larger than the size gives a negative number instead of
    // wrapping.
    const int64_t w = int64_t(be32(siz)) - be32(siz + 8);
    const int64_t h = int64_t(be32(siz + 4)) - be32(siz + 12);
    // The first marker found decides. A codestream smaller than the dictionary says is accepted.
    return w > width || h > height;
  }
  return false;
}

// An XObject dictionary and the next entry of it to look at.
struct Frame {
  pdf_obj* xobjects;
  // Kept in the frame so that the dictionary resumes here after a nested form's resources are
  // done.
  int next;
};

// The fonts of one resource dictionary; its XObjects go on the stack.
void enter(fz_context* ctx, pdf_obj* res, Frame** stack, int* len, int* cap, ResourceScan& out)
{
  if (!out.pastLimits && resourcesPastLimits(ctx, res))
    out.pastLimits = true;
  pdf_obj* fonts = pdf_dict_get(ctx, res, PDF_NAME(Font));
  for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i)
    scanFont(ctx, pdf_dict_get_val(ctx, fonts, i), out);
  pdf_obj* xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject));
  if (pdf_dict_len(ctx, xobjects) == 0)
    return;
  // The array may move when it grows, so a Frame reference taken before this call must not be used
  // after it.
  if (*len == *cap) {
    *cap = *cap ? *cap * 2 : 16;
    *stack = fz_realloc_array(ctx, *stack, *cap, Frame);
  }
  (*stack)[(*len)++] = {xobjects, 0};
}

// Depth first in drawing order, each form once and without recursion, so
// deep, cyclic or shared nesting costs no more than the forms there are.
void scanResources(fz_context* ctx, pdf_obj* res, ResourceScan& out)
{
  if (!res)
    return;
  fz_hash_table* seen = nullptr; // form object numbers
  Frame* stack = nullptr;
  int len = 0, cap = 0;
  // Both are changed inside fz_try and freed in fz_always; fz_var keeps their values right after a
  // longjmp.
  fz_var(seen);
  fz_var(stack);
  fz_try(ctx)
  {
    seen = fz_new_hash_table(ctx, 64, sizeof(int), -1, nullptr);
    enter(ctx, res, &stack, &len, &cap, out);
    while (len > 0) {
      Frame& f = stack[len - 1];
      if (f.next >= pdf_dict_len(ctx, f.xobjects)) {
        --len;
        continue;
      }
      // Advanced, and the dictionary copied out of the frame, before enter can move the stack and
      // leave f dangling.
      const int i = f.next++;
      pdf_obj* xobjects = f.xobjects;
      pdf_obj* xobj = pdf_dict_get_val(ctx, xobjects, i);
      pdf_obj* subtype = pdf_dict_get(ctx, xobj, PDF_NAME(Subtype));
      if (pdf_name_eq(ctx, subtype, PDF_NAME(Image))) {
        if (!out.pastLimits && jpxPastLimits(ctx, xobj))
          out.pastLimits = true;
        noteImage(xobj, pdf_to_name(ctx, pdf_dict_get_key(ctx, xobjects, i)), out);
      } else if (pdf_name_eq(ctx, subtype, PDF_NAME(Form))) {
        // Number 0 means a direct object, which cannot be recognised again and is entered each
        // time it is met.
        int num = pdf_to_num(ctx, xobj);
        if (num > 0 && fz_hash_find(ctx, seen, &num))
          continue;
        // Marked before its resources are entered, so a form that draws itself is found in the
        // table and skipped.
        if (num > 0)
          fz_hash_insert(ctx, seen, &num, xobj);
        enter(ctx, pdf_dict_get(ctx, xobj, PDF_NAME(Resources)), &stack, &len, &cap, out);
      }
    }
  }
  fz_always(ctx)
  {
    fz_drop_hash_table(ctx, seen);
    fz_free(ctx, stack);
  }
  fz_catch(ctx)
  {
    fz_rethrow(ctx);
  }
}

void scanAppearance(fz_context* ctx, pdf_annot* annot, ResourceScan& out)
{
  // The normal appearance is either one stream or a dictionary of streams by state, such as a
  // check box's on and off. In the second case all states are scanned, not just the current one.
  pdf_obj* normal = pdf_dict_getp(ctx, pdf_annot_obj(ctx, annot), "AP/N");
  if (pdf_is_stream(ctx, normal)) {
    scanResources(ctx, pdf_dict_get(ctx, normal, PDF_NAME(Resources)), out);
    return;
  }
  for (int i = 0, n = pdf_dict_len(ctx, normal); i < n; ++i)
    scanResources(ctx, pdf_dict_get(ctx, pdf_dict_get_val(ctx, normal, i), PDF_NAME(Resources)),
                  out);
}

} // namespace

void scanPageResources(fz_context* ctx, pdf_page* page, bool annotations, ResourceScan& out)
{
  // The page goes first, so its own fonts and images take the limited slots before those of
  // annotations do.
  scanResources(ctx, pdf_page_resources(ctx, page), out);
  if (!annotations)
    return;
  for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a))
    scanAppearance(ctx, a, out);
  // MuPDF lists widgets apart from other annotations, so they need their own loop.
  for (pdf_annot* w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w))
    scanAppearance(ctx, w, out);
}

} // namespace folvane::render
