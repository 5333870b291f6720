// Annotation properties: subtype, flags, rectangle, title, colour, date, NM.
#include "annot/AnnotCore.h"
#include "annot/AnnotDate.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

using namespace folvane;
using namespace folvane::annot;
using folvane::core::muTry;

namespace {

// Returns the full length however little was copied, so a caller can pass a null buffer to learn
// the size first. No terminator is added: 5 bytes into a buffer of 3 copies 3 and returns 5.
int32_t copyOut(const char* bytes, size_t len, char* buffer, int32_t size)
{
  if (buffer && size > 0)
    std::memcpy(buffer, bytes, std::min<size_t>(len, static_cast<size_t>(size)));
  return static_cast<int32_t>(len);
}

// Stored components may lie outside 0 to 1; 1.2 is reported as 1.
DUFixed unitFixed(float v)
{
  return FloatToDUFixed(std::clamp(v, 0.0f, 1.0f));
}

// A random 128-bit identifier as text (version 4 UUID form).
std::string newIdentifier()
{
  std::random_device rd;
  unsigned char b[16];
  for (int i = 0; i < 16; i += 4) {
    const uint32_t r = rd();
    std::memcpy(b + i, &r, 4);
  }
  // These two bytes carry the UUID version and variant, and the other bits stay random: 0xAB in
  // b[6] becomes 0x4B, and 0xFF in b[8] becomes 0xBF.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // 32 hex digits, 4 hyphens and the terminator make 37.
  char out[37];
  std::snprintf(out, sizeof out,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return out;
}

// The bounds keep formatPdfDate's fields at their fixed width; a year above 9999 would take a
// fifth digit and shift every field after it.
bool validTime(const _t_DUTimeRec& t)
{
  return t.year >= 0 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.date >= 1 &&
         t.date <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
         t.second >= 0 && t.second <= 59 && t.gmtOffset >= -48 && t.gmtOffset <= 48;
}

} // namespace

extern "C" {

DUAtom DDAnnotGetSubtype(DDAnnot annot)
{
  AnnotAccess a(annot);
  const char* name = nullptr;
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) {
    pdf_obj* s = pdf_dict_get(c, obj, PDF_NAME(Subtype));
    if (pdf_is_name(c, s))
      name = pdf_to_name(c, s);
  });
  // The name is borrowed from the object, so it is interned while the access still holds the lock.
  // A missing /Subtype, or one that is not a name, gives the null atom.
  return name ? du::internAtom(name) : DU_ATOM_NULL;
}

uint32_t DDAnnotGetFlags(DDAnnot annot)
{
  AnnotAccess a(annot);
  int64_t flags = 0;
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) { flags = pdf_to_int64(c, pdf_dict_get(c, obj, PDF_NAME(F))); });
  // Read as 64 bits and then cut to 32, so a stored -1 comes back as 0xFFFFFFFF. A missing /F
  // reads as 0.
  return static_cast<uint32_t>(flags);
}

void DDAnnotSetFlags(DDAnnot annot, uint32_t flags)
{
  changeAnnot(annot, "F", [flags](fz_context* c, pdf_obj* obj) {
    // The value is passed on as a 64-bit integer, so flags with the top bit set are stored as a
    // positive number and read back unchanged.
    pdf_dict_put_int(c, obj, PDF_NAME(F), flags);
  });
}

// As stored: [left bottom right top], not normalised.
void DDAnnotGetRect(DDAnnot annot, _t_DUFixedRect* r)
{
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  AnnotAccess a(annot);
  // Holds the values in /Rect order, while the record goes left, top, right, bottom; that is why
  // v[3] is written before v[1].
  float v[4] = {0, 0, 0, 0};
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) {
    pdf_obj* rect = pdf_dict_get(c, obj, PDF_NAME(Rect));
    // A missing or shorter array leaves all four values at 0 instead of a partly read rectangle.
    if (pdf_array_len(c, rect) >= 4)
      for (int i = 0; i < 4; ++i)
        v[i] = pdf_array_get_real(c, rect, i);
  });
  *r = _t_DUFixedRect{FloatToDUFixed(v[0]), FloatToDUFixed(v[3]), FloatToDUFixed(v[2]),
                      FloatToDUFixed(v[1])};
}

void DDAnnotSetRect(DDAnnot annot, const _t_DUFixedRect* r)
{
  if (!r)
    DURaise(DU_ERR_BAD_PARAMETER);
  const float l = DUFixedToFloat(r->left), t = DUFixedToFloat(r->top);
  const float rr = DUFixedToFloat(r->right), b = DUFixedToFloat(r->bottom);
  // Swapped edges are put in order before storing: left 50 and right 10 are written as 10 and 50.
  const fz_rect box{std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b)};
  changeAnnot(annot, "Rect", [box](fz_context* c, pdf_obj* obj) {
    pdf_dict_put_rect(c, obj, PDF_NAME(Rect), box);
  });
}

int32_t DDAnnotGetTitle(DDAnnot annot, char* buffer, int32_t size)
{
  AnnotAccess a(annot);
  const char* bytes = nullptr;
  size_t len = 0;
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) {
    pdf_obj* t = pdf_dict_get(c, obj, PDF_NAME(T));
    if (pdf_is_string(c, t))
      bytes = pdf_to_string(c, t, &len);
  });
  // The bytes belong to the object, so they are copied out before the access ends. They are the
  // raw string bytes, without any text conversion, and a missing title returns 0 just as an empty
  // one does.
  return bytes ? copyOut(bytes, len, buffer, size) : 0;
}

void DDAnnotSetTitle(DDAnnot annot, const char* bytes, int32_t length)
{
  // Null with length 0 is accepted and stores an empty title.
  if (length < 0 || (!bytes && length > 0))
    DURaise(DU_ERR_BAD_PARAMETER);
  // The explicit length keeps zero bytes inside the title.
  const std::string text(bytes ? bytes : "", static_cast<size_t>(length));
  changeAnnot(annot, "T", [&text](fz_context* c, pdf_obj* obj) {
    pdf_dict_put_string(c, obj, PDF_NAME(T), text.data(), text.size());
  });
}

// /C with 1, 3 or 4 components; false and space 3 otherwise.
DUBool DDAnnotGetColor(DDAnnot annot, _t_DDColorValue* color)
{
  if (!color)
    DURaise(DU_ERR_BAD_PARAMETER);
  AnnotAccess a(annot);
  int n = 0;
  float v[4] = {0, 0, 0, 0};
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) {
    pdf_obj* arr = pdf_dict_get(c, obj, PDF_NAME(C));
    n = pdf_array_len(c, arr);
    // With any other count nothing is read, and n keeps that count so that the test below reports
    // no colour.
    if (n == 1 || n == 3 || n == 4)
      for (int i = 0; i < n; ++i)
        v[i] = pdf_array_get_real(c, arr, i);
  });
  *color = _t_DDColorValue{};
  // The record has already been reset, so nothing the caller left in it survives this path.
  if (n != 1 && n != 3 && n != 4) {
    color->space = DD_COLOR_NONE;
    return 0;
  }
  color->space = n == 1 ? DD_COLOR_GRAY : n == 3 ? DD_COLOR_RGB : DD_COLOR_CMYK;
  for (int i = 0; i < n; ++i)
    color->value[i] = unitFixed(v[i]);
  return 1;
}

// Space 3 (or any unknown space) removes /C.
void DDAnnotSetColor(DDAnnot annot, const _t_DDColorValue* color)
{
  if (!color)
    DURaise(DU_ERR_BAD_PARAMETER);
  const int n = color->space == DD_COLOR_GRAY   ? 1
                : color->space == DD_COLOR_RGB  ? 3
                : color->space == DD_COLOR_CMYK ? 4
                                                : 0;
  float v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = DUFixedToFloat(color->value[i]);
  // Capturing v by reference is sound because changeAnnot runs the lambda before it returns. Only
  // the first n of the four converted components are written.
  changeAnnot(annot, "C", [n, &v](fz_context* c, pdf_obj* obj) {
    if (n == 0) {
      // Removal also goes through changeAnnot, so both notifications are posted even when there
      // was no /C.
      pdf_dict_del(c, obj, PDF_NAME(C));
      return;
    }
    // Puts a new array in place of the old one, so no components of an earlier colour space are
    // left behind.
    pdf_obj* arr = pdf_dict_put_array(c, obj, PDF_NAME(C), n);
    for (int i = 0; i < n; ++i)
      pdf_array_push_real(c, arr, v[i]);
  });
}

// False (t untouched) when /M is absent or not a date.
DUBool DDAnnotGetDate(DDAnnot annot, _t_DUTimeRec* t)
{
  if (!t)
    DURaise(DU_ERR_BAD_PARAMETER);
  AnnotAccess a(annot);
  const char* bytes = nullptr;
  size_t len = 0;
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) {
    pdf_obj* m = pdf_dict_get(c, obj, PDF_NAME(M));
    if (pdf_is_string(c, m))
      bytes = pdf_to_string(c, m, &len);
  });
  // parsePdfDate writes to t only once the whole date has passed its checks.
  return bytes && parsePdfDate(std::string_view(bytes, len), t) ? 1 : 0;
}

void DDAnnotSetDate(DDAnnot annot, const _t_DUTimeRec* t)
{
  if (!t || !validTime(*t))
    DURaise(DU_ERR_BAD_PARAMETER);
  const std::string text = formatPdfDate(*t);
  changeAnnot(annot, "M", [&text](fz_context* c, pdf_obj* obj) {
    pdf_dict_put_string(c, obj, PDF_NAME(M), text.data(), text.size());
  });
}

// Only an annotation without /NM changes (and posts).
void DDAnnotAddNM(DDAnnot annot)
{
  {
    // The block ends this access, and with it the lock, before changeAnnot opens its own.
    AnnotAccess a(annot);
    int has = 0;
    pdf_obj* obj = a.obj;
    muTry(a.ctx, [&](fz_context* c) { has = !pdf_is_null(c, pdf_dict_gets(c, obj, "NM")); });
    if (has)
      return;
  }
  const std::string id = newIdentifier();
  changeAnnot(annot, "NM", [&id](fz_context* c, pdf_obj* obj) {
    // puts_drop hands the new string's reference to the dictionary, so there is nothing to free
    // here.
    pdf_dict_puts_drop(c, obj, "NM", pdf_new_text_string(c, id.c_str()));
  });
}

} // extern "C"
