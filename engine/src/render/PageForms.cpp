#include "render/PageForms.h"

#include "render/ShownContent.h"

namespace folvane::render {
namespace {

// Copies the source's value of key into dict, when the source has one.
void putGrafted(fz_context* ctx, fz_document_writer* wri, pdf_obj* dict, pdf_obj* key,
                pdf_obj* value)
{
  if (value && !pdf_is_null(ctx, value))
    pdf_dict_put_drop(ctx, dict, key, graftIntoPage(ctx, wri, value));
}

// The page's content as one stream: a single stream keeps its encoded data
// and filters; an array is decoded and joined (the writer packs it).
fz_buffer* contentData(fz_context* ctx, fz_document_writer* wri, pdf_obj* contents, pdf_obj* dict)
{
  if (pdf_is_stream(ctx, contents)) {
    fz_buffer* data = pdf_load_raw_stream(ctx, contents);
    fz_try(ctx)
    {
      putGrafted(ctx, wri, dict, PDF_NAME(Filter), pdf_dict_get(ctx, contents, PDF_NAME(Filter)));
      putGrafted(ctx, wri, dict, PDF_NAME(DecodeParms),
                 pdf_dict_get(ctx, contents, PDF_NAME(DecodeParms)));
    }
    fz_catch(ctx)
    {
      fz_drop_buffer(ctx, data);
      fz_rethrow(ctx);
    }
    return data;
  }
  fz_buffer* data = fz_new_buffer(ctx, 4096);
  fz_buffer* part = nullptr;
  fz_var(part);
  fz_try(ctx)
  {
    const int n = pdf_array_len(ctx, contents);
    for (int i = 0; i < n; ++i) {
      pdf_obj* item = pdf_array_get(ctx, contents, i);
      if (!pdf_is_stream(ctx, item))
        continue;
      part = pdf_load_stream(ctx, item);
      fz_append_buffer(ctx, data, part);
      // Operators never run across the parts of a page's content.
      fz_append_byte(ctx, data, '\n');
      fz_drop_buffer(ctx, part);
      part = nullptr;
    }
  }
  fz_catch(ctx)
  {
    fz_drop_buffer(ctx, part);
    fz_drop_buffer(ctx, data);
    fz_rethrow(ctx);
  }
  return data;
}

// A form XObject in out.doc holding the page's content and resources;
// with hiddenUsage, the content hidden for that usage is left out.
pdf_obj* contentForm(fz_context* ctx, fz_document_writer* wri, const RawPage& out, pdf_page* page,
                     const char* hiddenUsage)
{
  pdf_obj* dict = pdf_new_dict(ctx, out.doc, 6);
  fz_buffer* data = nullptr;
  pdf_obj* ref = nullptr;
  fz_var(data);
  fz_try(ctx)
  {
    pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(XObject));
    pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Form));
    fz_rect box = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(MediaBox)));
    if (fz_is_empty_rect(box))
      box = fz_make_rect(0, 0, 612, 792);
    pdf_dict_put_rect(ctx, dict, PDF_NAME(BBox), box);
    putGrafted(ctx, wri, dict, PDF_NAME(Resources), pdf_page_resources(ctx, page));
    putGrafted(ctx, wri, dict, PDF_NAME(Group), pdf_page_group(ctx, page));
    data = hiddenUsage ? shownContent(ctx, page, hiddenUsage)
                       : contentData(ctx, wri, pdf_page_contents(ctx, page), dict);
    ref = pdf_add_stream(ctx, out.doc, data, dict, 1);
  }
  fz_always(ctx)
  {
    fz_drop_buffer(ctx, data);
    pdf_drop_obj(ctx, dict);
  }
  fz_catch(ctx)
  {
    fz_rethrow(ctx);
  }
  return ref;
}

// Draws form (dropped) under matrix m.
void drawForm(fz_context* ctx, const RawPage& out, pdf_obj* form, fz_matrix m, int* nextName)
{
  char name[32];
  fz_snprintf(name, sizeof name, "Pg%d", (*nextName)++);
  pdf_obj* xobjects = pdf_dict_get(ctx, out.resources, PDF_NAME(XObject));
  fz_try(ctx)
  {
    if (!xobjects)
      xobjects = pdf_dict_put_dict(ctx, out.resources, PDF_NAME(XObject), 8);
    pdf_dict_puts(ctx, xobjects, name, form);
  }
  fz_always(ctx)
  {
    pdf_drop_obj(ctx, form);
  }
  fz_catch(ctx)
  {
    fz_rethrow(ctx);
  }
  if (fz_is_identity(m))
    fz_append_printf(ctx, out.contents, "/%s Do\n", name);
  else
    fz_append_printf(ctx, out.contents, "q %g %g %g %g %g %g cm /%s Do Q\n", m.a, m.b, m.c, m.d,
                     m.e, m.f, name);
}

// Whether the annotation shows for this kind of drawing, as MuPDF's
// interpreter decides when it records the page.
bool shows(fz_context* ctx, pdf_annot* annot, const ListKind& kind)
{
  pdf_obj* obj = pdf_annot_obj(ctx, annot);
  const int flags = pdf_dict_get_int(ctx, obj, PDF_NAME(F));
  if (flags & PDF_ANNOT_IS_HIDDEN)
    return false;
  if (kind.print ? !(flags & PDF_ANNOT_IS_PRINT) : (flags & PDF_ANNOT_IS_NO_VIEW) != 0)
    return false;
  pdf_obj* ocg = pdf_dict_get(ctx, obj, PDF_NAME(OC));
  return !ocg || !pdf_is_ocg_hidden(ctx, pdf_get_bound_document(ctx, obj), nullptr,
                                    kind.print ? "Print" : "View", ocg);
}

void drawAppearance(fz_context* ctx, fz_document_writer* wri, const RawPage& out, pdf_annot* annot,
                    const ListKind& kind, int* nextName)
{
  if (!shows(ctx, annot, kind))
    return;
  pdf_obj* ap = pdf_annot_ap(ctx, annot);
  if (!pdf_is_stream(ctx, ap))
    return;
  const fz_matrix m = pdf_annot_transform(ctx, annot);
  drawForm(ctx, out, graftIntoPage(ctx, wri, ap), m, nextName);
}

// Every group of the source document goes with the state the page's
// content is drawn with; the writer lists those the page's objects use.
// Answers the usage the states are for when any group is off, else null.
const char* noteGroups(fz_context* ctx, fz_document_writer* wri, pdf_page* page,
                       const ListKind& kind)
{
  pdf_document* doc = page->doc;
  pdf_obj* groups = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/OCProperties/OCGs");
  const char* usage = !kind.layerUsage ? "None" : kind.print ? "Print" : "View";
  const int n = pdf_array_len(ctx, groups);
  const int layers = pdf_count_layers(ctx, doc);
  bool anyHidden = false;
  for (int i = 0; i < n; ++i) {
    pdf_obj* group = pdf_array_get(ctx, groups, i);
    if (!pdf_is_indirect(ctx, group))
      continue;
    // MuPDF looks a group up among all of them; a group whose usage and
    // intent leave its state alone is its layer's state, by position, so
    // that many groups cost no more than their number.
    const bool plain = i < layers && !pdf_dict_get(ctx, group, PDF_NAME(Usage)) &&
                       !pdf_dict_get(ctx, group, PDF_NAME(Intent));
    const int hidden = plain ? !pdf_layer_is_enabled(ctx, doc, i)
                             : pdf_is_ocg_hidden(ctx, doc, nullptr, usage, group);
    anyHidden = anyHidden || hidden;
    pdf_obj* copy = graftIntoPage(ctx, wri, group);
    fz_try(ctx)
    {
      noteOptionalContent(ctx, wri, copy, hidden);
    }
    fz_always(ctx)
    {
      pdf_drop_obj(ctx, copy);
    }
    fz_catch(ctx)
    {
      fz_rethrow(ctx);
    }
  }
  return anyHidden ? usage : nullptr;
}

} // namespace

void drawPageForms(fz_context* ctx, fz_document_writer* wri, const RawPage& out, pdf_page* page,
                   const ListKind& kind, int* nextName)
{
  if (kind.content) {
    const char* hiddenUsage = noteGroups(ctx, wri, page, kind);
    drawForm(ctx, out, contentForm(ctx, wri, out, page, hiddenUsage), fz_identity, nextName);
  }
  if (kind.annots)
    for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a))
      drawAppearance(ctx, wri, out, a, kind, nextName);
  if (kind.widgets)
    for (pdf_annot* a = pdf_first_widget(ctx, page); a; a = pdf_next_widget(ctx, a))
      drawAppearance(ctx, wri, out, a, kind, nextName);
}

} // namespace folvane::render
