// The fonts a document uses: page resources, forms and patterns inside them,
// and annotation appearances, each font dictionary once in first-use order.
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

using namespace folvane;
using folvane::core::muCatch;
using folvane::core::muTry;

namespace {

// Plain data read from a font inside fz_try.
struct FontFacts {
  // Every buffer starts zeroed, so an empty string means the fact was not found. Longer values are
  // cut to fit, a 200-byte name keeping its first 127 bytes plus the terminator.
  char name[128] = {};
  char type[32] = {};
  char encoding[64] = {};
  char substitute[128] = {};
  char substituteType[32] = {};
  // Kept apart from the text because an encoding name may itself be empty; this flag alone decides
  // between an atom and DU_ATOM_NULL.
  bool hasEncoding = false;
  bool embedded = false;
};

// Matches six capitals and a plus, as in "ABCDEF+Helvetica". A shorter name is never read past its
// end: for "ABC" the terminator at index 3 fails the range test.
bool isSubsetName(const char* name)
{
  for (int i = 0; i < 6; ++i)
    if (name[i] < 'A' || name[i] > 'Z')
      return false;
  return name[6] == '+';
}

// Leaves out untouched when obj is not a name, so a caller's zeroed buffer stays empty and can
// serve as the "missing" test.
void copyName(fz_context* c, pdf_obj* obj, char* out, size_t size)
{
  if (pdf_is_name(c, obj))
    fz_strlcpy(out, pdf_to_name(c, obj), size);
}

// Folds FreeType's three PostScript-flavoured formats into "Type1" and passes other format
// strings, such as "TrueType", through unchanged. The result is not owned by the caller.
const char* formatName(FT_Face face)
{
  const char* format = face ? FT_Get_Font_Format(face) : nullptr;
  if (!format)
    return "Unknown";
  if (!std::strcmp(format, "Type 1") || !std::strcmp(format, "CFF") ||
      !std::strcmp(format, "CID Type 1"))
    return "Type1";
  return format;
}

// Name, type, encoding and embedding of a font dictionary; for fonts that
// are not embedded, the face MuPDF draws them with.
void readFacts(fz_context* c, pdf_document* pdf, pdf_obj* rdb, pdf_obj* font, FontFacts* f)
{
  // Everything read straight from the dictionary is stored before pdf_load_font, which can throw;
  // a font that fails to load therefore keeps its name, type and encoding.
  copyName(c, pdf_dict_get(c, font, PDF_NAME(BaseFont)), f->name, sizeof f->name);
  if (!f->name[0])
    copyName(c, pdf_dict_get(c, font, PDF_NAME(Name)), f->name, sizeof f->name);
  pdf_obj* subtype = pdf_dict_get(c, font, PDF_NAME(Subtype));
  pdf_obj* described = font;
  // A Type0 font is only a wrapper: its descendant holds the descriptor and the specific subtype,
  // for example CIDFontType2. Name and encoding still come from the outer dictionary.
  if (pdf_name_eq(c, subtype, PDF_NAME(Type0))) {
    pdf_obj* kids = pdf_dict_get(c, font, PDF_NAME(DescendantFonts));
    described = pdf_is_array(c, kids) ? pdf_array_get(c, kids, 0) : kids;
    subtype = pdf_dict_get(c, described, PDF_NAME(Subtype));
  }
  copyName(c, subtype, f->type, sizeof f->type);
  pdf_obj* enc = pdf_dict_get(c, font, PDF_NAME(Encoding));
  if (pdf_is_name(c, enc)) {
    copyName(c, enc, f->encoding, sizeof f->encoding);
    f->hasEncoding = true;
  } else if (pdf_is_dict(c, enc)) {
    fz_strlcpy(f->encoding, "Custom", sizeof f->encoding);
    f->hasEncoding = true;
  }
  pdf_obj* descriptor = pdf_dict_get(c, described, PDF_NAME(FontDescriptor));
  // Type3 glyphs are drawn by streams in the font dictionary itself, so such a font counts as
  // embedded without any font file. Other fonts need one of the three FontFile entries to be a
  // real stream.
  f->embedded = pdf_name_eq(c, subtype, PDF_NAME(Type3)) ||
                pdf_is_stream(c, pdf_dict_get(c, descriptor, PDF_NAME(FontFile))) ||
                pdf_is_stream(c, pdf_dict_get(c, descriptor, PDF_NAME(FontFile2))) ||
                pdf_is_stream(c, pdf_dict_get(c, descriptor, PDF_NAME(FontFile3)));
  if (f->embedded)
    return;
  // Loaded outside the fz_try: if this throws there is no descriptor to drop yet. Once it
  // succeeds, fz_always releases the reference on both paths.
  pdf_font_desc* desc = pdf_load_font(c, pdf, rdb, font);
  fz_try(c)
  {
    fz_strlcpy(f->substitute, fz_font_name(c, desc->font), sizeof f->substitute);
    fz_strlcpy(f->substituteType, formatName(static_cast<FT_Face>(fz_font_ft_face(c, desc->font))),
               sizeof f->substituteType);
  }
  fz_always(c) pdf_drop_font(c, desc);
  fz_catch(c) fz_rethrow(c);
}

// One walk serves the whole document, so the seen sets span pages and refs grows in first-use
// order. page() feeds resources() and stream(), which end in font(). The object pointers are
// borrowed from the document, so the caller holds the document lock throughout.
class FontWalk {
public:
  FontWalk(_t_DDDocRec& doc, fz_context* ctx) : doc_(doc), ctx_(ctx) {}

  void page(pdf_obj* pageObj)
  {
    pdf_obj* res = nullptr;
    pdf_obj* annots = nullptr;
    int n = 0;
    muTry(ctx_, [&](fz_context* c) {
      // Resources may sit on an ancestor in the page tree, hence the inheritable lookup; Annots
      // belongs to the page alone.
      res = pdf_dict_get_inheritable(c, pageObj, PDF_NAME(Resources));
      annots = pdf_dict_get(c, pageObj, PDF_NAME(Annots));
      n = pdf_is_array(c, annots) ? pdf_array_len(c, annots) : 0;
    });
    resources(res);
    for (int i = 0; i < n; ++i) {
      pdf_obj* ap = nullptr;
      muTry(ctx_, [&](fz_context* c) {
        ap = pdf_dict_get(c, pdf_array_get(c, annots, i), PDF_NAME(AP));
      });
      // An appearance entry is either one stream or a dictionary of streams keyed by state, such
      // as /On and /Off. A missing entry yields no values, and stream() ignores values that are
      // not streams.
      for (pdf_obj* key : {PDF_NAME(N), PDF_NAME(R), PDF_NAME(D)}) {
        pdf_obj* entry = nullptr;
        int isStream = 0;
        muTry(ctx_, [&](fz_context* c) {
          entry = pdf_dict_get(c, ap, key);
          isStream = pdf_is_stream(c, entry);
        });
        if (isStream)
          stream(entry);
        else
          for (pdf_obj* state : values(entry))
            stream(state);
      }
    }
  }

  std::vector<_t_DDFontRef> refs;

private:
  // Works in two steps so that the vector is allocated between the MuPDF frames: an error there
  // unwinds by longjmp, which skips C++ destructors. Inside the frames only plain ints and
  // pointers are written. Anything but a dictionary gives an empty vector.
  std::vector<pdf_obj*> values(pdf_obj* dict)
  {
    int n = 0;
    muTry(ctx_, [&](fz_context* c) { n = pdf_is_dict(c, dict) ? pdf_dict_len(c, dict) : 0; });
    std::vector<pdf_obj*> out(static_cast<size_t>(n), nullptr);
    pdf_obj** data = out.data();
    muTry(ctx_, [&](fz_context* c) {
      for (int i = 0; i < n; ++i)
        data[i] = pdf_dict_get_val(c, dict, i);
    });
    return out;
  }

  // A form, pattern or appearance stream: its resources, once.
  void stream(pdf_obj* obj)
  {
    int num = 0;
    pdf_obj* res = nullptr;
    muTry(ctx_, [&](fz_context* c) {
      if (!pdf_is_stream(c, obj))
        return;
      num = pdf_to_num(c, obj);
      res = pdf_dict_get(c, obj, PDF_NAME(Resources));
    });
    // num stays 0 for anything that is not a stream. The number is recorded before the resources
    // are walked, so a form that leads back to itself is not entered again.
    if (num <= 0 || !seenStreams_.insert(num).second)
      return;
    resources(res);
  }

  // Iterative over nested forms so deep or cyclic nesting cannot overflow.
  void resources(pdf_obj* res)
  {
    // Used as a stack. Each stream number enters seenStreams_ once before its resources are
    // pushed, which bounds the loop even when forms refer to each other.
    std::vector<pdf_obj*> pending{res};
    while (!pending.empty()) {
      pdf_obj* r = pending.back();
      pending.pop_back();
      pdf_obj* fonts = nullptr;
      pdf_obj* xobjects = nullptr;
      pdf_obj* patterns = nullptr;
      muTry(ctx_, [&](fz_context* c) {
        fonts = pdf_dict_get(c, r, PDF_NAME(Font));
        xobjects = pdf_dict_get(c, r, PDF_NAME(XObject));
        patterns = pdf_dict_get(c, r, PDF_NAME(Pattern));
      });
      for (pdf_obj* f : values(fonts))
        font(r, f);
      // Gathered first and pushed in reverse: with forms A and B, A ends on top, so A and
      // everything nested in it are handled before B. XObjects come before patterns.
      std::vector<pdf_obj*> nested;
      for (pdf_obj* holder : {xobjects, patterns})
        for (pdf_obj* x : values(holder)) {
          int num = 0;
          pdf_obj* inner = nullptr;
          // Images have no fonts to offer, and patterns that are not streams carry no Resources of
          // this kind; both leave num at 0 and are passed over.
          muTry(ctx_, [&](fz_context* c) {
            if (!pdf_is_stream(c, x) ||
                pdf_name_eq(c, pdf_dict_get(c, x, PDF_NAME(Subtype)), PDF_NAME(Image)))
              return;
            num = pdf_to_num(c, x);
            inner = pdf_dict_get(c, x, PDF_NAME(Resources));
          });
          // The order of the tests matters: a stream without its own Resources is not marked as
          // seen, because insert runs last.
          if (num > 0 && inner && seenStreams_.insert(num).second)
            nested.push_back(inner);
        }
      // First use order: the forms of this dictionary in their order.
      pending.insert(pending.end(), nested.rbegin(), nested.rend());
    }
  }

  // Turns one font dictionary into a DDFontRef unless it was listed before. rdb is the resource
  // dictionary the font was found in, which MuPDF wants when loading it.
  void font(pdf_obj* rdb, pdf_obj* f)
  {
    int num = 0, isDict = 0;
    muTry(ctx_, [&](fz_context* c) {
      isDict = pdf_is_dict(c, f);
      num = pdf_is_indirect(c, f) ? pdf_to_num(c, f) : 0;
    });
    if (!isDict)
      return;
    // Indirect fonts are told apart by object number, so font 12 used on pages 1 and 5 is listed
    // once. Inline dictionaries have no number and are compared by address.
    if (num > 0 ? !seenFonts_.insert(num).second : !seenDirect_.insert(f).second)
      return;
    FontFacts facts;
    pdf_document* pdf = doc_.pdf;
    // A font MuPDF cannot load is still listed, with its substitute unknown.
    muCatch(ctx_, [&](fz_context* c) { readFacts(c, pdf, rdb, f, &facts); });
    _t_DDFontRef ref{};
    const DabObj h = dab::handleOf(doc_, f);
    ref.font = DDFont{h.a, h.b};
    ref.name = du::internAtom(facts.name);
    ref.type = facts.type[0] ? du::internAtom(facts.type) : DU_ATOM_NULL;
    ref.encoding = facts.hasEncoding ? du::internAtom(facts.encoding) : DU_ATOM_NULL;
    // An embedded font draws with its own program, so there is no substitute type to report. For
    // the others an empty substitute, left by a failed load, becomes DU_ATOM_NULL.
    if (facts.embedded) {
      ref.actualFont = du::internAtom(isSubsetName(facts.name) ? "Embedded Subset" : "Embedded");
      ref.actualType = DU_ATOM_NULL;
    } else {
      ref.actualFont = facts.substitute[0] ? du::internAtom(facts.substitute) : DU_ATOM_NULL;
      ref.actualType =
          facts.substituteType[0] ? du::internAtom(facts.substituteType) : DU_ATOM_NULL;
    }
    refs.push_back(ref);
  }

  _t_DDDocRec& doc_;
  fz_context* ctx_;
  std::unordered_set<int> seenFonts_;
  std::unordered_set<pdf_obj*> seenDirect_;
  std::unordered_set<int> seenStreams_;
};

} // namespace

extern "C" {

// Owned: free with DUfree (null when the document uses no font). Callable
// from a worker thread that has its own engine context.
_t_DDFontRef* DDDocGetFontReference(DDDoc doc, int32_t* countOut, void*, void*, void*, void*)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  // Must come before pageObjNums is read below. The lock taken above is held until the result is
  // copied, since the walk keeps borrowed object pointers.
  dd::ensurePageIndex(rec);
  FontWalk walk(rec, ctx);
  for (int num : dd::modelOf(rec).pageObjNums)
    walk.page(dab::refFor(rec, num));
  // Written before the empty case returns, so a caller that gets null also gets a count of 0.
  if (countOut)
    *countOut = static_cast<int32_t>(walk.refs.size());
  if (walk.refs.empty())
    return nullptr;
  // Comes from DUmalloc because the caller releases it with DUfree; the vector's own storage dies
  // with the walk.
  auto* out = static_cast<_t_DDFontRef*>(DUmalloc(walk.refs.size() * sizeof(_t_DDFontRef)));
  if (!out)
    DURaise(DU_ERR_NO_MEMORY);
  std::memcpy(out, walk.refs.data(), walk.refs.size() * sizeof(_t_DDFontRef));
  return out;
}

// Borrowed: the font dictionary.
DabObj DDFontGetDabObj(DDFont font)
{
  // Repacks the same two handle parts that FontWalk::font stored; the handle is not checked here.
  return DabObj{font.a, font.b};
}

} // extern "C"
