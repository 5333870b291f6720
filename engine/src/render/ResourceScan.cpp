#include "render/ResourceScan.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstring>

namespace folvane::render {
namespace {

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
  return pdf_dict_get(ctx, desc, PDF_NAME(FontFile)) ||
         pdf_dict_get(ctx, desc, PDF_NAME(FontFile2)) ||
         pdf_dict_get(ctx, desc, PDF_NAME(FontFile3));
}

void scanFont(fz_context* ctx, pdf_obj* font, ResourceScan& out)
{
  pdf_obj* subtype = pdf_dict_get(ctx, font, PDF_NAME(Subtype));
  if (pdf_name_eq(ctx, subtype, PDF_NAME(Type3)))
    return;
  const char* name = pdf_to_name(ctx, pdf_dict_get(ctx, font, PDF_NAME(BaseFont)));
  pdf_obj* program = font;
  if (pdf_name_eq(ctx, subtype, PDF_NAME(Type0)))
    program = pdf_array_get(ctx, pdf_dict_get(ctx, font, PDF_NAME(DescendantFonts)), 0);
  if (hasFontFile(ctx, program) || isStandard14(name))
    return;
  for (int i = 0; i < out.fontCount; ++i)
    if (out.fonts[i].dict == font)
      return;
  if (out.fontCount < ResourceScan::kMaxFonts)
    out.fonts[out.fontCount++] = {font, name};
}

void noteImage(pdf_obj* obj, const char* name, ResourceScan& out)
{
  for (int i = 0; i < out.imageCount; ++i)
    if (out.images[i].obj == obj)
      return;
  if (out.imageCount < ResourceScan::kMaxImages)
    out.images[out.imageCount++] = {obj, name};
}

// An XObject dictionary and the next entry of it to look at.
struct Frame {
  pdf_obj* xobjects;
  int next;
};

// The fonts of one resource dictionary; its XObjects go on the stack.
void enter(fz_context* ctx, pdf_obj* res, Frame** stack, int* len, int* cap, ResourceScan& out)
{
  pdf_obj* fonts = pdf_dict_get(ctx, res, PDF_NAME(Font));
  for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i)
    scanFont(ctx, pdf_dict_get_val(ctx, fonts, i), out);
  pdf_obj* xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject));
  if (pdf_dict_len(ctx, xobjects) == 0)
    return;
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
      const int i = f.next++;
      pdf_obj* xobjects = f.xobjects;
      pdf_obj* xobj = pdf_dict_get_val(ctx, xobjects, i);
      pdf_obj* subtype = pdf_dict_get(ctx, xobj, PDF_NAME(Subtype));
      if (pdf_name_eq(ctx, subtype, PDF_NAME(Image))) {
        noteImage(xobj, pdf_to_name(ctx, pdf_dict_get_key(ctx, xobjects, i)), out);
      } else if (pdf_name_eq(ctx, subtype, PDF_NAME(Form))) {
        int num = pdf_to_num(ctx, xobj);
        if (num > 0 && fz_hash_find(ctx, seen, &num))
          continue;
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
  scanResources(ctx, pdf_page_resources(ctx, page), out);
  if (!annotations)
    return;
  for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a))
    scanAppearance(ctx, a, out);
  for (pdf_annot* w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w))
    scanAppearance(ctx, w, out);
}

} // namespace folvane::render
