// Reading a content stream into elements with a MuPDF processor that only
// tracks what the element model needs: the transformation, marked content,
// images, forms and shadings, and the bounds of text and path runs.
//
// The processor's operators run inside MuPDF's error frames: they touch
// plain state only, and a failed allocation becomes a MuPDF error.
#include "dde/Model.h"

#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"

#include <folvane/dde.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <new>

namespace folvane::dde {

namespace {

// Bounds the memory that deeply nested input can claim. Levels beyond it are counted, not stored,
// so that their closing operators still pair up.
constexpr size_t kMaxStack = 256; // q nesting and marked-content nesting kept

// Everything the operators share during one parse. It lives in parse, outside MuPDF's error frame,
// so its vectors are destroyed normally even after an error.
struct ParseState {
  _t_DDDocRec* doc = nullptr;
  pdf_obj* resources = nullptr;
  // Never empty: parse pushes the identity and opQ keeps the last entry, so back() can be used
  // without a test.
  std::vector<fz_matrix> ctm;
  int unpushed = 0;                    // q past the nesting limit
  // Contents are borrowed here; the first is the one being parsed and opEMC does not remove it.
  std::vector<_t_DDEContentRec*> open; // the innermost marked content last
  int unopened = 0;                    // marked content past the nesting limit
  // Text state.
  fz_matrix tm = fz_identity, tlm = fz_identity;
  pdf_font_desc* font = nullptr; // kept
  float size = 0, charSpace = 0, wordSpace = 0, scale = 1, leading = 0, rise = 0;
  // Union of the glyph boxes in the holding space, turned into one element by opET.
  fz_rect textBox = fz_empty_rect;
  // Path under construction, in the holding space.
  fz_rect pathBox = fz_empty_rect;
  float lineWidth = 1;
};

struct Proc {
  // Must be the first member, because S converts a pdf_processor pointer straight to Proc.
  pdf_processor super;
  ParseState* st;
};

ParseState& S(pdf_processor* p)
{
  return *reinterpret_cast<Proc*>(p)->st;
}

// Appends an element to the innermost content; false when out of memory.
bool append(ParseState& st, _t_DDEObjectRec* e)
{
  // Takes over the single reference of a new element, which is why holders becomes 1 and not
  // refCount 2. On failure the element is released here, so the caller must not touch it again.
  try {
    st.open.back()->elems.push_back(e);
    e->holders = 1;
    return true;
  } catch (const std::bad_alloc&) {
    releaseObject(e);
    return false;
  }
}

// Creates an element; null when out of memory.
_t_DDEObjectRec* make(ParseState& st, int32_t type)
{
  _t_DDEObjectRec* e = nullptr;
  try {
    e = newObject(type);
  } catch (...) {
    return nullptr;
  }
  e->doc = st.doc;
  // Suits images and forms, which are described in their own space. Elements whose marks are
  // measured in the holding space reset it to identity, or elementBounds would apply the
  // transformation twice.
  e->matrix = st.ctm.back();
  return e;
}

// The place where allocation failures become MuPDF errors; C++ exceptions must not travel through
// MuPDF's C frames.
void addOrThrow(fz_context* ctx, ParseState& st, _t_DDEObjectRec* e)
{
  if (!e || !append(st, e))
    fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
}

void opq(fz_context* ctx, pdf_processor* p)
{
  ParseState& st = S(p);
  if (st.ctm.size() >= kMaxStack) {
    ++st.unpushed; // deeper nesting shares the current state
    return;
  }
  // The error is thrown after the catch block has ended, since a longjmp out of the handler would
  // skip the cleanup of the caught exception.
  bool ok = true;
  try {
    st.ctm.push_back(st.ctm.back());
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok)
    fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
}

void opQ(fz_context*, pdf_processor* p)
{
  ParseState& st = S(p);
  // Uncounted levels are closed first. With 258 nested q, the first few Q only reduce unpushed and
  // the later ones pop matrices. A surplus Q leaves the base matrix in place.
  if (st.unpushed > 0)
    --st.unpushed;
  else if (st.ctm.size() > 1)
    st.ctm.pop_back();
}

void opcm(fz_context*, pdf_processor* p, float a, float b, float c, float d, float e, float f)
{
  ParseState& st = S(p);
  // The new matrix is applied first and the old one after it, so cm works inside the space already
  // set up.
  st.ctm.back() = fz_concat(fz_make_matrix(a, b, c, d, e, f), st.ctm.back());
}

void opw(fz_context*, pdf_processor* p, float w)
{
  S(p).lineWidth = w;
}

void addPoint(ParseState& st, float x, float y)
{
  // Points are transformed when they arrive, so a cm between path construction and painting does
  // not move them.
  const fz_point pt = fz_transform_point_xy(x, y, st.ctm.back());
  st.pathBox = fz_include_point_in_rect(st.pathBox, pt);
}

void opm(fz_context*, pdf_processor* p, float x, float y)
{
  addPoint(S(p), x, y);
}
void opc(fz_context*, pdf_processor* p, float x1, float y1, float x2, float y2, float x3, float y3)
{
  // Control points are included as if on the path. A Bézier curve lies within their hull, so the
  // box contains the curve but can be larger than it.
  addPoint(S(p), x1, y1);
  addPoint(S(p), x2, y2);
  addPoint(S(p), x3, y3);
}
void opv(fz_context*, pdf_processor* p, float x2, float y2, float x3, float y3)
{
  addPoint(S(p), x2, y2);
  addPoint(S(p), x3, y3);
}
void opre(fz_context*, pdf_processor* p, float x, float y, float w, float h)
{
  // All four corners are needed, since under a rotation two opposite ones do not span the box.
  addPoint(S(p), x, y);
  addPoint(S(p), x + w, y + h);
  addPoint(S(p), x + w, y);
  addPoint(S(p), x, y + h);
}

void paint(fz_context* ctx, pdf_processor* p, bool stroke)
{
  ParseState& st = S(p);
  fz_rect box = st.pathBox;
  // Cleared before anything can throw or return, so the next path starts from nothing.
  st.pathBox = fz_empty_rect;
  if (fz_is_empty_rect(box))
    return;
  if (stroke) {
    // Half the line lies on each side of the path. A width of 2 under a scale of 3 widens the box
    // by 3.
    const float half = st.lineWidth * fz_matrix_expansion(st.ctm.back()) / 2;
    box = fz_expand_rect(box, half);
  }
  _t_DDEObjectRec* e = make(st, DDE_PATH);
  if (e) {
    e->matrix = fz_identity;
    e->marks = box;
  }
  addOrThrow(ctx, st, e);
}
void opFill(fz_context* ctx, pdf_processor* p)
{
  paint(ctx, p, false);
}
void opStroke(fz_context* ctx, pdf_processor* p)
{
  paint(ctx, p, true);
}
void opn(fz_context*, pdf_processor* p)
{
  // Ends a path without painting, as after a clip, so no element results.
  S(p).pathBox = fz_empty_rect;
}

// Text: the bounds of the glyph boxes shown between BT and ET.
void opBT(fz_context*, pdf_processor* p)
{
  ParseState& st = S(p);
  st.tm = st.tlm = fz_identity;
  st.textBox = fz_empty_rect;
}
void opET(fz_context* ctx, pdf_processor* p)
{
  ParseState& st = S(p);
  if (fz_is_empty_rect(st.textBox))
    return;
  _t_DDEObjectRec* e = make(st, DDE_TEXT);
  if (e) {
    e->matrix = fz_identity;
    e->marks = st.textBox;
  }
  // Reset ahead of addOrThrow, which may not return.
  st.textBox = fz_empty_rect;
  addOrThrow(ctx, st, e);
}
void opTc(fz_context*, pdf_processor* p, float v)
{
  S(p).charSpace = v;
}
void opTw(fz_context*, pdf_processor* p, float v)
{
  S(p).wordSpace = v;
}
void opTz(fz_context*, pdf_processor* p, float v)
{
  S(p).scale = v / 100;
}
void opTL(fz_context*, pdf_processor* p, float v)
{
  S(p).leading = v;
}
void opTs(fz_context*, pdf_processor* p, float v)
{
  S(p).rise = v;
}
// Keeps its own reference because show reads the font in later operators. It is given back at the
// next Tf or in dropProc.
void opTf(fz_context* ctx, pdf_processor* p, const char*, pdf_font_desc* font, float size)
{
  ParseState& st = S(p);
  pdf_drop_font(ctx, st.font);
  st.font = font ? pdf_keep_font(ctx, font) : nullptr;
  st.size = size;
}
void opTd(fz_context*, pdf_processor* p, float tx, float ty)
{
  ParseState& st = S(p);
  // The move is relative to the start of the current line and not to the end of the text shown, so
  // tlm changes first and tm follows it.
  st.tlm = fz_pre_translate(st.tlm, tx, ty);
  st.tm = st.tlm;
}
void opTD(fz_context* ctx, pdf_processor* p, float tx, float ty)
{
  // A TD of 0 -14 sets the leading to 14, and a later T* then moves down by the same 14.
  S(p).leading = -ty;
  opTd(ctx, p, tx, ty);
}
void opTm(fz_context*, pdf_processor* p, float a, float b, float c, float d, float e, float f)
{
  ParseState& st = S(p);
  st.tm = st.tlm = fz_make_matrix(a, b, c, d, e, f);
}
void opTstar(fz_context* ctx, pdf_processor* p)
{
  opTd(ctx, p, 0, -S(p).leading);
}

// Adds each glyph's box to textBox and moves tm along, so the next string continues where this one
// ended.
void show(fz_context* ctx, ParseState& st, const char* str, size_t len)
{
  const auto* s = reinterpret_cast<unsigned char*>(const_cast<char*>(str));
  const auto* e = s + len;
  // Used when the font gives no ascent, in units of the font size. Font descriptors count in
  // thousandths, hence the division.
  float ascent = 0.8f, descent = -0.2f;
  if (st.font && st.font->ascent != 0) {
    ascent = st.font->ascent / 1000;
    descent = st.font->descent / 1000;
  }
  while (s < e) {
    unsigned int cpt = *s;
    int n = 1;
    float w = 0.5f;
    // The encoding tells how many bytes form a character and which glyph width applies. Without it
    // each byte is one character of width 0.5.
    if (st.font && st.font->encoding) {
      n = pdf_decode_cmap(st.font->encoding, const_cast<unsigned char*>(s),
                          const_cast<unsigned char*>(e), &cpt);
      const int cid = pdf_lookup_cmap(st.font->encoding, cpt);
      if (cid >= 0)
        w = pdf_lookup_hmtx(ctx, st.font, cid).w / 1000.0f;
    }
    // Guarantees progress when no bytes could be decoded; otherwise the loop would not end.
    if (n <= 0)
      n = 1;
    s += n;
    // From the inside out: font size, horizontal scale and rise, then the text matrix, then the
    // current transformation.
    const fz_matrix trm =
        fz_concat(fz_concat(fz_make_matrix(st.size * st.scale, 0, 0, st.size, 0, st.rise), st.tm),
                  st.ctm.back());
    const fz_rect glyph = fz_transform_rect(fz_make_rect(0, descent, w, ascent), trm);
    st.textBox = fz_union_rect(st.textBox, glyph);
    // A width of 0.5 at size 12 with a character space of 1 advances 7 units before horizontal
    // scaling.
    float advance = w * st.size + st.charSpace;
    // Word space belongs to the single-byte code 32 only; a two-byte code of the same value does
    // not get it.
    if (n == 1 && cpt == 32)
      advance += st.wordSpace;
    st.tm = fz_pre_translate(st.tm, advance * st.scale, 0);
  }
}
void opTj(fz_context* ctx, pdf_processor* p, char* str, size_t len)
{
  show(ctx, S(p), str, len);
}
void opTJ(fz_context* ctx, pdf_processor* p, pdf_obj* array)
{
  ParseState& st = S(p);
  const int n = pdf_array_len(ctx, array);
  for (int i = 0; i < n; ++i) {
    pdf_obj* item = pdf_array_get(ctx, array, i);
    // Strings are shown, numbers move the position back by thousandths of the font size: 100 at
    // size 12 moves it 1.2 to the left.
    if (pdf_is_string(ctx, item))
      show(ctx, st, pdf_to_str_buf(ctx, item), pdf_to_str_len(ctx, item));
    else if (pdf_is_number(ctx, item))
      st.tm = fz_pre_translate(st.tm, -pdf_to_real(ctx, item) / 1000 * st.size * st.scale, 0);
  }
}
void opSquote(fz_context* ctx, pdf_processor* p, char* str, size_t len)
{
  opTstar(ctx, p);
  show(ctx, S(p), str, len);
}
void opDquote(fz_context* ctx, pdf_processor* p, float aw, float ac, char* str, size_t len)
{
  // Both spacings stay in force for later strings, as the operator requires, and are set before
  // the string is measured.
  S(p).wordSpace = aw;
  S(p).charSpace = ac;
  opSquote(ctx, p, str, len);
}

void imageAttrs(fz_image* image, _t_DDEImageAttrs* attrs)
{
  attrs->width = image ? image->w : 0;
  attrs->height = image ? image->h : 0;
  attrs->bitsPerComponent = image ? image->bpc : 0;
  if (image && image->imagemask)
    attrs->flags |= DDE_IMAGE_IS_MASK;
}

void opDoImage(fz_context* ctx, pdf_processor* p, const char* name, fz_image* image)
{
  ParseState& st = S(p);
  // The operator receives the decoded image and a resource name, so the object number has to be
  // looked up again by that name.
  pdf_obj* xobj = pdf_dict_gets(ctx, pdf_dict_get(ctx, st.resources, PDF_NAME(XObject)), name);
  _t_DDEObjectRec* e = make(st, DDE_IMAGE);
  if (e) {
    e->xobjNum = pdf_is_indirect(ctx, xobj) ? pdf_to_num(ctx, xobj) : 0;
    // Assigned before imageAttrs, which adds the mask flag with an or; the reverse order would
    // erase it.
    e->imageAttrs.flags = e->xobjNum ? DDE_IMAGE_IS_XOBJECT : 0;
    imageAttrs(image, &e->imageAttrs);
  }
  addOrThrow(ctx, st, e);
}

void opBI(fz_context* ctx, pdf_processor* p, fz_image* image, const char*)
{
  ParseState& st = S(p);
  _t_DDEObjectRec* e = make(st, DDE_IMAGE);
  // The object number stays 0, which is how DDEImageGetDabObj knows an inline image.
  if (e)
    imageAttrs(image, &e->imageAttrs);
  addOrThrow(ctx, st, e);
}

// Records the form without entering it. Its stream is read by parseForm when the nested content is
// first requested.
void opDoForm(fz_context* ctx, pdf_processor* p, const char*, pdf_obj* form, pdf_obj*)
{
  ParseState& st = S(p);
  _t_DDEObjectRec* e = make(st, DDE_FORM);
  if (e) {
    e->xobjNum = pdf_is_indirect(ctx, form) ? pdf_to_num(ctx, form) : 0;
    e->formBBox = pdf_xobject_bbox(ctx, form);
    e->formMatrix = pdf_xobject_matrix(ctx, form);
  }
  addOrThrow(ctx, st, e);
}

void opsh(fz_context* ctx, pdf_processor* p, const char*, fz_shade* shade)
{
  ParseState& st = S(p);
  _t_DDEObjectRec* e = make(st, DDE_SHADING);
  if (e) {
    e->marks = fz_bound_shade(ctx, shade, st.ctm.back());
    e->matrix = fz_identity;
  }
  addOrThrow(ctx, st, e);
}

void beginMarked(fz_context* ctx, pdf_processor* p, const char* tag)
{
  ParseState& st = S(p);
  _t_DDEObjectRec* e = make(st, DDE_CONTAINER);
  bool ok = e != nullptr;
  if (ok) {
    // Marked content does not alter the transformation, so the children are already in the
    // parent's space.
    e->matrix = fz_identity;
    try {
      e->tag = tag ? tag : "";
      e->nested = newContent(st.doc);
      e->nested->parsed = true;
    } catch (...) {
      ok = false;
    }
    // From here the parent owns the element, so a failure to open it below must not release it
    // again.
    ok = ok ? append(st, e) : (releaseObject(e), false);
  }
  if (ok && st.open.size() < kMaxStack) {
    try {
      st.open.push_back(e->nested);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  } else if (ok) {
    ++st.unopened; // too deep: its content goes to the parent
  }
  if (!ok)
    fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
}
void opBMC(fz_context* ctx, pdf_processor* p, const char* tag)
{
  beginMarked(ctx, p, tag);
}
void opBDC(fz_context* ctx, pdf_processor* p, const char* tag, pdf_obj*, pdf_obj*)
{
  beginMarked(ctx, p, tag);
}
void opEMC(fz_context*, pdf_processor* p)
{
  ParseState& st = S(p);
  // Containers that were not opened close first, mirroring opQ, and a surplus EMC leaves the
  // outermost content open.
  if (st.unopened > 0)
    --st.unopened;
  else if (st.open.size() > 1)
    st.open.pop_back();
}

// Called by pdf_drop_processor, also after an error, so a font still selected when parsing stops
// is released.
void dropProc(fz_context* ctx, pdf_processor* p)
{
  ParseState& st = S(p);
  pdf_drop_font(ctx, st.font);
  st.font = nullptr;
}

pdf_processor* newProcessor(fz_context* ctx, ParseState* st)
{
  // MuPDF zeroes the whole block and skips operators left null, so unlisted ones have no effect on
  // the elements.
  auto* proc = static_cast<Proc*>(pdf_new_processor(ctx, sizeof(Proc)));
  proc->st = st;
  pdf_processor& p = proc->super;
  p.drop_processor = dropProc;
  p.op_q = opq;
  p.op_Q = opQ;
  p.op_cm = opcm;
  p.op_w = opw;
  p.op_m = opm;
  // Line and move share a handler because only the point matters for bounds; the two short curve
  // forms share opv for the same reason.
  p.op_l = opm;
  p.op_c = opc;
  p.op_v = opv;
  p.op_y = opv;
  p.op_re = opre;
  p.op_S = opStroke;
  p.op_s = opStroke;
  p.op_F = opFill;
  p.op_f = opFill;
  p.op_fstar = opFill;
  // Fill with stroke uses the stroke handler, whose wider box also covers the fill.
  p.op_B = opStroke;
  p.op_Bstar = opStroke;
  p.op_b = opStroke;
  p.op_bstar = opStroke;
  p.op_n = opn;
  p.op_BT = opBT;
  p.op_ET = opET;
  p.op_Tc = opTc;
  p.op_Tw = opTw;
  p.op_Tz = opTz;
  p.op_TL = opTL;
  p.op_Tf = opTf;
  p.op_Ts = opTs;
  p.op_Td = opTd;
  p.op_TD = opTD;
  p.op_Tm = opTm;
  p.op_Tstar = opTstar;
  p.op_TJ = opTJ;
  p.op_Tj = opTj;
  p.op_squote = opSquote;
  p.op_dquote = opDquote;
  p.op_BI = opBI;
  p.op_sh = opsh;
  p.op_Do_image = opDoImage;
  p.op_Do_form = opDoForm;
  p.op_BMC = opBMC;
  p.op_BDC = opBDC;
  p.op_EMC = opEMC;
  return &p;
}

// Runs the processor over contents with resources into c.
void parse(_t_DDEContentRec& c, pdf_obj* contents, pdf_obj* resources)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = c.doc->pdf;
  ParseState st;
  st.doc = c.doc;
  st.resources = resources;
  st.ctm.reserve(16);
  st.ctm.push_back(fz_identity);
  st.open.push_back(&c);
  ParseState* state = &st;
  pdf_processor* proc = nullptr;
  // Catches the MuPDF error as a code, so the processor can be dropped and the partial elements
  // released before anything is raised.
  const DUErrorCode code = core::muCatch(
      ctx,
      [&](fz_context* x) {
        proc = newProcessor(x, state);
        pdf_process_contents(x, proc, pdf, resources, contents, nullptr);
        pdf_close_processor(x, proc);
      },
      core::MuPhase::Parsing);
  pdf_drop_processor(ctx, proc);
  c.parsed = true;
  if (code) {
    // Elements read before the error are given back, containers with their children, so a failed
    // parse leaves no partial list.
    for (_t_DDEObjectRec* e : c.elems)
      releaseObject(e);
    c.elems.clear();
    DURaise(code);
  }
}

} // namespace

void parsePage(_t_DDEContentRec& c, _t_DDPageRec& page)
{
  pdf_page* loaded = dd::loadedPage(page);
  fz_context* ctx = core::threadContext();
  pdf_obj* contents = nullptr;
  pdf_obj* resources = nullptr;
  core::muTry(ctx, [&](fz_context* x) {
    contents = pdf_page_contents(x, loaded);
    resources = pdf_page_resources(x, loaded);
  });
  c.pageObjNum = page.objNum;
  parse(c, contents, resources);
}

void parseForm(_t_DDEContentRec& c)
{
  fz_context* ctx = core::threadContext();
  // Found again by number at each parse, so the content does not depend on an object pointer kept
  // from earlier.
  pdf_obj* form = dab::refFor(*c.doc, c.formNum);
  pdf_obj* resources = nullptr;
  core::muTry(ctx, [&](fz_context* x) { resources = pdf_xobject_resources(x, form); });
  parse(c, form, resources);
}

} // namespace folvane::dde
