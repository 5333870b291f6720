// The shared document and page records, the page index and document teardown.
#include "dd/DocRecord.h"

#include "core/Context.h"
#include "core/MuTry.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "dd/DocTable.h"
#include "du/Files.h"
#include "notify/Registry.h"

#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <cstring>
#include <string.h>
#include <unistd.h>

_t_DDDocRec::~_t_DDDocRec() = default;

namespace folvane::dd {

using core::muTry;
using core::threadContext;

_t_DDDocRec& checkedDoc(DDDoc doc)
{
  if (!isLiveDoc(doc) || doc->model->closing)
    DURaise(DU_ERR_BAD_PARAMETER);
  return *doc;
}

_t_DDPageRec& checkedPage(DDPage page)
{
  if (!isLivePage(page))
    DURaise(DU_ERR_BAD_PARAMETER);
  checkedDoc(page->doc);
  if (page->deleted)
    DURaise(DU_ERR_PAGE_GONE);
  return *page;
}

void ensurePageIndex(_t_DDDocRec& doc)
{
  auto& m = modelOf(doc);
  if (m.pageIndexValid)
    return;
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  int* nums = nullptr;
  int count = 0;
  // The walk keeps plain MuPDF allocations only; it runs inside fz_try.
  const DUErrorCode code = core::muCatch(
      ctx,
      [&](fz_context* c) {
        const int xrefLen = pdf_xref_len(c, pdf);
        unsigned char* seen = nullptr;
        pdf_obj** stack = nullptr;
        int stackLen = 0, stackCap = 0, numsCap = 0;
        fz_var(seen);
        fz_var(stack);
        fz_try(c)
        {
          seen = static_cast<unsigned char*>(fz_calloc(c, xrefLen + 1, 1));
          pdf_obj* root = pdf_dict_getp(c, pdf_trailer(c, pdf), "Root/Pages");
          if (pdf_is_dict(c, root)) {
            stackCap = 16;
            stack = static_cast<pdf_obj**>(fz_malloc(c, stackCap * sizeof(pdf_obj*)));
            stack[stackLen++] = root;
          }
          while (stackLen > 0) {
            pdf_obj* node = stack[--stackLen];
            if (!pdf_is_dict(c, node))
              continue; // missing or broken kid: MuPDF skips it too
            const int num = pdf_to_num(c, node);
            pdf_obj* kids = pdf_dict_get(c, node, PDF_NAME(Kids));
            const bool leaf =
                pdf_name_eq(c, pdf_dict_get(c, node, PDF_NAME(Type)), PDF_NAME(Page)) ||
                !pdf_is_array(c, kids);
            if (leaf) {
              if (count == numsCap) {
                numsCap = numsCap ? numsCap * 2 : 64;
                nums = static_cast<int*>(fz_realloc(c, nums, numsCap * sizeof(int)));
              }
              nums[count++] = num;
              continue;
            }
            if (num > 0 && num <= xrefLen) {
              if (seen[num])
                fz_throw(c, FZ_ERROR_SYNTAX, "cycle in page tree");
              seen[num] = 1;
            }
            const int n = pdf_array_len(c, kids);
            if (stackLen + n > stackCap) {
              stackCap = (stackLen + n) * 2;
              stack = static_cast<pdf_obj**>(fz_realloc(c, stack, stackCap * sizeof(pdf_obj*)));
            }
            for (int i = n - 1; i >= 0; --i)
              stack[stackLen++] = pdf_array_get(c, kids, i);
          }
        }
        fz_always(c)
        {
          fz_free(c, seen);
          fz_free(c, stack);
        }
        fz_catch(c)
        {
          fz_rethrow(c);
        }
      },
      core::MuPhase::Parsing);
  if (code != 0) {
    fz_free(ctx, nums);
    DURaise(code == DU_ERR_FILE ? DU_ERR_DAMAGED : code);
  }
  try {
    m.pageObjNums.assign(nums, nums + count);
    m.pageNumbers.clear();
    for (int i = 0; i < count; ++i)
      m.pageNumbers.emplace(nums[i], i);
  } catch (const std::bad_alloc&) {
    fz_free(ctx, nums);
    DURaise(DU_ERR_NO_MEMORY);
  }
  fz_free(ctx, nums);
  m.pageIndexValid = true;
}

void dropLoadedPages(_t_DDDocRec& doc)
{
  fz_context* ctx = core::threadContextOrNull();
  for (auto& [num, page] : doc.pages) {
    if (page->loaded && ctx)
      fz_drop_page(ctx, reinterpret_cast<fz_page*>(page->loaded));
    page->loaded = nullptr;
  }
}

void invalidatePageIndex(_t_DDDocRec& doc)
{
  dropLoadedPages(doc);
  modelOf(doc).pageIndexValid = false;
}

void markDeletedPages(_t_DDDocRec& doc)
{
  ensurePageIndex(doc);
  auto& m = modelOf(doc);
  for (auto it = doc.pages.begin(); it != doc.pages.end();) {
    if (m.pageNumbers.count(it->first)) {
      ++it;
      continue;
    }
    // The record lives on for its holders; calls on it raise 0x400403E8.
    it->second->deleted = true;
    m.orphanPages.push_back(it->second);
    it = doc.pages.erase(it);
  }
}

pdf_page* loadedPage(_t_DDPageRec& page)
{
  if (page.loaded)
    return page.loaded;
  _t_DDDocRec& doc = *page.doc;
  const int number = pageNumber(page);
  fz_context* ctx = threadContext();
  pdf_document* pdf = doc.pdf;
  pdf_page* loaded = nullptr;
  int loadedNum = 0;
  muTry(
      ctx,
      [&](fz_context* c) {
        loaded = pdf_load_page(c, pdf, number);
        loadedNum = pdf_to_num(c, loaded->obj);
      },
      core::MuPhase::Parsing);
  if (loadedNum != page.objNum) {
    // MuPDF counts pages through /Count; a tree whose counts lie differs from ours.
    fz_drop_page(ctx, reinterpret_cast<fz_page*>(loaded));
    DURaise(DU_ERR_DAMAGED);
  }
  page.loaded = loaded;
  return loaded;
}

int pageNumber(_t_DDPageRec& page)
{
  _t_DDDocRec& doc = *page.doc;
  ensurePageIndex(doc);
  auto& m = modelOf(doc);
  const auto it = m.pageNumbers.find(page.objNum);
  if (it == m.pageNumbers.end()) {
    page.deleted = true;
    DURaise(DU_ERR_PAGE_GONE);
  }
  return it->second;
}

pdf_obj* pageObject(_t_DDPageRec& page)
{
  return dab::refFor(*page.doc, page.objNum);
}

void pageChanged(_t_DDDocRec& doc, int pageObjNum)
{
  const auto it = doc.pages.find(pageObjNum);
  if (it != doc.pages.end() && it->second->loaded) {
    if (fz_context* ctx = core::threadContextOrNull())
      fz_drop_page(ctx, reinterpret_cast<fz_page*>(it->second->loaded));
    it->second->loaded = nullptr;
  }
  for (auto& [tag, cache] : doc.caches)
    cache->pageChanged(pageObjNum);
}

void documentChanged(_t_DDDocRec& doc)
{
  dropLoadedPages(doc);
  for (auto& [tag, cache] : doc.caches)
    cache->documentChanged();
}

namespace {

void dropCopyTablesFrom(_t_DDDocRec* source, fz_context* ctx)
{
  for (_t_DDDocRec* other : liveDocs()) {
    auto& tables = other->model->copyTables;
    const auto it = tables.find(source);
    if (it == tables.end())
      continue;
    if (ctx)
      fz_free(ctx, it->second.map);
    tables.erase(it);
  }
}

bool insideTempFolder(const std::string& path)
{
  const std::string& temp = core::tempFolder();
  return !temp.empty() && path.size() > temp.size() + 1 &&
         path.compare(0, temp.size(), temp) == 0 && path[temp.size()] == '/';
}

} // namespace

void dropCopyTables(_t_DDDocRec& doc)
{
  fz_context* ctx = core::threadContextOrNull();
  for (auto& [src, table] : modelOf(doc).copyTables)
    if (ctx)
      fz_free(ctx, table.map);
  modelOf(doc).copyTables.clear();
  dropCopyTablesFrom(&doc, ctx);
}

void destroyDocument(_t_DDDocRec* doc, bool postDidClose)
{
  fz_context* ctx = core::threadContextOrNull();
  unregisterDoc(doc);
  {
    DocLock lock = lockDoc(*doc);
    auto& m = modelOf(*doc);
    m.closing = true;
    dropLoadedPages(*doc);
    for (auto& [num, page] : doc->pages) {
      unregisterPage(page);
      delete page;
    }
    doc->pages.clear();
    for (_t_DDPageRec* page : m.orphanPages) {
      unregisterPage(page);
      delete page;
    }
    m.orphanPages.clear();
    doc->caches.clear();
    dab::clearHandles(*doc);
    dropCopyTables(*doc);
    if (ctx)
      pdf_drop_document(ctx, doc->pdf);
    doc->pdf = nullptr;
    if (m.fp)
      std::fclose(m.fp);
    m.fp = nullptr;
    if ((doc->flags & 0x8u) && !m.path.empty() && insideTempFolder(m.path))
      ::unlink(m.path.c_str());
    du::destroyDocumentFile(m.file);
    m.file = nullptr;
    m.password.clear();
    m.security.current.reset();
    if (m.security.pending)
      explicit_bzero(m.security.pending.get(), sizeof(_t_StdSecurityDataV7));
    m.security.pending.reset();
    doc->magic = 0;
  }
  // The pointer is only an identity now: engine calls on it raise.
  if (postDidClose)
    notify::post<NTF_DDDocProc>(NTF_DDDocDidClose, doc);
  delete doc;
}

} // namespace folvane::dd
