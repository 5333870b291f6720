// Documents: open with authorisation, create, close, identity conversions.
#include "core/Context.h"
#include "core/MuTry.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"
#include "dd/FileOpen.h"
#include "dd/Security.h"
#include "du/Files.h"
#include "du/Paths.h"
#include "notify/Registry.h"

#include <folvane/dd.h>
#include <folvane/diagnostics.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <memory>
#include <new>
#include <string>

using namespace folvane;
using namespace folvane::dd;

namespace {

// A new registered record around a MuPDF document (taken over).
_t_DDDocRec* newRecord(pdf_document* pdf)
{
  _t_DDDocRec* doc = nullptr;
  try {
    doc = new _t_DDDocRec;
    doc->model = std::make_unique<_t_DDDocRec::Model>();
  } catch (const std::bad_alloc&) {
    delete doc;
    pdf_drop_document(core::threadContext(), pdf);
    DURaise(DU_ERR_NO_MEMORY);
  }
  doc->pdf = pdf;
  try {
    registerDoc(doc);
  } catch (...) {
    pdf_drop_document(core::threadContext(), pdf);
    doc->pdf = nullptr;
    delete doc;
    throw;
  }
  return doc;
}

// Checks the catalog and whether MuPDF had to repair the file.
void checkStructure(_t_DDDocRec& doc, bool doRepair)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  int rootOk = 0;
  core::muTry(
      ctx,
      [&](fz_context* c) {
        rootOk = pdf_is_dict(c, pdf_dict_get(c, pdf_trailer(c, pdf), PDF_NAME(Root)));
      },
      core::MuPhase::Parsing);
  if (!rootOk)
    DURaise(DU_ERR_BAD_ROOT);
  // Only the count is read: pages are read when first asked for, so a
  // large document opens in the time of its first page. A file MuPDF had to
  // repair has been read whole already; its tree is walked now, so that
  // damage the repair could not mend shows at open.
  pageCount(doc);
  if (pdf_was_repaired(ctx, pdf))
    ensurePageIndex(doc);
  if (pdf_was_repaired(ctx, pdf)) {
    if (!doRepair)
      DURaise(DU_ERR_NEEDS_FULL_SAVE);
    doc.flags |= DD_DOC_REPAIRED;
    modelOf(doc).repairedAtOpen = true;
  }
}

DDDoc openPath(const std::string& path, DDAuthProcEx authEx, DDAuthProc auth, void* clientData,
               bool doRepair)
{
  core::threadContext();
  ensureTableHooks();
  dev_t dev = 0;
  ino_t ino = 0;
  fileIdentity(path, &dev, &ino);
  if (_t_DDDocRec* open = docForFile(dev, ino); open && isLiveDoc(open)) {
    DocLock lock = lockDoc(*open);
    ++open->openCount;
    return open;
  }
  OpenedFile file = openPdfFile(path);
  _t_DDDocRec* doc = newRecord(file.pdf);
  auto& m = modelOf(*doc);
  m.fp = file.fp;
  m.stamp = file.stamp;
  m.heldAnnots.holdAside(core::threadContext(), doc->pdf, ::fileno(m.fp));
  try {
    m.path = path;
    m.file = du::newDocumentFile(path);
    DocLock lock = lockDoc(*doc);
    fz_context* ctx = core::threadContext();
    const int emptyBits = tryPassword(*doc, nullptr);
    if (pdf_needs_password(ctx, doc->pdf) && emptyBits == 0) {
      // The procedure runs outside any MuPDF frame; it authorises through
      // DDDocAuthorize on this record.
      const bool granted = authEx ? authEx(doc, clientData) != 0 : auth ? auth(doc) != 0 : false;
      if (!granted || m.security.authLevel == 0)
        DURaise(DU_ERR_PASSWORD);
    } else {
      acceptAuthentication(*doc, emptyBits, nullptr);
    }
    captureSecurity(*doc, emptyBits);
    checkStructure(*doc, doRepair);
    bindFile(doc, file.dev, file.ino);
  } catch (...) {
    destroyDocument(doc);
    throw;
  }
  return doc;
}

std::string pathOf(DUPathName path, DUFileSys fs)
{
  du::requireFileSys(fs);
  return du::pathRecord(path)->path;
}

void closeDoc(DDDoc doc)
{
  if (!doc)
    return;
  _t_DDDocRec& rec = checkedDoc(doc);
  {
    DocLock lock = lockDoc(rec);
    if (--rec.openCount > 0)
      return;
    notify::post<NTF_DDDocProc>(NTF_DDDocWillClose, doc);
    if (rec.openCount > 0)
      return; // opened again by a handler of 59
  }
  destroyDocument(&rec, true);
}

} // namespace

extern "C" {

// Owned: release with DDDocClose. Calls the procedure once, only when the
// empty password does not open the file.
DDDoc DDDocOpenEx(DUPathName path, DUFileSys fs, DDAuthProcEx authProc, void* clientData,
                  DUBool doRepair)
{
  return openPath(pathOf(path, fs), authProc, nullptr, clientData, doRepair != 0);
}

// Owned: release with DDDocClose.
DDDoc DDDocOpen(DUPathName path, DUFileSys fs, DDAuthProc authProc, DUBool doRepair)
{
  return openPath(pathOf(path, fs), nullptr, authProc, nullptr, doRepair != 0);
}

// Owned: release with DDDocClose. Opens the file's path.
DDDoc DDDocOpenFromDUFileEx(DUFile file, DDAuthProcEx authProc, void* clientData, DUBool doRepair)
{
  const std::string path = du::fileRecord(file)->path;
  if (path.empty())
    DURaise(DU_ERR_BAD_PARAMETER);
  return openPath(path, authProc, nullptr, clientData, doRepair != 0);
}

// Owned: release with DDDocClose. No pages, no file, flags 0x2.
DDDoc DDDocCreate(void)
{
  fz_context* ctx = core::threadContext();
  ensureTableHooks();
  pdf_document* pdf = nullptr;
  core::muTry(ctx, [&](fz_context* c) { pdf = pdf_create_document(c); });
  _t_DDDocRec* doc = newRecord(pdf);
  doc->flags = DD_DOC_NO_FILE;
  doc->perms = DD_PERM_ALL;
  return doc;
}

// Gives back one open count; the last posts 59, frees everything, posts 77.
void DDDocClose(DDDoc doc)
{
  closeDoc(doc);
}

void DDDocRelease(DDDoc doc)
{
  closeDoc(doc);
}

int32_t DDDocGetLiveCount(void)
{
  return int32_t(dd::liveDocs().size());
}

DabDoc DDDocGetDabDoc(DDDoc doc)
{
  return &checkedDoc(doc);
}

DDDoc DDDocFromDabDoc(DabDoc doc)
{
  return &checkedDoc(doc);
}

// Borrowed while the document is open; null without a file.
DUFile DDDocGetFile(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  return modelOf(rec).file;
}

void DDDocLockTWFlag(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  ++modelOf(rec).twLockCount;
}

// Engine's choice: only the unlock reaching zero posts 200.
void DDDocUnlockTWFlag(DDDoc doc)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  auto& m = modelOf(rec);
  if (m.twLockCount <= 0)
    return;
  if (--m.twLockCount == 0)
    notify::post<NTF_DDDocProc>(NTF_DDDocTWFlagSet, doc);
}

} // extern "C"
