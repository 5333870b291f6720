// Writing elements: added elements appended to a page as new content
// streams, and a content written out as a new stream and resources.
// Images and forms are written by reference to their XObject (grafted when
// it comes from another document); groups and marked content by their
// elements. Text, paths and shadings are kept without their operators, so
// they cannot be written.
#include "dde/Model.h"

#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"
#include "notify/Registry.h"

#include <folvane/dde.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <vector>

using namespace folvane;
using folvane::core::muTry;

namespace folvane::dde {

namespace {

constexpr int kMaxNesting = 256;

struct Placement {
  const _t_DDEObjectRec* elem;
  fz_matrix matrix; // into the written content's space
};

void collect(const _t_DDEObjectRec& e, fz_matrix outer, std::vector<Placement>& out, int depth)
{
  if (depth > kMaxNesting)
    DURaise(DU_ERR_BAD_PARAMETER);
  const fz_matrix m = fz_concat(e.matrix, outer);
  if ((e.type == DDE_IMAGE || e.type == DDE_FORM) && e.xobjNum > 0) {
    out.push_back({&e, m});
    return;
  }
  if (e.type == DDE_GROUP || e.type == DDE_CONTAINER) {
    if (e.nested)
      for (const _t_DDEObjectRec* child : e.nested->elems)
        collect(*child, m, out, depth + 1);
    return;
  }
  DURaise(DU_ERR_NOT_PERMITTED);
}

// Appends "q cm Do Q" for each placement to ops and names the XObjects in
// xobjects (a dictionary of the target).
class Emitter {
public:
  Emitter(_t_DDDocRec& target, fz_context* ctx) : target_(target), ctx_(ctx) {}
  ~Emitter()
  {
    if (map_)
      pdf_drop_graft_map(ctx_, map_);
  }

  void emit(const std::vector<Placement>& placements, pdf_obj* xobjects, fz_buffer* ops)
  {
    for (const Placement& p : placements) {
      pdf_obj* source = sourceOf(*p.elem);
      pdf_document* dst = target_.pdf;
      pdf_graft_map** map = &map_;
      const bool foreign = p.elem->doc != &target_;
      const fz_matrix m = p.matrix;
      int* counter = &counter_;
      muTry(ctx_, [&](fz_context* c) {
        char name[32];
        do
          fz_snprintf(name, sizeof name, "DDE%d", ++*counter);
        while (pdf_dict_gets(c, xobjects, name));
        if (foreign) {
          if (!*map)
            *map = pdf_new_graft_map(c, dst);
          pdf_obj* grafted = pdf_graft_mapped_object(c, *map, source);
          fz_try(c) pdf_dict_puts(c, xobjects, name, grafted);
          fz_always(c) pdf_drop_obj(c, grafted);
          fz_catch(c) fz_rethrow(c);
        } else {
          pdf_dict_puts(c, xobjects, name, source);
        }
        fz_append_printf(c, ops, "q %g %g %g %g %g %g cm /%s Do Q\n", m.a, m.b, m.c, m.d, m.e, m.f,
                         name);
      });
    }
  }

private:
  pdf_obj* sourceOf(const _t_DDEObjectRec& e)
  {
    if (!dd::isLiveDoc(e.doc))
      DURaise(DU_ERR_BAD_PARAMETER);
    return dab::refFor(*e.doc, e.xobjNum);
  }

  _t_DDDocRec& target_;
  fz_context* ctx_;
  pdf_graft_map* map_ = nullptr;
  int counter_ = 0;
};

// A buffer dropped on every path.
struct Buffer {
  fz_context* ctx;
  fz_buffer* buf = nullptr;
  ~Buffer() { fz_drop_buffer(ctx, buf); }
};

// Appends a stream's decoded bytes and a line end (its own frame keeps the
// caller's loop out of it).
void appendDecoded(fz_context* c, fz_buffer* out, pdf_obj* stream)
{
  fz_buffer* part = pdf_load_stream(c, stream);
  fz_try(c)
  {
    fz_append_buffer(c, out, part);
    fz_append_byte(c, out, '\n');
  }
  fz_always(c) fz_drop_buffer(c, part);
  fz_catch(c) fz_rethrow(c);
}

// Appends a content stream with ops to the page's /Contents.
void appendStream(fz_context* ctx, pdf_document* pdf, pdf_obj* page, fz_buffer* ops)
{
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* stream = pdf_add_stream(c, pdf, ops, nullptr, 0);
    pdf_obj* array = nullptr;
    fz_var(array);
    fz_try(c)
    {
      pdf_obj* contents = pdf_dict_get(c, page, PDF_NAME(Contents));
      if (pdf_is_array(c, contents)) {
        pdf_array_push(c, contents, stream);
      } else {
        array = pdf_new_array(c, pdf, 2);
        if (pdf_is_stream(c, contents))
          pdf_array_push(c, array, contents);
        pdf_array_push(c, array, stream);
        pdf_dict_put(c, page, PDF_NAME(Contents), array);
      }
    }
    fz_always(c)
    {
      pdf_drop_obj(c, array);
      pdf_drop_obj(c, stream);
    }
    fz_catch(c) fz_rethrow(c);
  });
}

} // namespace

} // namespace folvane::dde

using namespace folvane::dde;

extern "C" {

// Appends the elements added since acquisition as one new content stream;
// the original streams stay as they are. Posts 34 and 50.
void DDPageSetDDEContent(DDPage page, DUExtension /*owner*/)
{
  _t_DDPageRec& pg = dd::checkedPage(page);
  _t_DDDocRec& doc = *pg.doc;
  dd::DocLock lock = dd::lockDoc(doc);
  _t_DDEContentRec* content = heldContent(doc, pg.objNum);
  if (!content)
    DURaise(DU_ERR_BAD_PARAMETER);
  if (content->added.empty())
    return;
  // In content order: the stream goes after the original ones whatever the
  // positions were.
  std::vector<Placement> placements;
  for (const _t_DDEObjectRec* e : content->elems)
    if (std::find(content->added.begin(), content->added.end(), e) != content->added.end())
      collect(*e, fz_identity, placements, 0);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_obj* pageObj = dd::pageObject(pg);
  pdf_obj* xobjects = nullptr;
  muTry(ctx, [&](fz_context* c) {
    // Names go into the page's own resources, copied down when inherited.
    pdf_obj* res = pdf_dict_get(c, pageObj, PDF_NAME(Resources));
    if (!pdf_is_dict(c, res)) {
      pdf_obj* inherited = pdf_dict_get_inheritable(c, pageObj, PDF_NAME(Resources));
      if (pdf_is_dict(c, inherited))
        pdf_dict_put_drop(c, pageObj, PDF_NAME(Resources), pdf_copy_dict(c, inherited));
      else
        pdf_dict_put_dict(c, pageObj, PDF_NAME(Resources), 2);
      res = pdf_dict_get(c, pageObj, PDF_NAME(Resources));
    }
    xobjects = pdf_dict_get(c, res, PDF_NAME(XObject));
    if (!pdf_is_dict(c, xobjects))
      xobjects = pdf_dict_put_dict(c, res, PDF_NAME(XObject), 4);
  });
  Buffer ops{ctx};
  muTry(ctx, [&](fz_context* c) { ops.buf = fz_new_buffer(c, 256); });
  Emitter emitter(doc, ctx);
  emitter.emit(placements, xobjects, ops.buf);
  appendStream(ctx, pdf, pageObj, ops.buf);
  content->added.clear();
  dd::markModified(doc);
  dd::pageChanged(doc, pg.objNum);
  notify::post<NTF_DDPageProc>(NTF_DDPageContentsDidChange, page);
  notify::post<NTF_DDPageContentsDidChangeExProc>(NTF_DDPageContentsDidChangeEx, page, DUBool(1));
}

// A new content stream (the original operators, then the added elements)
// and a new resources dictionary in doc; both indirect. flags, attrs and
// filters are accepted and ignored.
void DDEContentToDabObj(DDEContent c, uint32_t /*flags*/, const void* /*attrs*/,
                        int32_t /*attrsSize*/, DabDoc doc, const void* /*filters*/,
                        DabObj* contentsOut, DabObj* resourcesOut)
{
  _t_DDEContentRec& rec = checkedContent(c);
  if (!contentsOut || !resourcesOut)
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& target = dd::checkedDoc(doc);
  if (!dd::isLiveDoc(rec.doc))
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& source = *rec.doc;
  dd::DocLock targetLock = dd::lockDoc(target);
  dd::DocLock sourceLock = dd::lockDoc(source);

  const bool hasSource = rec.pageObjNum || rec.formNum;
  std::vector<Placement> placements;
  for (const _t_DDEObjectRec* e : hasSource ? rec.added : rec.elems)
    collect(*e, fz_identity, placements, 0);

  fz_context* ctx = core::threadContext();
  pdf_document* dst = target.pdf;
  pdf_obj* holder = dab::refFor(source, rec.pageObjNum ? rec.pageObjNum : rec.formNum);
  const bool isPage = rec.pageObjNum != 0;
  const bool foreign = &source != &target;
  Buffer ops{ctx};
  pdf_obj* resources = nullptr; // kept until handed out
  pdf_obj* xobjects = nullptr;
  muTry(ctx, [&](fz_context* cx) {
    ops.buf = fz_new_buffer(cx, 1024);
    pdf_obj* srcRes = nullptr;
    if (hasSource) {
      srcRes = isPage ? pdf_dict_get_inheritable(cx, holder, PDF_NAME(Resources))
                      : pdf_dict_get(cx, holder, PDF_NAME(Resources));
      pdf_obj* contents = isPage ? pdf_dict_get(cx, holder, PDF_NAME(Contents)) : holder;
      const int n = pdf_is_array(cx, contents) ? pdf_array_len(cx, contents) : 1;
      fz_append_string(cx, ops.buf, "q\n");
      for (int i = 0; i < n; ++i) {
        pdf_obj* s = pdf_is_array(cx, contents) ? pdf_array_get(cx, contents, i) : contents;
        if (!pdf_is_stream(cx, s))
          continue;
        appendDecoded(cx, ops.buf, s);
      }
      fz_append_string(cx, ops.buf, "Q\n");
    }
    if (pdf_is_dict(cx, srcRes))
      resources = foreign ? pdf_graft_object(cx, dst, srcRes) : pdf_copy_dict(cx, srcRes);
    else
      resources = pdf_new_dict(cx, dst, 2);
    fz_try(cx)
    {
      if (pdf_is_indirect(cx, resources)) {
        pdf_obj* copy = pdf_copy_dict(cx, resources);
        pdf_drop_obj(cx, resources);
        resources = copy;
      }
      // The added names go into a copy, never into the source's dictionary.
      xobjects = pdf_dict_get(cx, resources, PDF_NAME(XObject));
      if (pdf_is_dict(cx, xobjects))
        pdf_dict_put_drop(cx, resources, PDF_NAME(XObject), pdf_copy_dict(cx, xobjects));
      else
        pdf_dict_put_dict(cx, resources, PDF_NAME(XObject), 4);
      xobjects = pdf_dict_get(cx, resources, PDF_NAME(XObject));
    }
    fz_catch(cx)
    {
      pdf_drop_obj(cx, resources);
      resources = nullptr;
      fz_rethrow(cx);
    }
  });
  int contentsNum = 0, resourcesNum = 0;
  try {
    Emitter emitter(target, ctx);
    emitter.emit(placements, xobjects, ops.buf);
    muTry(ctx, [&](fz_context* cx) {
      pdf_obj* stream = pdf_add_stream(cx, dst, ops.buf, nullptr, 0);
      contentsNum = pdf_to_num(cx, stream);
      pdf_drop_obj(cx, stream);
      pdf_obj* res = pdf_add_object(cx, dst, resources);
      resourcesNum = pdf_to_num(cx, res);
      pdf_drop_obj(cx, res);
    });
  } catch (...) {
    pdf_drop_obj(ctx, resources);
    throw;
  }
  pdf_drop_obj(ctx, resources);
  dd::markModified(target);
  *contentsOut = dab::indirectHandle(target, contentsNum);
  *resourcesOut = dab::indirectHandle(target, resourcesNum);
}

} // extern "C"
