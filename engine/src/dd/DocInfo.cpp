// Document flags, the Info dictionary, the trailer ID and catalog queries.
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace folvane;
using namespace folvane::dd;
using folvane::core::muTry;

namespace {

struct Locked {
  _t_DDDocRec& doc;
  DocLock lock;
  fz_context* ctx;
  pdf_document* pdf;
  explicit Locked(DDDoc d)
      : doc(checkedDoc(d)), lock(lockDoc(doc)), ctx(core::threadContext()), pdf(doc.pdf)
  {}
};

// Copies bytes as the Info-style getters do: the length, and up to size bytes.
int32_t copyOut(const char* bytes, size_t len, char* buffer, int32_t size)
{
  if (buffer && size > 0)
    std::memcpy(buffer, bytes, std::min<size_t>(len, static_cast<size_t>(size)));
  return static_cast<int32_t>(len);
}

const char* const kPageModes[] = {nullptr,      "UseNone", "UseThumbs", "UseOutlines",
                                  "FullScreen", nullptr,   "UseOC",     "UseAttachments"};
const char* const kLayouts[] = {nullptr,          "SinglePage",  "OneColumn",   "TwoColumnLeft",
                                "TwoColumnRight", "TwoPageLeft", "TwoPageRight"};

pdf_obj* catalogOf(fz_context* c, pdf_document* pdf)
{
  return pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Root));
}

} // namespace

extern "C" {

uint32_t DDDocGetFlags(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return rec.flags;
}

// OR; not a modification and posts nothing.
void DDDocSetFlags(DDDoc doc, uint32_t flags)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  rec.flags |= flags;
}

// AND-NOT; not a modification and posts nothing.
void DDDocClearFlags(DDDoc doc, uint32_t flags)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  rec.flags &= ~flags;
}

uint64_t DDDocGetEditCount(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return rec.edits;
}

// Byte length of the /Info string under key; copies up to size bytes.
int32_t DDDocGetInfo(DDDoc doc, const char* key, char* buffer, int32_t size)
{
  Locked l(doc);
  if (!key)
    DURaise(DU_ERR_BAD_PARAMETER);
  const char* bytes = nullptr;
  size_t len = 0;
  muTry(l.ctx, [&](fz_context* c) {
    pdf_obj* v = pdf_dict_gets(c, pdf_dict_get(c, pdf_trailer(c, l.pdf), PDF_NAME(Info)), key);
    if (pdf_is_string(c, v))
      bytes = pdf_to_string(c, v, &len);
  });
  return bytes ? copyOut(bytes, len, buffer, size) : 0;
}

// Creates /Info (indirect) when missing.
void DDDocSetInfo(DDDoc doc, const char* key, const char* bytes, int32_t length)
{
  Locked l(doc);
  if (!key || length < 0 || (!bytes && length > 0))
    DURaise(DU_ERR_BAD_PARAMETER);
  const char* data = bytes ? bytes : "";
  muTry(l.ctx, [&](fz_context* c) {
    pdf_obj* trailer = pdf_trailer(c, l.pdf);
    pdf_obj* info = pdf_dict_get(c, trailer, PDF_NAME(Info));
    if (!pdf_is_dict(c, info)) {
      info = pdf_add_new_dict(c, l.pdf, 8);
      // Adding an object may start a new xref section with its own trailer.
      trailer = pdf_trailer(c, l.pdf);
      fz_try(c) pdf_dict_put(c, trailer, PDF_NAME(Info), info);
      fz_always(c) pdf_drop_obj(c, info);
      fz_catch(c) fz_rethrow(c);
      info = pdf_dict_get(c, trailer, PDF_NAME(Info));
    }
    // In a dictionary of more than 100 entries (kept sorted) a put by name
    // misses the entry already there and adds a second one, which readers
    // never see: the old entry goes first, found by its text.
    pdf_dict_dels(c, info, key);
    pdf_obj* str = pdf_new_string(c, data, static_cast<size_t>(length));
    fz_try(c) pdf_dict_puts(c, info, key, str);
    fz_always(c) pdf_drop_obj(c, str);
    fz_catch(c) fz_rethrow(c);
  });
  markModified(l.doc);
}

DUAtom DDDocGetTrapped(DDDoc doc)
{
  Locked l(doc);
  const char* name = nullptr;
  muTry(l.ctx, [&](fz_context* c) {
    pdf_obj* v =
        pdf_dict_gets(c, pdf_dict_get(c, pdf_trailer(c, l.pdf), PDF_NAME(Info)), "Trapped");
    if (pdf_is_name(c, v))
      name = pdf_to_name(c, v);
  });
  return name ? du::internAtom(name) : DU_ATOM_NULL;
}

// -1 removes it.
void DDDocSetTrapped(DDDoc doc, DUAtom value)
{
  Locked l(doc);
  std::string name;
  if (value != DU_ATOM_NULL) {
    bool found = false;
    name = std::string(du::atomString(value, &found));
    if (!found)
      DURaise(DU_ERR_BAD_PARAMETER);
  }
  const char* n = value == DU_ATOM_NULL ? nullptr : name.c_str();
  muTry(l.ctx, [&](fz_context* c) {
    pdf_obj* trailer = pdf_trailer(c, l.pdf);
    pdf_obj* info = pdf_dict_get(c, trailer, PDF_NAME(Info));
    if (!n) {
      if (pdf_is_dict(c, info))
        pdf_dict_dels(c, info, "Trapped");
      return;
    }
    if (!pdf_is_dict(c, info)) {
      info = pdf_add_new_dict(c, l.pdf, 8);
      // Adding an object may start a new xref section with its own trailer.
      trailer = pdf_trailer(c, l.pdf);
      fz_try(c) pdf_dict_put(c, trailer, PDF_NAME(Info), info);
      fz_always(c) pdf_drop_obj(c, info);
      fz_catch(c) fz_rethrow(c);
      info = pdf_dict_get(c, trailer, PDF_NAME(Info));
    }
    pdf_obj* value = pdf_new_name(c, n);
    fz_try(c) pdf_dict_puts(c, info, "Trapped", value);
    fz_always(c) pdf_drop_obj(c, value);
    fz_catch(c) fz_rethrow(c);
  });
  markModified(l.doc);
}

// Element which (0 or 1) of the trailer /ID.
int32_t DDDocGetID(DDDoc doc, int32_t which, char* buffer, int32_t size)
{
  Locked l(doc);
  if (which != 0 && which != 1)
    DURaise(DU_ERR_BAD_PARAMETER);
  const char* bytes = nullptr;
  size_t len = 0;
  muTry(l.ctx, [&](fz_context* c) {
    pdf_obj* v = pdf_array_get(c, pdf_dict_get(c, pdf_trailer(c, l.pdf), PDF_NAME(ID)), which);
    if (pdf_is_string(c, v))
      bytes = pdf_to_string(c, v, &len);
  });
  return bytes ? copyOut(bytes, len, buffer, size) : 0;
}

// The higher of the header version and the catalog /Version.
void DDDocGetVersion(DDDoc doc, int16_t* major, int16_t* minor)
{
  Locked l(doc);
  int version = 0;
  muTry(l.ctx, [&](fz_context* c) {
    version = pdf_version(c, l.pdf);
    const char* v = pdf_to_name(c, pdf_dict_get(c, catalogOf(c, l.pdf), PDF_NAME(Version)));
    int maj = 0, min = 0;
    if (v && std::sscanf(v, "%d.%d", &maj, &min) == 2 && maj * 10 + min > version)
      version = maj * 10 + min;
  });
  if (major)
    *major = static_cast<int16_t>(version / 10);
  if (minor)
    *minor = static_cast<int16_t>(version % 10);
}

DUBool DDDocIsOptimizedDoc(DDDoc doc)
{
  Locked l(doc);
  int linear = 0;
  muTry(l.ctx, [&](fz_context* c) { linear = pdf_doc_was_linearized(c, l.pdf); });
  return linear ? 1 : 0;
}

DUBool DDDocIsXFA(DDDoc doc)
{
  Locked l(doc);
  int xfa = 0;
  muTry(l.ctx, [&](fz_context* c) {
    pdf_obj* v = pdf_dict_getp(c, catalogOf(c, l.pdf), "AcroForm/XFA");
    xfa = v && !pdf_is_null(c, v);
  });
  return xfa ? 1 : 0;
}

int32_t DDDocGetPageMode(DDDoc doc)
{
  Locked l(doc);
  const char* name = nullptr;
  int present = 0;
  muTry(l.ctx, [&](fz_context* c) {
    pdf_obj* v = pdf_dict_get(c, catalogOf(c, l.pdf), PDF_NAME(PageMode));
    present = pdf_is_name(c, v);
    name = pdf_to_name(c, v);
  });
  if (!present)
    return DD_PAGE_MODE_ABSENT;
  for (int i = 1; i < 8; ++i)
    if (kPageModes[i] && std::strcmp(kPageModes[i], name) == 0)
      return i;
  return DD_PAGE_MODE_USE_NONE;
}

// 0 removes the entry; 5 or values above 7 raise 0x40000002.
void DDDocSetPageMode(DDDoc doc, int32_t mode)
{
  Locked l(doc);
  if (mode < 0 || mode > 7 || mode == 5)
    DURaise(DU_ERR_BAD_PARAMETER);
  const char* name = kPageModes[mode];
  muTry(l.ctx, [&](fz_context* c) {
    pdf_obj* catalog = catalogOf(c, l.pdf);
    if (!name)
      pdf_dict_del(c, catalog, PDF_NAME(PageMode));
    else
      pdf_dict_put_name(c, catalog, PDF_NAME(PageMode), name);
  });
  markModified(l.doc);
}

int16_t DDDocGetLayoutMode(DDDoc doc)
{
  Locked l(doc);
  const char* name = nullptr;
  muTry(l.ctx, [&](fz_context* c) {
    pdf_obj* v = pdf_dict_gets(c, catalogOf(c, l.pdf), "PageLayout");
    if (pdf_is_name(c, v))
      name = pdf_to_name(c, v);
  });
  if (name)
    for (int i = 1; i < 7; ++i)
      if (std::strcmp(kLayouts[i], name) == 0)
        return static_cast<int16_t>(i);
  return DD_LAYOUT_ABSENT;
}

} // extern "C"
