// Link annotations: action and border.
#include "action/HandOut.h"
#include "action/Shadow.h"
#include "annot/AnnotCore.h"
#include "dab/Handles.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <algorithm>

using namespace folvane;
using namespace folvane::annot;
using folvane::action::castHandle;
using folvane::core::muTry;

namespace {

// Reading cuts a longer dash array off at this length, while setting refuses one.
constexpr int kMaxDash = 10;

// Answers 0 for a direct annotation. PDF never uses object number 0 for a live object, so callers
// can take it as "no number".
int annotNumber(fz_context* ctx, pdf_obj* obj)
{
  int num = 0;
  muTry(ctx, [&](fz_context* c) { num = pdf_is_indirect(c, obj) ? pdf_to_num(c, obj) : 0; });
  return num;
}

} // namespace

extern "C" {

// /A; only /Dest: a shadow GoTo action; neither: the null object.
DDAction DDLinkAnnotGetAction(DDAnnot link)
{
  AnnotAccess a(link);
  const int num = annotNumber(a.ctx, a.obj);
  if (num > 0)
    return castHandle<DDAction>(action::ownerAction(*a.doc, num));
  // A direct annotation (not handed out by the page) cannot own a shadow.
  return castHandle<DDAction>(action::handOutKey(*a.doc, a.obj, "A"));
}

// Sets /A and removes /Dest; the null action removes /A only.
void DDLinkAnnotSetAction(DDAnnot link, DDAction act)
{
  AnnotAccess a(link);
  const DabObj h = castHandle<DabObj>(act);
  // 0 stands for the null action and makes the lambda below delete /A.
  int num = 0;
  if (!dab::isNullHandle(h)) {
    // An object number means something only within its own document, so an action from another one
    // is refused before anything changes.
    if (dab::docOfHandle(h) != a.doc)
      DURaise(DU_ERR_BAD_PARAMETER);
    num = action::indirectNumFor(*a.doc, h);
  }
  const int owner = annotNumber(a.ctx, a.obj);
  if (owner > 0)
    action::dropShadows(*a.doc, owner);
  pdf_document* pdf = a.doc->pdf;
  changeAnnot(link, "A", [num, pdf](fz_context* c, pdf_obj* obj) {
    if (num == 0) {
      pdf_dict_del(c, obj, PDF_NAME(A));
      return;
    }
    // The link holds a reference to the action, not a copy, and the put takes over the new
    // reference.
    pdf_dict_put_drop(c, obj, PDF_NAME(A), pdf_new_indirect(c, pdf, num, 0));
    // PDF does not allow /Dest beside /A, so the old destination has to go once an action is set.
    pdf_dict_del(c, obj, PDF_NAME(Dest));
  });
}

// The width from /BS /W when present, else /Border (default 0 0 1).
void DDLinkAnnotGetBorder(DDAnnot link, _t_DDLinkBorder* b)
{
  if (!b)
    DURaise(DU_ERR_BAD_PARAMETER);
  AnnotAccess a(link);
  // These starting values remain when /Border is missing or has fewer than three entries.
  float h = 0, v = 0, w = 1, bsWidth = 0;
  int hasBsWidth = 0, dashLen = 0;
  float dash[kMaxDash] = {};
  pdf_obj* obj = a.obj;
  muTry(a.ctx, [&](fz_context* c) {
    pdf_obj* border = pdf_dict_get(c, obj, PDF_NAME(Border));
    if (pdf_array_len(c, border) >= 3) {
      h = pdf_array_get_real(c, border, 0);
      v = pdf_array_get_real(c, border, 1);
      w = pdf_array_get_real(c, border, 2);
      pdf_obj* d = pdf_array_get(c, border, 3);
      // The length of a missing or non-array object is 0, so a border without dashes needs no case
      // of its own.
      dashLen = std::min(pdf_array_len(c, d), kMaxDash);
      for (int i = 0; i < dashLen; ++i)
        dash[i] = pdf_array_get_real(c, d, i);
    }
    pdf_obj* bsw = pdf_dict_get(c, pdf_dict_get(c, obj, PDF_NAME(BS)), PDF_NAME(W));
    // The test is for a number, not for a non-zero value: /BS /W 0 beside /Border [0 0 3] gives
    // width 0, not 3.
    hasBsWidth = pdf_is_number(c, bsw);
    bsWidth = pdf_to_real(c, bsw);
  });
  *b = _t_DDLinkBorder{};
  // Radii and width lose their fraction, so 1.5 is answered as 1; dash lengths keep theirs as
  // fixed-point values.
  b->hCornerRadius = static_cast<int32_t>(h);
  b->vCornerRadius = static_cast<int32_t>(v);
  b->width = static_cast<int32_t>(hasBsWidth ? bsWidth : w);
  b->dashArrayLen = dashLen;
  for (int i = 0; i < dashLen; ++i)
    b->dashArray[i] = FloatToDUFixed(dash[i]);
}

// Writes /Border (with the dash array when given) and /BS /W when /BS exists.
void DDLinkAnnotSetBorder(DDAnnot link, const _t_DDLinkBorder* b)
{
  if (!b || b->dashArrayLen < 0 || b->dashArrayLen > kMaxDash)
    DURaise(DU_ERR_BAD_PARAMETER);
  const _t_DDLinkBorder border = *b;
  changeAnnot(link, "Border", [&border](fz_context* c, pdf_obj* obj) {
    // A fresh array replaces the old one, so earlier dashes vanish when none are given. Width 2
    // with one dash of 3 and no radii becomes [0 0 2 [3]].
    pdf_obj* arr = pdf_dict_put_array(c, obj, PDF_NAME(Border), 4);
    pdf_array_push_int(c, arr, border.hCornerRadius);
    pdf_array_push_int(c, arr, border.vCornerRadius);
    pdf_array_push_int(c, arr, border.width);
    if (border.dashArrayLen > 0) {
      pdf_obj* dash = pdf_array_push_array(c, arr, border.dashArrayLen);
      for (int i = 0; i < border.dashArrayLen; ++i)
        pdf_array_push_real(c, dash, DUFixedToFloat(border.dashArray[i]));
    }
    pdf_obj* bs = pdf_dict_get(c, obj, PDF_NAME(BS));
    // DDLinkAnnotGetBorder prefers /BS /W, so without this step it would still answer the old
    // width.
    if (pdf_is_dict(c, bs))
      pdf_dict_put_int(c, bs, PDF_NAME(W), border.width);
  });
}

} // extern "C"
