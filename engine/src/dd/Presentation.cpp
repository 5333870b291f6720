// Presentation attributes of pages: display duration (/Dur) and transition
// (/Trans), each change posting 24 (presentation).
#include "core/MuTry.h"
#include "dd/DocModel.h"
#include "dd/PageEdits.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <string>

using namespace folvane;
using namespace folvane::dd;
using folvane::core::muTry;

namespace {

// DUFixed counts in units of 1/65536, so -0x10000 is -65536 units, which is -1.0.
constexpr DUFixed kMinusOne = -0x10000;

// Call it after the change and while the document lock is held: the page's number is looked up
// here, and the range n to n names that one page.
void postPresentation(_t_DDPageRec& page)
{
  const int n = pageNumber(page);
  postPagesChanged(*page.doc, DD_PAGE_OP_PRESENTATION, n, n, 0);
}

} // namespace

extern "C" {

// -1.0 when absent.
DUFixed DDPageGetDuration(DDPage page)
{
  _t_DDPageRec& pg = checkedPage(page);
  DocLock lock = lockDoc(*pg.doc);
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(pg);
  int present = 0;
  float seconds = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* dur = pdf_dict_get(c, obj, PDF_NAME(Dur));
    // A /Dur that is not a number counts as absent, just like a missing one.
    present = pdf_is_number(c, dur);
    seconds = pdf_to_real(c, dur);
  });
  return present ? FloatToDUFixed(seconds) : kMinusOne;
}

// A negative value removes /Dur.
void DDPageSetDuration(DDPage page, DUFixed seconds)
{
  _t_DDPageRec& pg = checkedPage(page);
  DocLock lock = lockDoc(*pg.doc);
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(pg);
  const float value = DUFixedToFloat(seconds);
  muTry(ctx, [&](fz_context* c) {
    // Zero is kept as a real duration; a value below it, such as -0.5, removes the entry just as
    // -1.0 does.
    if (value < 0)
      pdf_dict_del(c, obj, PDF_NAME(Dur));
    else
      pdf_dict_put_real(c, obj, PDF_NAME(Dur), value);
  });
  markModified(*pg.doc);
  postPresentation(pg);
}

// DDTransNull() when absent; a missing /S reads as "R", a missing /D as 1.
DDTrans DDPageGetTransition(DDPage page)
{
  _t_DDPageRec& pg = checkedPage(page);
  DocLock lock = lockDoc(*pg.doc);
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(pg);
  int present = 0;
  const char* style = nullptr; // borrowed from the page object
  float duration = 1;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* trans = pdf_dict_get(c, obj, PDF_NAME(Trans));
    present = pdf_is_dict(c, trans);
    // This leaves only the lambda; the null transition is returned further down.
    if (!present)
      return;
    pdf_obj* s = pdf_dict_get(c, trans, PDF_NAME(S));
    pdf_obj* d = pdf_dict_get(c, trans, PDF_NAME(D));
    if (pdf_is_name(c, s))
      style = pdf_to_name(c, s);
    if (pdf_is_number(c, d))
      duration = pdf_to_real(c, d);
  });
  if (!present)
    return DDTransNull();
  // The atom is made while the lock is still held, because style points into the page object. An
  // empty /S name also reads as "R".
  return DDTrans{du::internAtom(style && *style ? style : "R"), FloatToDUFixed(duration)};
}

// A null transition removes /Trans.
void DDPageSetTransition(DDPage page, DDTrans t)
{
  _t_DDPageRec& pg = checkedPage(page);
  DocLock lock = lockDoc(*pg.doc);
  std::string style;
  if (t.subtype != DU_ATOM_NULL) {
    bool found = false;
    // The atom is checked before the page is touched, so an unknown or empty style raises with the
    // old transition still in place.
    style = std::string(du::atomString(t.subtype, &found));
    if (!found || style.empty())
      DURaise(DU_ERR_BAD_PARAMETER);
  }
  fz_context* ctx = core::threadContext();
  pdf_obj* obj = pageObject(pg);
  pdf_document* pdf = pg.doc->pdf;
  const char* name = style.c_str();
  const bool remove = t.subtype == DU_ATOM_NULL;
  const float duration = DUFixedToFloat(t.duration);
  muTry(ctx, [&](fz_context* c) {
    if (remove) {
      pdf_dict_del(c, obj, PDF_NAME(Trans));
      return;
    }
    // The dictionary is built anew, so further entries of an earlier /Trans are not carried over.
    // The page changes only at the last put: a failure before it leaves the old transition.
    pdf_obj* trans = pdf_new_dict(c, pdf, 3);
    fz_try(c)
    {
      pdf_dict_put(c, trans, PDF_NAME(Type), PDF_NAME(Trans));
      pdf_dict_put_name(c, trans, PDF_NAME(S), name);
      pdf_dict_put_real(c, trans, PDF_NAME(D), duration);
      pdf_dict_put(c, obj, PDF_NAME(Trans), trans);
    }
    // The page holds its own reference after the put; this one is dropped on success and on
    // failure.
    fz_always(c) pdf_drop_obj(c, trans);
    fz_catch(c) fz_rethrow(c);
  });
  markModified(*pg.doc);
  postPresentation(pg);
}

// A self-contained value; doc only has to be a live document.
DDTrans DDTransNew(DDDoc doc, DUAtom subtype, DUFixed duration)
{
  // Called only for its check. The subtype is not looked at until DDPageSetTransition.
  checkedDoc(doc);
  return DDTrans{subtype, duration};
}

DDTrans DDTransNull(void)
{
  return DDTrans{DU_ATOM_NULL, 0};
}

// Compares both fields exactly, so two values with a null subtype but durations 0 and 1.0 are not
// equal.
DUBool DDTransEqual(DDTrans a, DDTrans b)
{
  return a.subtype == b.subtype && a.duration == b.duration ? 1 : 0;
}

DUAtom DDTransGetSubtype(DDTrans t)
{
  return t.subtype;
}

DUFixed DDTransGetDuration(DDTrans t)
{
  return t.duration;
}

} // extern "C"
