// File specifications: validity, the path they name, and new specifications
// for a path (relative to a base document's folder when given).
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Paths.h"
#include "du/Text.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <filesystem>
#include <string>

using namespace folvane;
using namespace folvane::dab;
using folvane::core::muTry;

namespace {

DabObj toObj(DDFileSpec f)
{
  return DabObj{f.a, f.b};
}

// The name text of a specification: the string itself, or /UF, else /F.
// False when there is none.
bool specText(fz_context* ctx, pdf_obj* obj, std::string* bytes)
{
  const char* data = nullptr;
  size_t len = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* s = obj;
    if (pdf_is_dict(c, obj)) {
      s = pdf_dict_get(c, obj, PDF_NAME(UF));
      if (!pdf_is_string(c, s))
        s = pdf_dict_get(c, obj, PDF_NAME(F));
    }
    if (!pdf_is_string(c, s))
      return;
    data = pdf_to_str_buf(c, s);
    len = pdf_to_str_len(c, s);
  });
  if (!data)
    return false;
  bytes->assign(data, len);
  return true;
}

} // namespace

extern "C" {

DUBool DDFileSpecIsValid(DDFileSpec fs)
{
  bool ok = false;
  _t_DDDocRec* doc = docOfHandleOrNull(toObj(fs), &ok);
  fz_context* ctx = core::threadContextOrNull();
  if (!ok || !doc || !ctx)
    return 0;
  dd::DocLock lock = dd::lockDoc(*doc);
  pdf_obj* obj = objOfOrNull(*doc, toObj(fs), &ok);
  if (!ok || !obj)
    return 0;
  int valid = 0;
  core::muCatch(ctx, [&](fz_context* c) {
    valid = pdf_is_string(c, obj) || (pdf_is_dict(c, obj) && (pdf_dict_get(c, obj, PDF_NAME(UF)) ||
                                                              pdf_dict_get(c, obj, PDF_NAME(F))));
  });
  return valid ? 1 : 0;
}

DDFileSpec DDFileSpecFromDabObj(DabObj obj)
{
  return DDFileSpec{obj.a, obj.b};
}

DabObj DDFileSpecGetDabObj(DDFileSpec fs)
{
  return toObj(fs);
}

// Owned: release with DUFileSysReleasePath. A relative name is resolved
// against base's folder (the current folder without base).
DUPathName DDFileSpecAcquireDUPath(DDFileSpec fs, DUPathName base)
{
  ObjAccess a(toObj(fs));
  std::string bytes;
  if (!a.doc || !specText(a.ctx, a.obj, &bytes))
    DURaise(DU_ERR_BAD_PARAMETER);
  const std::string name = du::encodeUtf8(du::decodePdfText(bytes));
  if (name.empty())
    DURaise(DU_ERR_BAD_PARAMETER);
  const std::string folder = base ? du::parentFolder(du::pathRecord(base)->path) : std::string();
  return du::newPathName(du::absolutePath(name, folder));
}

// A new direct << /Type /Filespec /F /UF >> naming path, relative to base's
// folder when given.
DDFileSpec DDFileSpecNewFromDUPath(DDDoc doc, DUFileSys fs, DUPathName path, DUPathName base)
{
  du::requireFileSys(fs);
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  dd::DocLock lock = dd::lockDoc(rec);
  std::string name = du::pathRecord(path)->path;
  if (base) {
    const std::filesystem::path relative = std::filesystem::path(name).lexically_relative(
        du::parentFolder(du::pathRecord(base)->path));
    if (!relative.empty())
      name = relative.generic_string();
  }
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  const char* text = name.c_str();
  pdf_obj* dict = nullptr;
  muTry(ctx, [&](fz_context* c) {
    dict = pdf_new_dict(c, pdf, 3);
    fz_try(c)
    {
      pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(Filespec));
      pdf_dict_put_text_string(c, dict, PDF_NAME(F), text);
      pdf_dict_put_text_string(c, dict, PDF_NAME(UF), text);
    }
    fz_catch(c)
    {
      pdf_drop_obj(c, dict);
      fz_rethrow(c);
    }
  });
  DabObj h{};
  try {
    h = handleOf(rec, dict);
  } catch (...) {
    pdf_drop_obj(ctx, dict);
    throw;
  }
  pdf_drop_obj(ctx, dict); // the arena keeps it
  return DDFileSpec{h.a, h.b};
}

} // extern "C"
