// MuPDF's interpreter counts the hidden marked-content depth for every
// processor but still hands a writing processor each operator. Here the
// painting operators of a buffer processor are replaced: inside hidden
// content a path ends unpainted, and text, images, shadings and forms are
// dropped; state operators pass so that what follows stays in place.
#include "render/ShownContent.h"

namespace folvane::render {
namespace {

// The buffer processor's own operators (the same functions for every
// buffer processor).
struct Painting {
  // The field order is a contract with the positional list in takePainting. Most entries share one
  // signature, so two swapped fields would still compile and send one operator to another's
  // function.
  void (*S)(fz_context*, pdf_processor*);
  void (*s)(fz_context*, pdf_processor*);
  void (*F)(fz_context*, pdf_processor*);
  void (*f)(fz_context*, pdf_processor*);
  void (*fstar)(fz_context*, pdf_processor*);
  void (*B)(fz_context*, pdf_processor*);
  void (*Bstar)(fz_context*, pdf_processor*);
  void (*b)(fz_context*, pdf_processor*);
  void (*bstar)(fz_context*, pdf_processor*);
  // Saved though not replaced: this is what a hidden path is ended with.
  void (*n)(fz_context*, pdf_processor*);
  void (*W)(fz_context*, pdf_processor*);
  void (*Wstar)(fz_context*, pdf_processor*);
  // Tw, Tc and Tstar are kept only so that the quote operators can be taken apart when hidden;
  // their own slots in the processor stay as they were.
  void (*Tw)(fz_context*, pdf_processor*, float);
  void (*Tc)(fz_context*, pdf_processor*, float);
  void (*Tstar)(fz_context*, pdf_processor*);
  void (*TJ)(fz_context*, pdf_processor*, pdf_obj*);
  void (*Tj)(fz_context*, pdf_processor*, char*, size_t);
  void (*squote)(fz_context*, pdf_processor*, char*, size_t);
  void (*dquote)(fz_context*, pdf_processor*, float, float, char*, size_t);
  void (*BI)(fz_context*, pdf_processor*, fz_image*, const char*);
  void (*sh)(fz_context*, pdf_processor*, const char*, fz_shade*);
  void (*DoImage)(fz_context*, pdf_processor*, const char*, fz_image*);
  void (*DoForm)(fz_context*, pdf_processor*, const char*, pdf_obj*, pdf_obj*);
};

// The operator callbacks receive nothing but the processor, so the originals are reached through
// this table. Being per thread, it must be filled by takePainting on the same thread that then
// runs the processor.
thread_local Painting tOwn;

// The name serves both as the function and as the Painting field. Path construction is not
// intercepted, so a hidden path has already been written and must still be ended: "0 0 9 9 re f"
// becomes "0 0 9 9 re n". For s, b and bstar the implied closing is lost too, which does not
// matter for a path that is not painted.
#define PAINT_OR_END_PATH(op)                                                                      \
  void op(fz_context* ctx, pdf_processor* proc)                                                    \
  {                                                                                                \
    (proc->hidden > 0 ? tOwn.n : tOwn.op)(ctx, proc);                                              \
  }
PAINT_OR_END_PATH(S)
PAINT_OR_END_PATH(s)
PAINT_OR_END_PATH(F)
PAINT_OR_END_PATH(f)
PAINT_OR_END_PATH(fstar)
PAINT_OR_END_PATH(B)
PAINT_OR_END_PATH(Bstar)
PAINT_OR_END_PATH(b)
PAINT_OR_END_PATH(bstar)
#undef PAINT_OR_END_PATH

void W(fz_context* ctx, pdf_processor* proc)
{
  if (proc->hidden <= 0)
    tOwn.W(ctx, proc);
}

void Wstar(fz_context* ctx, pdf_processor* proc)
{
  if (proc->hidden <= 0)
    tOwn.Wstar(ctx, proc);
}

void TJ(fz_context* ctx, pdf_processor* proc, pdf_obj* array)
{
  if (proc->hidden <= 0)
    tOwn.TJ(ctx, proc, array);
}

void Tj(fz_context* ctx, pdf_processor* proc, char* str, size_t len)
{
  if (proc->hidden <= 0)
    tOwn.Tj(ctx, proc, str, len);
}

// The quote operators move to the next line before they show.
void squote(fz_context* ctx, pdf_processor* proc, char* str, size_t len)
{
  if (proc->hidden <= 0)
    tOwn.squote(ctx, proc, str, len);
  else
    tOwn.Tstar(ctx, proc);
}

void dquote(fz_context* ctx, pdf_processor* proc, float aw, float ac, char* str, size_t len)
{
  if (proc->hidden <= 0) {
    tOwn.dquote(ctx, proc, aw, ac, str, len);
    return;
  }
  // The operator also sets word and character spacing, which outlast it and apply to later visible
  // text. Hidden, 2 0.5 (x) " therefore becomes 2 Tw 0.5 Tc T*.
  tOwn.Tw(ctx, proc, aw);
  tOwn.Tc(ctx, proc, ac);
  tOwn.Tstar(ctx, proc);
}

// The inline image arrives already parsed as one object, so skipping the call leaves no stray
// image data in the output.
void BI(fz_context* ctx, pdf_processor* proc, fz_image* image, const char* cs)
{
  if (proc->hidden <= 0)
    tOwn.BI(ctx, proc, image, cs);
}

void sh(fz_context* ctx, pdf_processor* proc, const char* name, fz_shade* shade)
{
  if (proc->hidden <= 0)
    tOwn.sh(ctx, proc, name, shade);
}

// The interpreter splits Do into an image and a form callback, so each needs its own test.
void DoImage(fz_context* ctx, pdf_processor* proc, const char* name, fz_image* image)
{
  if (proc->hidden <= 0)
    tOwn.DoImage(ctx, proc, name, image);
}

void DoForm(fz_context* ctx, pdf_processor* proc, const char* name, pdf_obj* form, pdf_obj* res)
{
  if (proc->hidden <= 0)
    tOwn.DoForm(ctx, proc, name, form, res);
}

void takePainting(pdf_processor* p)
{
  // Must run once per processor, before any slot is overwritten: on a second call tOwn would hold
  // the replacements and they would call themselves without end.
  tOwn = {p->op_S,      p->op_s,  p->op_F,     p->op_f,        p->op_fstar,  p->op_B,
          p->op_Bstar,  p->op_b,  p->op_bstar, p->op_n,        p->op_W,      p->op_Wstar,
          p->op_Tw,     p->op_Tc, p->op_Tstar, p->op_TJ,       p->op_Tj,     p->op_squote,
          p->op_dquote, p->op_BI, p->op_sh,    p->op_Do_image, p->op_Do_form};
  p->op_S = S;
  p->op_s = s;
  p->op_F = F;
  p->op_f = f;
  p->op_fstar = fstar;
  p->op_B = B;
  p->op_Bstar = Bstar;
  p->op_b = b;
  p->op_bstar = bstar;
  p->op_W = W;
  p->op_Wstar = Wstar;
  p->op_TJ = TJ;
  p->op_Tj = Tj;
  p->op_squote = squote;
  p->op_dquote = dquote;
  p->op_BI = BI;
  p->op_sh = sh;
  p->op_Do_image = DoImage;
  p->op_Do_form = DoForm;
}

} // namespace

// The caller owns the returned buffer and must drop it; on failure the buffer is dropped here and
// the error rethrown.
fz_buffer* shownContent(fz_context* ctx, pdf_page* page, const char* usage)
{
  fz_buffer* data = fz_new_buffer(ctx, 4096);
  pdf_processor* proc = nullptr;
  // Assigned inside fz_try and read in fz_always, so its value has to survive the longjmp of a
  // throw.
  fz_var(proc);
  fz_try(ctx)
  {
    proc = pdf_new_buffer_processor(ctx, data, 0);
    takePainting(proc);
    // Only the pointer is stored, so the string must stay valid while the content is processed.
    proc->usage = usage;
    pdf_process_contents(ctx, proc, page->doc, pdf_page_resources(ctx, page),
                         pdf_page_contents(ctx, page), nullptr);
    // Closing finishes the output and may throw, so it belongs in the try block and not in
    // fz_always.
    pdf_close_processor(ctx, proc);
  }
  fz_always(ctx)
  {
    // Still null here if creating the processor threw.
    pdf_drop_processor(ctx, proc);
  }
  fz_catch(ctx)
  {
    fz_drop_buffer(ctx, data);
    fz_rethrow(ctx);
  }
  return data;
}

} // namespace folvane::render
