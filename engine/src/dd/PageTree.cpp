// Page-tree edits: create, insert, replace, delete, move, each with its
// numbered will/did notifications and 24.
#include "core/Limits.h"
#include "core/MuTry.h"
#include "dab/CopyEngine.h"
#include "dd/CopiedDests.h"
#include "dd/DocModel.h"
#include "dd/PageEdits.h"
#include "dd/PageLabels.h"
#include "notify/Registry.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <vector>

using namespace folvane;
using namespace folvane::dd;

namespace folvane::dd {

void postPagesChanged(_t_DDDocRec& doc, uint16_t op, int first, int last, DUErrorCode error)
{
  notify::post<NTF_DDDocDidChangePagesProc>(NTF_DDDocDidChangePages, static_cast<DDDoc>(&doc), op,
                                            static_cast<int32_t>(first), static_cast<int32_t>(last),
                                            error);
}

} // namespace folvane::dd

namespace {
// Stores obj as object num and drops obj whatever happens; its own frame keeps
// the caller's loop state out of the fz_try.
void updateObjectDropping(fz_context* c, pdf_document* doc, int num, pdf_obj* obj)
{
  fz_try(c) pdf_update_object(c, doc, num, obj);
  fz_always(c) pdf_drop_obj(c, obj);
  fz_catch(c) fz_rethrow(c);
}

int indexedPageCount(_t_DDDocRec& doc)
{
  ensurePageIndex(doc);
  return static_cast<int>(modelOf(doc).pageObjNums.size());
}

// The insertion index for an "after" position; raises 0x40000002 outside.
int insertionIndex(int after, int count)
{
  if (after == DD_LAST_PAGE)
    return count;
  if (after < DD_BEFORE_FIRST_PAGE || after >= count)
    DURaise(DU_ERR_BAD_PARAMETER);
  return after + 1;
}

// After an edit: a fresh index, records of removed pages marked, the
// edit's flags.
void finishEdit(_t_DDDocRec& doc)
{
  invalidatePageIndex(doc);
  markDeletedPages(doc);
  markModified(doc, DD_DOC_NEEDS_FULL_SAVE);
}

// Keys a copied page keeps besides the inheritable ones and /Annots.
const char* const kPlainPageKeys[] = {"BleedBox", "TrimBox", "ArtBox",  "UserUnit",
                                      "AA",       "Group",   "Tabs",    "Thumb",
                                      "Dur",      "Trans",   "Contents"};
pdf_obj* const kInheritedPageKeys[] = {PDF_NAME(Resources), PDF_NAME(MediaBox), PDF_NAME(CropBox),
                                       PDF_NAME(Rotate)};

pdf_obj* inheritedValue(fz_context* c, pdf_obj* page, pdf_obj* key)
{
  pdf_obj* node = page;
  for (int depth = 0; node && depth < core::kMaxStructureDepth; ++depth) {
    pdf_obj* v = pdf_dict_get(c, node, key);
    if (v && !pdf_is_null(c, v))
      return v;
    node = pdf_dict_get(c, node, PDF_NAME(Parent));
  }
  return nullptr;
}

// State of one insert call (plain data; used inside MuPDF frames).
struct PageCopy {
  dab::CopyState st;
  CopyTable table; // source object -> copy, pages reserved up front
  int* annotMap;   // source annotation -> copy, for the copied pages only
  int annotLen;
  // Copies of source pages made by earlier calls and still pages here:
  // (source, copy) pairs.
  const int* earlier;
  int earlierLen;
  // Links kept off their page for a target not copied yet: (page, link,
  // source target) triples.
  int* held;
  int heldLen;
  int heldCap;
};

void holdLink(fz_context* c, PageCopy* pc, int page, int link, int target)
{
  if (pc->heldLen + 3 > pc->heldCap) {
    pc->heldCap = pc->heldCap ? pc->heldCap * 2 : 48;
    pc->held = static_cast<int*>(fz_realloc(c, pc->held, pc->heldCap * sizeof(int)));
  }
  pc->held[pc->heldLen++] = page;
  pc->held[pc->heldLen++] = link;
  pc->held[pc->heldLen++] = target;
}

// Reserves the copies of the source pages and of their indirect
// annotations, so links between them land on the copies.
void reservePages(fz_context* c, PageCopy* pc, const int* srcPages, int count)
{
  dab::growTable(c, &pc->table, pc->st.src);
  pc->annotLen = pdf_xref_len(c, pc->st.src) + 1;
  pc->annotMap = static_cast<int*>(fz_calloc(c, pc->annotLen, sizeof(int)));
  for (int k = 0; k < count; ++k) {
    if (!pc->table.map[srcPages[k]])
      pc->table.map[srcPages[k]] = pdf_create_object(c, pc->st.dst);
    // The page object stays alive in the source's xref; borrow from it.
    pdf_obj* page = pdf_load_object(c, pc->st.src, srcPages[k]);
    pdf_drop_obj(c, page);
    pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
    for (int i = 0, n = pdf_array_len(c, annots); i < n; ++i) {
      const int num = pdf_to_num(c, pdf_array_get(c, annots, i));
      if (num > 0 && num < pc->annotLen && !pc->annotMap[num])
        pc->annotMap[num] = pdf_create_object(c, pc->st.dst);
    }
  }
  // Pages copied before land on those copies; a page copied again by this
  // call gets a copy of its own.
  for (int k = 0; k + 1 < pc->earlierLen; k += 2)
    if (pc->earlier[k] < pc->table.len && !pc->table.map[pc->earlier[k]])
      pc->table.map[pc->earlier[k]] = pc->earlier[k + 1];
}

// A copy of an annotation dictionary for the page copy `pageRef`: /P points
// at the copy; /Popup, /Parent and /IRT only when their target was copied.
pdf_obj* copyAnnot(fz_context* c, PageCopy* pc, pdf_obj* annot, pdf_obj* pageRef)
{
  pdf_obj* out = pdf_new_dict(c, pc->st.dst, pdf_dict_len(c, annot));
  fz_try(c)
  {
    for (int i = 0, n = pdf_dict_len(c, annot); i < n; ++i) {
      pdf_obj* key = pdf_dict_get_key(c, annot, i);
      pdf_obj* val = pdf_dict_get_val(c, annot, i);
      if (pdf_name_eq(c, key, PDF_NAME(P)) || pdf_name_eq(c, key, PDF_NAME(StructParent)))
        continue;
      if (pdf_name_eq(c, key, PDF_NAME(Popup)) || pdf_name_eq(c, key, PDF_NAME(Parent)) ||
          pdf_name_eq(c, key, PDF_NAME(IRT))) {
        const int num = pdf_to_num(c, val);
        if (num > 0 && num < pc->annotLen && pc->annotMap[num])
          pdf_dict_put_drop(c, out, key, pdf_new_indirect(c, pc->st.dst, pc->annotMap[num], 0));
        continue;
      }
      pdf_dict_put_drop(c, out, key, dab::copyValue(c, &pc->st, val, 1));
    }
    pdf_dict_put(c, out, PDF_NAME(P), pageRef);
  }
  fz_catch(c)
  {
    pdf_drop_obj(c, out);
    fz_rethrow(c);
  }
  return out;
}

enum class LinkFate { Keep, Drop, Hold };

// Points the copy of a link from another document at the copy of its
// target page. A target that is no page leads nowhere (the link is left
// out); one not copied yet is held with a null page.
LinkFate retargetLink(fz_context* c, PageCopy* pc, pdf_obj* src, pdf_obj* copy, int* heldTarget)
{
  if (pc->st.sameDoc || !pdf_name_eq(c, pdf_dict_get(c, src, PDF_NAME(Subtype)), PDF_NAME(Link)))
    return LinkFate::Keep;
  pdf_obj* target = sourceTarget(c, src);
  if (!target)
    return LinkFate::Keep;
  pdf_obj* explicitDest = nullptr;
  const int page = targetPage(c, pc->st.src, target, &explicitDest);
  if (!page)
    return LinkFate::Drop;
  // Only pages asked for are mapped: a mapped page is a copied one.
  const int mapped = page < pc->table.len ? pc->table.map[page] : 0;
  pdf_obj* dest = explicitOn(c, pc->st.dst, mapped, explicitDest);
  if (pdf_dict_get(c, src, PDF_NAME(Dest))) {
    pdf_dict_put_drop(c, copy, PDF_NAME(Dest), dest);
  } else {
    // A direct action of its own: the source's may be shared by links that
    // were not copied.
    pdf_obj* action = nullptr;
    fz_var(action);
    fz_try(c)
    {
      action =
          dab::copyValue(c, &pc->st, pdf_resolve_indirect(c, pdf_dict_get(c, src, PDF_NAME(A))), 1);
      pdf_dict_put(c, action, PDF_NAME(D), dest);
      pdf_dict_put(c, copy, PDF_NAME(A), action);
    }
    fz_always(c)
    {
      pdf_drop_obj(c, action);
      pdf_drop_obj(c, dest);
    }
    fz_catch(c) fz_rethrow(c);
  }
  *heldTarget = page;
  return mapped ? LinkFate::Keep : LinkFate::Hold;
}

// retargetLink, dropping the copy when it fails.
LinkFate retargetOrDrop(fz_context* c, PageCopy* pc, pdf_obj* src, pdf_obj* copy, int* heldTarget)
{
  LinkFate fate = LinkFate::Keep;
  fz_var(fate);
  fz_try(c) fate = retargetLink(c, pc, src, copy, heldTarget);
  fz_catch(c)
  {
    pdf_drop_obj(c, copy);
    fz_rethrow(c);
  }
  return fate;
}

// The copied outline items whose target is a page of the source: pointed at
// its copy, or left without an action when that page was not copied.
void retargetOutlines(fz_context* c, PageCopy* pc, pdf_obj* srcParent, int depth, int* budget)
{
  if (depth > core::kMaxStructureDepth)
    return;
  for (pdf_obj* item = pdf_dict_get(c, srcParent, PDF_NAME(First)); item && (*budget)-- > 0;
       item = pdf_dict_get(c, item, PDF_NAME(Next))) {
    const int num = pdf_to_num(c, item);
    const int dstNum = num > 0 && num < pc->table.len ? pc->table.map[num] : 0;
    if (!dstNum)
      continue;
    if (pdf_obj* target = sourceTarget(c, item)) {
      pdf_obj* copy = pdf_load_object(c, pc->st.dst, dstNum);
      fz_try(c)
      {
        pdf_obj* explicitDest = nullptr;
        const int page = targetPage(c, pc->st.src, target, &explicitDest);
        const int mapped = page > 0 && page < pc->table.len ? pc->table.map[page] : 0;
        pdf_dict_del(c, copy, PDF_NAME(A));
        if (mapped)
          pdf_dict_put_drop(c, copy, PDF_NAME(Dest),
                            explicitOn(c, pc->st.dst, mapped, explicitDest));
        else
          pdf_dict_del(c, copy, PDF_NAME(Dest));
      }
      fz_always(c) pdf_drop_obj(c, copy);
      fz_catch(c) fz_rethrow(c);
    }
    retargetOutlines(c, pc, item, depth + 1, budget);
  }
}

// Fills the reserved copy of source page srcNum and inserts it at `at`.
void copyPage(fz_context* c, PageCopy* pc, int srcNum, int at)
{
  pdf_obj* src = pdf_load_object(c, pc->st.src, srcNum);
  pdf_obj* page = nullptr;
  pdf_obj* pageRef = nullptr;
  pdf_obj* annots = nullptr;
  fz_var(page);
  fz_var(pageRef);
  fz_var(annots);
  fz_try(c)
  {
    const int dstNum = pc->table.map[srcNum];
    pageRef = pdf_new_indirect(c, pc->st.dst, dstNum, 0);
    page = pdf_new_dict(c, pc->st.dst, 16);
    pdf_dict_put(c, page, PDF_NAME(Type), PDF_NAME(Page));
    for (pdf_obj* key : kInheritedPageKeys)
      if (pdf_obj* v = inheritedValue(c, src, key))
        pdf_dict_put_drop(c, page, key, dab::copyValue(c, &pc->st, v, 1));
    for (const char* key : kPlainPageKeys)
      if (pdf_obj* v = pdf_dict_gets(c, src, key))
        pdf_dict_puts_drop(c, page, key, dab::copyValue(c, &pc->st, v, 1));
    pdf_obj* srcAnnots = pdf_dict_get(c, src, PDF_NAME(Annots));
    const int n = pdf_array_len(c, srcAnnots);
    if (n > 0) {
      annots = pdf_new_array(c, pc->st.dst, n);
      for (int i = 0; i < n; ++i) {
        pdf_obj* a = pdf_array_get(c, srcAnnots, i);
        if (!pdf_is_dict(c, a))
          continue;
        pdf_obj* copy = copyAnnot(c, pc, a, pageRef);
        int heldTarget = 0;
        const LinkFate fate = retargetOrDrop(c, pc, a, copy, &heldTarget);
        const int num = pdf_to_num(c, a);
        const bool reserved = num > 0 && num < pc->annotLen && pc->annotMap[num];
        if (fate == LinkFate::Drop) {
          pdf_drop_obj(c, copy);
          if (reserved) {
            pdf_delete_object(c, pc->st.dst, pc->annotMap[num]);
            pc->annotMap[num] = 0;
          }
          continue;
        }
        if (fate == LinkFate::Hold) {
          int link = reserved ? pc->annotMap[num] : 0;
          if (reserved) {
            updateObjectDropping(c, pc->st.dst, link, copy);
          } else {
            pdf_obj* ref = pdf_add_object_drop(c, pc->st.dst, copy);
            link = pdf_to_num(c, ref);
            pdf_drop_obj(c, ref);
          }
          holdLink(c, pc, dstNum, link, heldTarget);
          continue;
        }
        if (num > 0 && num < pc->annotLen && pc->annotMap[num]) {
          updateObjectDropping(c, pc->st.dst, pc->annotMap[num], copy);
          pdf_array_push_drop(c, annots, pdf_new_indirect(c, pc->st.dst, pc->annotMap[num], 0));
        } else {
          pdf_array_push_drop(c, annots, copy);
        }
      }
      pdf_dict_put(c, page, PDF_NAME(Annots), annots);
    }
    pdf_update_object(c, pc->st.dst, dstNum, page);
    dab::drainCopies(c, &pc->st);
    pdf_insert_page(c, pc->st.dst, at, pageRef);
  }
  fz_always(c)
  {
    pdf_drop_obj(c, annots);
    pdf_drop_obj(c, page);
    pdf_drop_obj(c, pageRef);
    pdf_drop_obj(c, src);
  }
  fz_catch(c)
  {
    fz_rethrow(c);
  }
}

void monitorStep(const _t_ProgressMonitor* m, void* data, int value)
{
  if (m && m->setCurrValue)
    m->setCurrValue(value, data);
}

// dst's record of pages copied from src, emptied when either was re-bound
// since (its object numbers may have changed).
PageCopyLog& copyLog(_t_DDDocRec& dst, _t_DDDocRec& src)
{
  PageCopyLog& log = modelOf(dst).pageCopies[&src];
  if (log.srcEpoch != src.epoch || log.dstEpoch != dst.epoch) {
    log = PageCopyLog{};
    log.srcEpoch = src.epoch;
    log.dstEpoch = dst.epoch;
  }
  return log;
}

// (source, copy) pairs of the log whose copy is still a page of dst.
std::vector<int> earlierCopies(_t_DDDocRec& dst, const PageCopyLog& log)
{
  std::vector<int> out;
  if (log.copies.empty())
    return out;
  try {
    ensurePageIndex(dst);
  } catch (const EngineError&) {
    return out; // a broken tree: nothing to link to; the insertion reports it
  }
  const auto& numbers = modelOf(dst).pageNumbers;
  for (const auto& [from, copy] : log.copies)
    if (numbers.count(copy)) {
      out.push_back(from);
      out.push_back(copy);
    }
  return out;
}

// Puts a held link on its page, leading to the copy of its target.
void attachLink(fz_context* c, pdf_document* pdf, const PageCopyLog::Held& h, int targetCopy)
{
  pdf_obj* link = pdf_load_object(c, pdf, h.link);
  pdf_obj* page = nullptr;
  fz_var(page);
  fz_try(c)
  {
    pdf_obj* dest = pdf_dict_get(c, link, PDF_NAME(Dest));
    if (!dest)
      dest = pdf_dict_get(c, pdf_dict_get(c, link, PDF_NAME(A)), PDF_NAME(D));
    pdf_array_put_drop(c, dest, 0, pdf_new_indirect(c, pdf, targetCopy, 0));
    page = pdf_load_object(c, pdf, h.page);
    pdf_obj* annots = pdf_dict_get(c, page, PDF_NAME(Annots));
    if (!pdf_is_array(c, annots))
      annots = pdf_dict_put_array(c, page, PDF_NAME(Annots), 1);
    pdf_array_push_drop(c, annots, pdf_new_indirect(c, pdf, h.link, 0));
  }
  fz_always(c)
  {
    pdf_drop_obj(c, page);
    pdf_drop_obj(c, link);
  }
  fz_catch(c) fz_rethrow(c);
}

// The held links whose page and target are both pages of dst now go on
// their page; those whose page has gone are forgotten.
void attachHeldLinks(_t_DDDocRec& dst, PageCopyLog& log)
{
  if (log.held.empty())
    return;
  try {
    ensurePageIndex(dst);
  } catch (const EngineError&) {
    return; // a broken tree: the links stay held
  }
  const auto& numbers = modelOf(dst).pageNumbers;
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = dst.pdf;
  std::vector<PageCopyLog::Held> still;
  for (const PageCopyLog::Held& h : log.held) {
    if (!numbers.count(h.page))
      continue;
    const auto copy = log.copies.find(h.target);
    if (copy == log.copies.end() || !numbers.count(copy->second)) {
      still.push_back(h);
      continue;
    }
    const int targetCopy = copy->second;
    if (core::muCatch(ctx, [&](fz_context* c) { attachLink(c, pdf, h, targetCopy); }) == 0)
      pageChanged(dst, h.page);
  }
  log.held.swap(still);
}

// Copies pages [first, first + count) of src into dst at `at` (page by
// page, asking cancel between pages). Answers how many were inserted; a
// failure or cancel is returned in *code.
int copyPages(_t_DDDocRec& dst, _t_DDDocRec& src, int at, int first, int count, uint16_t flags,
              const _t_ProgressMonitor* monitor, void* monitorData, DUCancelProc cancel,
              void* cancelData, DUErrorCode* code)
{
  fz_context* ctx = core::threadContext();
  ensurePageIndex(src);
  std::vector<int> srcPages(modelOf(src).pageObjNums.begin() + first,
                            modelOf(src).pageObjNums.begin() + first + count);
  for (int num : srcPages)
    if (num <= 0)
      DURaise(DU_ERR_DAMAGED);
  // A copied page takes its annotations along: arrays left in the file are
  // read in full first.
  HeldAnnotsTable& held = modelOf(src).heldAnnots;
  if (std::any_of(srcPages.begin(), srcPages.end(),
                  [&](int num) { return held.find(ctx, src.pdf, num) != nullptr; }))
    held.restore(ctx, src.pdf);
  PageCopy pc{};
  pc.st = dab::CopyState{src.pdf, dst.pdf, &pc.table, &src == &dst, nullptr, 0, 0};
  const int* pages = srcPages.data();
  PageCopyLog* log = pc.st.sameDoc ? nullptr : &copyLog(dst, src);
  const std::vector<int> earlier = log ? earlierCopies(dst, *log) : std::vector<int>{};
  pc.earlier = earlier.data();
  pc.earlierLen = static_cast<int>(earlier.size());
  invalidatePageIndex(dst);
  *code = core::muCatch(ctx, [&](fz_context* c) { reservePages(c, &pc, pages, count); });
  if (monitor && monitor->beginOperation)
    monitor->beginOperation(monitorData);
  if (monitor && monitor->setDuration)
    monitor->setDuration(count, monitorData);
  int done = 0;
  while (*code == 0 && done < count) {
    if (cancel && cancel(cancelData)) {
      *code = DU_ERR_CANCELLED;
      break;
    }
    const int srcNum = pages[done];
    const int where = at + done;
    *code = core::muCatch(ctx, [&](fz_context* c) { copyPage(c, &pc, srcNum, where); });
    if (*code == 0)
      monitorStep(monitor, monitorData, ++done);
  }
  if (*code == 0 && (flags & DD_INSERT_ALL) && &src != &dst) {
    // The source's bookmarks when the target has none.
    *code = core::muCatch(ctx, [&](fz_context* c) {
      pdf_obj* dstRoot = pdf_dict_get(c, pdf_trailer(c, dst.pdf), PDF_NAME(Root));
      pdf_obj* srcOutlines = pdf_dict_get(
          c, pdf_dict_get(c, pdf_trailer(c, src.pdf), PDF_NAME(Root)), PDF_NAME(Outlines));
      if (pdf_dict_get(c, pdf_dict_get(c, dstRoot, PDF_NAME(Outlines)), PDF_NAME(First)) ||
          !pdf_dict_get(c, srcOutlines, PDF_NAME(First)))
        return;
      pdf_obj* copy = dab::copyValue(c, &pc.st, srcOutlines, 0);
      fz_try(c)
      {
        dab::drainCopies(c, &pc.st);
        int budget = pdf_xref_len(c, pc.st.src);
        retargetOutlines(c, &pc, srcOutlines, 0, &budget);
        pdf_dict_put(c, dstRoot, PDF_NAME(Outlines), copy);
      }
      fz_always(c) pdf_drop_obj(c, copy);
      fz_catch(c) fz_rethrow(c);
    });
  }
  if (monitor && monitor->endOperation)
    monitor->endOperation(monitorData);
  if (log) {
    for (int k = 0; k < done; ++k)
      log->copies[pages[k]] = pc.table.map[pages[k]];
    for (int k = 0; k + 2 < pc.heldLen; k += 3)
      log->held.push_back({pc.held[k], pc.held[k + 1], pc.held[k + 2]});
  }
  fz_free(ctx, pc.table.map);
  fz_free(ctx, pc.annotMap);
  fz_free(ctx, pc.st.work);
  fz_free(ctx, pc.held);
  finishEdit(dst);
  if (log && done > 0)
    attachHeldLinks(dst, *log);
  return done;
}

void checkReadable(_t_DDDocRec& src)
{
  const auto& sec = modelOf(src).security;
  if (sec.encrypted && sec.authLevel == 0)
    DURaise(DU_ERR_PASSWORD);
}

void insertPages(DDDoc dstHandle, int32_t after, DDDoc srcHandle, int32_t first, int32_t count,
                 uint16_t flags, const _t_ProgressMonitor* monitor, void* monitorData,
                 DUCancelProc cancel, void* cancelData)
{
  _t_DDDocRec& dst = checkedDoc(dstHandle);
  _t_DDDocRec& src = checkedDoc(srcHandle);
  DocPairLock locks = lockDocs(dst, src);
  if (count <= 0)
    return;
  const int srcCount = indexedPageCount(src);
  if (first < 0 || first > srcCount - count)
    DURaise(DU_ERR_BAD_PARAMETER);
  const int at = insertionIndex(after, indexedPageCount(dst));
  checkReadable(src);
  const int last = first + count - 1;
  notify::post<NTF_DDDocWillInsertPagesProc>(NTF_DDDocWillInsertPages, dstHandle, after, srcHandle,
                                             first, last);
  DUErrorCode code = 0;
  const int done =
      copyPages(dst, src, at, first, count, flags, monitor, monitorData, cancel, cancelData, &code);
  if (done > 0) {
    pdf_document* pdf = dst.pdf;
    const DUErrorCode labels = core::muCatch(
        core::threadContext(), [&](fz_context* c) { labelsAfterInsert(c, pdf, at, done); });
    if (!code)
      code = labels;
  }
  notify::post<NTF_DDDocDidInsertPagesProc>(NTF_DDDocDidInsertPages, dstHandle, after, srcHandle,
                                            first, last, code);
  if (done > 0)
    postPagesChanged(dst, DD_PAGE_OP_INSERTED, at, at + done - 1, 0);
  if (code)
    DURaise(code);
}

// One single-page move: `page` goes to index `to`, the page following the
// one that was at `after`.
struct MoveStep {
  int after;
  int page;
  int to;
};

// The single-page moves that make a batch's order: those at or before the
// target from the last, each just before the one placed after it; then
// those after it from the first, each after the one placed before it.
std::vector<MoveStep> batchSteps(int32_t after, const int32_t* pages, int32_t count)
{
  std::vector<MoveStep> steps;
  const int t = after < 0 ? -1 : after;
  const int32_t* split = std::upper_bound(pages, pages + count, t);
  int f = t;
  for (const int32_t* p = split; p != pages; f = f <= 0 ? -1 : f - 1) {
    --p;
    if (*p != f)
      steps.push_back({f, *p, f < *p ? f + 1 : f});
  }
  int g = t;
  for (const int32_t* p = split; p != pages + count; ++p, g = g < 0 ? 0 : g + 1)
    if (g + 1 != *p)
      steps.push_back({g, *p, g < *p ? g + 1 : g});
  return steps;
}

// Does one step between its 19 and 20 and answers its error; the page
// index is left for the caller to finish.
DUErrorCode movePostingStep(_t_DDDocRec& rec, const MoveStep& step)
{
  const DDDoc doc = static_cast<DDDoc>(&rec);
  notify::post<NTF_DDDocWillMovePagesProc>(NTF_DDDocWillMovePages, doc, step.after, step.page,
                                           step.page);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  invalidatePageIndex(rec);
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    pdf_obj* obj = pdf_keep_obj(c, pdf_lookup_page_obj(c, pdf, step.page));
    fz_try(c)
    {
      // Its new parent may not hand down what the old one did.
      pdf_flatten_inheritable_page_items(c, obj);
      pdf_delete_page(c, pdf, step.page);
      pdf_insert_page(c, pdf, step.to, obj);
    }
    fz_always(c) pdf_drop_obj(c, obj);
    fz_catch(c) fz_rethrow(c);
  });
  notify::post<NTF_DDDocDidMovePagesProc>(NTF_DDDocDidMovePages, doc, step.after, step.page,
                                          step.page, code);
  return code;
}

} // namespace

extern "C" {

// Owned: release with DDPageRelease. A blank page (empty content and
// resources, rotation 0) after `after`; posts 15, 16 and 24 (0).
DDPage DDDocCreatePage(DDDoc doc, int32_t after, const _t_DUFixedRect* mediaBox)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  if (!mediaBox)
    DURaise(DU_ERR_BAD_PARAMETER);
  DocLock lock = lockDoc(rec);
  const int at = insertionIndex(after, indexedPageCount(rec));
  const float l = DUFixedToFloat(mediaBox->left), t = DUFixedToFloat(mediaBox->top);
  const float r = DUFixedToFloat(mediaBox->right), b = DUFixedToFloat(mediaBox->bottom);
  const fz_rect box{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  notify::post<NTF_DDDocWillInsertPagesProc>(NTF_DDDocWillInsertPages, doc, after, DDDoc(nullptr),
                                             0, 0);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  invalidatePageIndex(rec);
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    pdf_obj* resources = nullptr;
    fz_buffer* contents = nullptr;
    pdf_obj* page = nullptr;
    fz_var(resources);
    fz_var(contents);
    fz_var(page);
    fz_try(c)
    {
      resources = pdf_new_dict(c, pdf, 0);
      contents = fz_new_buffer(c, 0);
      page = pdf_add_page(c, pdf, box, 0, resources, contents);
      pdf_insert_page(c, pdf, at, page);
      labelsAfterInsert(c, pdf, at, 1);
    }
    fz_always(c)
    {
      pdf_drop_obj(c, page);
      fz_drop_buffer(c, contents);
      pdf_drop_obj(c, resources);
    }
    fz_catch(c)
    {
      fz_rethrow(c);
    }
  });
  finishEdit(rec);
  notify::post<NTF_DDDocDidInsertPagesProc>(NTF_DDDocDidInsertPages, doc, after, DDDoc(nullptr), 0,
                                            0, code);
  if (code)
    DURaise(code);
  postPagesChanged(rec, DD_PAGE_OP_INSERTED, at, at, 0);
  return acquirePageRecord(rec, at);
}

// Copies count pages of src (from first) after `after`; src may be dst.
// Posts 15, 16 and 24 (0, first new, last new).
void DDDocInsertPages(DDDoc dst, int32_t after, DDDoc src, int32_t first, int32_t count,
                      uint16_t flags, const _t_ProgressMonitor* monitor, void* monitorData,
                      DUBool (*cancel)(void*), void* cancelData)
{
  insertPages(dst, after, src, first, count, flags, monitor, monitorData, cancel, cancelData);
}

// The same; extraFlags is ignored (engine's choice).
void DDDocInsertPagesExt(DDDoc dst, int32_t after, DDDoc src, int32_t first, int32_t count,
                         uint16_t flags, int32_t /*extraFlags*/, const _t_ProgressMonitor* monitor,
                         void* monitorData, DUBool (*cancel)(void*), void* cancelData)
{
  insertPages(dst, after, src, first, count, flags, monitor, monitorData, cancel, cancelData);
}

// Replaces pages start..start+count-1 of dst (clipped to its end) by copies
// of src's pages; posts 24 (2, start, start + count - 1).
void DDDocReplacePages(DDDoc dst, int32_t start, DDDoc src, int32_t first, int32_t count,
                       uint16_t flags, const _t_ProgressMonitor* monitor, void* monitorData,
                       DUBool (*cancel)(void*), void* cancelData)
{
  _t_DDDocRec& d = checkedDoc(dst);
  _t_DDDocRec& s = checkedDoc(src);
  DocPairLock locks = lockDocs(d, s);
  const int dstCount = indexedPageCount(d);
  if (count <= 0)
    return;
  if (start < 0 || start >= dstCount || first < 0 || first > indexedPageCount(s) - count)
    DURaise(DU_ERR_BAD_PARAMETER);
  count = std::min(count, dstCount - start);
  checkReadable(s);
  // Copies go in front of the old run, which is then taken out.
  std::vector<int> old(modelOf(d).pageObjNums.begin() + start,
                       modelOf(d).pageObjNums.begin() + start + count);
  DUErrorCode code = 0;
  const int done = copyPages(d, s, start, first, count, flags & ~DD_INSERT_ALL, monitor,
                             monitorData, cancel, cancelData, &code);
  if (done > 0) {
    fz_context* ctx = core::threadContext();
    pdf_document* pdf = d.pdf;
    const int from = start + done;
    invalidatePageIndex(d);
    const DUErrorCode del = core::muCatch(
        ctx, [&](fz_context* c) { pdf_delete_page_range(c, pdf, from, from + done); });
    finishEdit(d);
    for (int k = 0; k < done; ++k)
      pageChanged(d, old[k]);
    if (!code)
      code = del;
    postPagesChanged(d, DD_PAGE_OP_REPLACED, start, start + done - 1, 0);
  }
  if (code)
    DURaise(code);
}

// Deletes pages first..last inclusive; every page raises 0x40030024.
// Posts 21, 22 and 24 (1, first, last).
void DDDocDeletePages(DDDoc doc, int32_t first, int32_t last, const _t_ProgressMonitor* monitor,
                      void* monitorData)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  if (first > last)
    return;
  const int count = indexedPageCount(rec);
  if (first < 0 || last >= count)
    DURaise(DU_ERR_BAD_PARAMETER);
  if (first == 0 && last == count - 1)
    DURaise(DU_ERR_CANNOT_DELETE_PAGES);
  std::vector<int> gone(modelOf(rec).pageObjNums.begin() + first,
                        modelOf(rec).pageObjNums.begin() + last + 1);
  notify::post<NTF_DDDocWillDeletePagesProc>(NTF_DDDocWillDeletePages, doc, first, last);
  if (monitor && monitor->beginOperation)
    monitor->beginOperation(monitorData);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = rec.pdf;
  invalidatePageIndex(rec);
  // MuPDF's end is exclusive.
  const DUErrorCode code = core::muCatch(ctx, [&](fz_context* c) {
    pdf_delete_page_range(c, pdf, first, last + 1);
    labelsAfterDelete(c, pdf, first, last, count);
  });
  finishEdit(rec);
  for (int num : gone)
    pageChanged(rec, num);
  if (monitor && monitor->endOperation)
    monitor->endOperation(monitorData);
  notify::post<NTF_DDDocDidDeletePagesProc>(NTF_DDDocDidDeletePages, doc, first, last, code);
  if (code)
    DURaise(code);
  postPagesChanged(rec, DD_PAGE_OP_DELETED, first, last, 0);
}

// Moves `page` to follow the page that was at `after` (-1: to the front).
// Posts 19, 20 and 24 (3, lowest, highest affected).
void DDDocMovePage(DDDoc doc, int32_t after, int32_t page)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  const int count = indexedPageCount(rec);
  if (page < 0 || page >= count || after < DD_BEFORE_FIRST_PAGE || after >= count)
    DURaise(DU_ERR_BAD_PARAMETER);
  if (after == page)
    return;
  const MoveStep step{after, page, after < page ? after + 1 : after};
  const DUErrorCode code = movePostingStep(rec, step);
  finishEdit(rec);
  if (code)
    DURaise(code);
  postPagesChanged(rec, DD_PAGE_OP_MOVED, std::min(page, step.to), std::max(page, step.to), 0);
}

// The listed pages (ascending, numbered before the move) follow, in list
// order, the last unlisted page at or before `after` (-1: the front). Every
// page that changes place is one single-page move posting its own 19 and
// 20, so listeners that follow blocks of pages stay exact; the page index
// is rebuilt and 24 (3, lowest, highest affected) posted once for them all.
// A failing step raises after the moves before it, which stay.
void DDDocMovePages(DDDoc doc, int32_t after, const int32_t* pages, int32_t count)
{
  _t_DDDocRec& rec = checkedDoc(doc);
  DocLock lock = lockDoc(rec);
  if (count <= 0)
    return;
  const int total = indexedPageCount(rec);
  if (!pages || after < DD_BEFORE_FIRST_PAGE || after >= total)
    DURaise(DU_ERR_BAD_PARAMETER);
  for (int32_t k = 0; k < count; ++k)
    if (pages[k] < 0 || pages[k] >= total || (k > 0 && pages[k] <= pages[k - 1]))
      DURaise(DU_ERR_BAD_PARAMETER);
  const std::vector<MoveStep> steps = batchSteps(after, pages, count);
  if (steps.empty())
    return;
  DUErrorCode code = 0;
  int lo = total, hi = -1;
  for (const MoveStep& step : steps) {
    code = movePostingStep(rec, step);
    if (code)
      break;
    lo = std::min({lo, step.page, step.to});
    hi = std::max({hi, step.page, step.to});
  }
  finishEdit(rec);
  if (hi >= 0)
    postPagesChanged(rec, DD_PAGE_OP_MOVED, lo, hi, 0);
  if (code)
    DURaise(code);
}

} // extern "C"
