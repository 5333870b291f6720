// Bookmark properties: count and open state, title, colour, flags, action.
#include "action/HandOut.h"
#include "action/Shadow.h"
#include "bookmark/Outline.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"
#include "notify/Registry.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace folvane;
using namespace folvane::bookmark;
using folvane::action::castHandle;
using folvane::core::muCatch;
using folvane::core::muTry;

namespace {

// Writes key of an item (write runs inside fz_try), marks the document
// modified and posts 46 with the key.
template <class Write> void changeItem(DDBookmark b, const char* key, Write write)
{
  ItemAccess a(b);
  pdf_obj* obj = a.obj;
  // A MuPDF error leaves write by longjmp, which skips C++ destructors. Callers therefore build
  // strings beforehand and only refer to them inside.
  muTry(a.ctx, [&](fz_context* c) { write(c, obj); });
  dd::markModified(*a.doc);
  notify::post<NTF_DDBookmarkDidChangeProc>(NTF_DDBookmarkDidChange, b, du::internAtom(key));
}

} // namespace

extern "C" {

int32_t DDBookmarkGetCount(DDBookmark b)
{
  ItemAccess a(b);
  // The sign of the count holds the open state, which DDBookmarkIsOpen reads, so it is dropped
  // here: -3 is answered as 3.
  return std::abs(countOf(*a.doc, a.num));
}

DUBool DDBookmarkIsOpen(DDBookmark b)
{
  ItemAccess a(b);
  // A count of 0 is answered as not open.
  return countOf(*a.doc, a.num) > 0 ? 1 : 0;
}

// The sign of /Count, then the ancestors' counts; posts 105. The root is
// always open.
void DDBookmarkSetOpen(DDBookmark b, DUBool open)
{
  ItemAccess a(b);
  _t_DDDocRec& doc = *a.doc;
  // Asking to open or close the root is no error; it changes nothing and posts nothing.
  if (a.num == rootNum(doc))
    return;
  recount(doc, a.num, open != 0);
  dd::markModified(doc);
  notify::post<NTF_DDBookmarkProc>(NTF_DDBookmarkDidChangeOpenState, b);
}

// Answers the full length even when the buffer is shorter, so a call with a null buffer or size 0
// finds the size needed. A title of 12 bytes with size 8 copies 8 and answers 12. No terminating
// zero is written.
int32_t DDBookmarkGetTitle(DDBookmark b, char* buffer, int32_t size)
{
  ItemAccess a(b);
  // Points into the PDF string object, so it is neither freed here nor kept after the call.
  const char* bytes = nullptr;
  size_t len = 0;
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) {
    pdf_obj* t = pdf_dict_get(c, obj, PDF_NAME(Title));
    if (pdf_is_string(c, t))
      bytes = pdf_to_string(c, t, &len);
  });
  if (!bytes)
    return 0;
  if (buffer && size > 0)
    std::memcpy(buffer, bytes, std::min<size_t>(len, static_cast<size_t>(size)));
  return static_cast<int32_t>(len);
}

void DDBookmarkSetTitle(DDBookmark b, const char* bytes, int32_t length)
{
  if (length < 0 || (!bytes && length > 0))
    DURaise(DU_ERR_BAD_PARAMETER);
  // The length is explicit, so zero bytes, common in UTF-16BE titles, survive. The bytes are
  // stored as given, without the conversion that titles of new items go through. A null pointer
  // with length 0 writes an empty title.
  const std::string text(bytes ? bytes : "", static_cast<size_t>(length));
  changeItem(b, "Title", [&text](fz_context* c, pdf_obj* obj) {
    pdf_dict_put_string(c, obj, PDF_NAME(Title), text.data(), text.size());
  });
}

// /C as RGB (grey and CMYK arrays converted); false when absent.
DUBool DDBookmarkGetColor(DDBookmark b, _t_DDColorValue* color)
{
  if (!color)
    DURaise(DU_ERR_BAD_PARAMETER);
  ItemAccess a(b);
  int n = 0;
  float v[4] = {0, 0, 0, 0};
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) {
    pdf_obj* arr = pdf_dict_get(c, obj, PDF_NAME(C));
    // n keeps the real length although at most four values are read, so an array of 2 or 5 entries
    // matches no case below and counts as no colour.
    n = pdf_array_len(c, arr);
    for (int i = 0; i < n && i < 4; ++i)
      v[i] = std::clamp(pdf_array_get_real(c, arr, i), 0.0f, 1.0f);
  });
  float rgb[3];
  if (n == 3) {
    std::copy(v, v + 3, rgb);
  } else if (n == 1) {
    rgb[0] = rgb[1] = rgb[2] = v[0];
  } else if (n == 4) {
    // Each component is (1 - ink) * (1 - black): CMYK 0, 0.5, 1, 0.2 gives RGB 0.8, 0.4, 0.
    for (int i = 0; i < 3; ++i)
      rgb[i] = (1 - v[i]) * (1 - v[3]);
  } else {
    // The caller's record has not been written at this point and keeps its contents.
    return 0;
  }
  *color = _t_DDColorValue{};
  color->space = DD_COLOR_RGB;
  for (int i = 0; i < 3; ++i)
    color->value[i] = FloatToDUFixed(rgb[i]);
  return 1;
}

// Writes RGB (grey and CMYK converted); no colour space removes /C.
void DDBookmarkSetColor(DDBookmark b, const _t_DDColorValue* color)
{
  if (!color)
    DURaise(DU_ERR_BAD_PARAMETER);
  float v[4];
  // All four values are converted whatever the space, and the switch uses those it needs. Clamping
  // turns 1.5 into 1 and -0.2 into 0.
  for (int i = 0; i < 4; ++i)
    v[i] = std::clamp(DUFixedToFloat(color->value[i]), 0.0f, 1.0f);
  float rgb[3] = {0, 0, 0};
  bool remove = false;
  switch (color->space) {
  case DD_COLOR_GRAY:
    rgb[0] = rgb[1] = rgb[2] = v[0];
    break;
  case DD_COLOR_RGB:
    std::copy(v, v + 3, rgb);
    break;
  case DD_COLOR_CMYK:
    for (int i = 0; i < 3; ++i)
      rgb[i] = (1 - v[i]) * (1 - v[3]);
    break;
  // Any space other than the three above ends here, not just one particular value.
  default:
    remove = true;
  }
  // Capturing rgb by reference works because changeItem runs the lambda before it returns.
  changeItem(b, "C", [remove, &rgb](fz_context* c, pdf_obj* obj) {
    if (remove) {
      pdf_dict_del(c, obj, PDF_NAME(C));
      return;
    }
    // PDF defines /C of an outline item as three RGB numbers, hence the conversion. A colour set
    // as grey or CMYK reads back as RGB.
    pdf_obj* arr = pdf_dict_put_array(c, obj, PDF_NAME(C), 3);
    for (float x : rgb)
      pdf_array_push_real(c, arr, x);
  });
}

int32_t DDBookmarkGetFlags(DDBookmark b)
{
  ItemAccess a(b);
  int flags = 0;
  pdf_obj* obj = a.obj;
  // A missing /F reads as 0, meaning no flags.
  muTry(a.ctx, [&](fz_context* c) { flags = pdf_dict_get_int(c, obj, PDF_NAME(F)); });
  return flags;
}

void DDBookmarkSetFlags(DDBookmark b, int32_t flags)
{
  // The whole value is replaced, so a caller changing one flag has to start from
  // DDBookmarkGetFlags to keep the others.
  changeItem(b, "F", [flags](fz_context* c, pdf_obj* obj) {
    pdf_dict_put_int(c, obj, PDF_NAME(F), flags);
  });
}

// /A; only /Dest: a shadow GoTo action; neither: the null object.
DDAction DDBookmarkGetAction(DDBookmark b)
{
  ItemAccess a(b);
  return castHandle<DDAction>(action::ownerAction(*a.doc, a.num));
}

// Sets /A and removes /Dest; the null action removes both.
void DDBookmarkSetAction(DDBookmark b, DDAction act)
{
  ItemAccess a(b);
  const DabObj h = castHandle<DabObj>(act);
  int num = 0;
  if (!dab::isNullHandle(h)) {
    // The number found below is used in this item's document, so a handle from another document
    // cannot be accepted.
    if (dab::docOfHandle(h) != a.doc)
      DURaise(DU_ERR_BAD_PARAMETER);
    num = action::indirectNumFor(*a.doc, h);
  }
  // Comes after the document check, so a refused action leaves the item's shadows alone.
  action::dropShadows(*a.doc, a.num);
  pdf_document* pdf = a.doc->pdf;
  changeItem(b, "A", [num, pdf](fz_context* c, pdf_obj* obj) {
    if (num)
      pdf_dict_put_drop(c, obj, PDF_NAME(A), pdf_new_indirect(c, pdf, num, 0));
    else
      pdf_dict_del(c, obj, PDF_NAME(A));
    // If /Dest stayed after the null action, DDBookmarkGetAction would answer a shadow GoTo action
    // for it.
    pdf_dict_del(c, obj, PDF_NAME(Dest));
  });
}

} // extern "C"
