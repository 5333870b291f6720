#include "render/ResourceScan.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstring>

namespace folvane::render {
namespace {

constexpr int kMaxDepth = 16;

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

void scanResources(fz_context* ctx, pdf_obj* res, pdf_cycle_list* up, int depth, ResourceScan& out)
{
  pdf_cycle_list here;
  if (!res || depth > kMaxDepth || pdf_cycle(ctx, &here, up, res))
    return;
  pdf_obj* fonts = pdf_dict_get(ctx, res, PDF_NAME(Font));
  for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i)
    scanFont(ctx, pdf_dict_get_val(ctx, fonts, i), out);
  pdf_obj* xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject));
  for (int i = 0, n = pdf_dict_len(ctx, xobjects); i < n; ++i) {
    pdf_obj* xobj = pdf_dict_get_val(ctx, xobjects, i);
    pdf_obj* subtype = pdf_dict_get(ctx, xobj, PDF_NAME(Subtype));
    if (pdf_name_eq(ctx, subtype, PDF_NAME(Image)))
      noteImage(xobj, pdf_to_name(ctx, pdf_dict_get_key(ctx, xobjects, i)), out);
    else if (pdf_name_eq(ctx, subtype, PDF_NAME(Form)))
      scanResources(ctx, pdf_dict_get(ctx, xobj, PDF_NAME(Resources)), &here, depth + 1, out);
  }
}

void scanAppearance(fz_context* ctx, pdf_annot* annot, ResourceScan& out)
{
  pdf_obj* normal = pdf_dict_getp(ctx, pdf_annot_obj(ctx, annot), "AP/N");
  if (pdf_is_stream(ctx, normal)) {
    scanResources(ctx, pdf_dict_get(ctx, normal, PDF_NAME(Resources)), nullptr, 0, out);
    return;
  }
  for (int i = 0, n = pdf_dict_len(ctx, normal); i < n; ++i)
    scanResources(ctx, pdf_dict_get(ctx, pdf_dict_get_val(ctx, normal, i), PDF_NAME(Resources)),
                  nullptr, 0, out);
}

} // namespace

void scanPageResources(fz_context* ctx, pdf_page* page, bool annotations, ResourceScan& out)
{
  scanResources(ctx, pdf_page_resources(ctx, page), nullptr, 0, out);
  if (!annotations)
    return;
  for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a))
    scanAppearance(ctx, a, out);
  for (pdf_annot* w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w))
    scanAppearance(ctx, w, out);
}

} // namespace folvane::render
