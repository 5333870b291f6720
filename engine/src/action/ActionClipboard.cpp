// Action clipboard: copies a whole /Next chain (through each type's handler,
// or into a private scratch document) and pastes it into any document.
#include "action/ActionHandlers.h"
#include "action/HandOut.h"
#include "core/MuTry.h"
#include "dab/CopyEngine.h"
#include "dab/Handles.h"
#include "dd/DocModel.h"
#include "du/Atoms.h"

#include <folvane/dd.h>
#include <folvane/errors.h>
#include <mupdf/pdf.h>

#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

using namespace folvane;
using namespace folvane::action;
using folvane::core::muTry;

namespace {

// A /Next chain longer than this is cut (the walk stays bounded).
constexpr size_t kMaxChainItems = 4096;

// An item is stored in one of two ways: a non-null handler means data holds the copy, otherwise
// scratchNum and gotoPage describe it. Items have the same order as Chain::objs.
struct ClipItem {
  const _t_DDActionHandler* handler = nullptr;
  void* data = nullptr; // the handler's copy
  int scratchNum = 0;   // the copy in the scratch document
  // A zero-based page index, or -1 when there is no page to restore.
  int gotoPage = -1;    // the page number of a GoTo's explicit destination
  // Kept separately from the count so that a one-element /Next array is pasted as an array again,
  // not as a single reference.
  bool nextIsArray = false;
  // Positions in ClipData::items, not object numbers, so the same links can be applied to the new
  // objects of every paste.
  std::vector<int> next; // items this one continues with
};

struct ClipData {
  // Created when the first item without a handler is copied; stays null if handlers copied the
  // whole chain.
  pdf_document* scratch = nullptr;
  std::vector<ClipItem> items; // items[0] is the head
};

// Guards the set of live clips, not their contents. A clip must not be destroyed while another
// thread is pasting it.
std::mutex gLiveMutex;
std::unordered_set<const void*>& liveClips()
{
  static std::unordered_set<const void*> set;
  return set;
}

// Also cleans up half-built clips from a failed copy; those were never registered, so the erase
// does nothing for them.
void destroyClip(ClipData* clip)
{
  if (!clip)
    return;
  {
    // The address is withdrawn before anything is freed, so checkedClip no longer accepts it. The
    // lock ends before the handlers run, since one that called back into the clipboard would
    // otherwise lock the same mutex twice.
    std::lock_guard lock(gLiveMutex);
    liveClips().erase(clip);
  }
  for (ClipItem& item : clip->items)
    if (item.handler && item.data && item.handler->DestroyData)
      item.handler->DestroyData(item.handler, item.data);
  if (clip->scratch)
    pdf_drop_document(core::threadContext(), clip->scratch);
  delete clip;
}

struct ClipDeleter {
  void operator()(ClipData* c) const { destroyClip(c); }
};
using ClipPtr = std::unique_ptr<ClipData, ClipDeleter>;

// Looks the pointer up by address without dereferencing it, so null, foreign and already destroyed
// pointers raise an error instead of being read.
ClipData* checkedClip(void* data)
{
  std::lock_guard lock(gLiveMutex);
  if (!data || !liveClips().count(data))
    DURaise(DU_ERR_BAD_PARAMETER);
  return static_cast<ClipData*>(data);
}

// The chain in walking order: kept objects and the structure between them.
// A repeated action (a cycle) is not followed again.
struct Chain {
  fz_context* ctx;
  std::vector<pdf_obj*> objs; // kept
  ~Chain()
  {
    for (pdf_obj* o : objs)
      pdf_drop_obj(ctx, o);
  }
};

// Walks breadth first, with chain.objs as both result and work queue. If A continues with [B, C]
// and B with D, objs becomes A, B, C, D, items[0].next is {1, 2} and items[1].next is {3}.
void walkChain(pdf_obj* head, Chain& chain, ClipData& clip)
{
  fz_context* ctx = chain.ctx;
  std::unordered_set<int> seenNums;
  std::unordered_set<pdf_obj*> seenDirect;
  // Indirect objects are recognised by number, since separate references can name the same object.
  // Direct ones have number 0 and are recognised by address, which stays unique because visited
  // objects are kept.
  auto firstVisit = [&](pdf_obj* o, int num) {
    return num > 0 ? seenNums.insert(num).second : seenDirect.insert(o).second;
  };
  int headNum = 0;
  muTry(ctx, [&](fz_context* c) { headNum = pdf_to_num(c, head); });
  firstVisit(head, headNum);
  chain.objs.push_back(pdf_keep_obj(ctx, head));
  clip.items.emplace_back();
  // The size is read again on each pass because the body appends to objs.
  for (size_t i = 0; i < chain.objs.size(); ++i) {
    pdf_obj* next = nullptr;
    int isArray = 0, n = 0;
    muTry(ctx, [&](fz_context* c) {
      next = pdf_dict_get(c, chain.objs[i], PDF_NAME(Next));
      isArray = pdf_is_array(c, next);
      n = isArray ? pdf_array_len(c, next) : pdf_is_dict(c, next) ? 1 : 0;
    });
    clip.items[i].nextIsArray = isArray != 0;
    for (int k = 0; k < n && chain.objs.size() < kMaxChainItems; ++k) {
      pdf_obj* item = nullptr;
      int num = 0, isDict = 0;
      muTry(ctx, [&](fz_context* c) {
        item = isArray ? pdf_array_get(c, next, k) : next;
        isDict = pdf_is_dict(c, item);
        num = pdf_to_num(c, item);
      });
      // An action reached a second time gets no second link, even without a cycle: if B and C both
      // continue with D, only B, walked first, keeps the link.
      if (!isDict || !firstVisit(item, num))
        continue;
      // The size before the push is the position the new item will take. Items are reached by
      // index throughout, because emplace_back may move the vector's storage.
      clip.items[i].next.push_back(static_cast<int>(chain.objs.size()));
      chain.objs.push_back(pdf_keep_obj(ctx, item));
      clip.items.emplace_back();
    }
  }
}

// Copies an action without its /Next into the scratch document.
int copyToScratch(_t_DDDocRec& src, pdf_document* scratch, CopyTable* table, pdf_obj* action)
{
  fz_context* ctx = core::threadContext();
  dab::CopyState st{src.pdf, scratch, table, false, nullptr, 0, 0};
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* out = nullptr;
    // Keeps the value of out reliable in the cleanup block after MuPDF jumps out of the try block.
    fz_var(out);
    fz_try(c)
    {
      const int n = pdf_dict_len(c, action);
      out = pdf_new_dict(c, scratch, n);
      for (int k = 0; k < n; ++k) {
        pdf_obj* key = pdf_dict_get_key(c, action, k);
        // Links are held in ClipItem::next and rebuilt by relink; copying /Next here would pull
        // the rest of the chain into every item.
        if (pdf_name_eq(c, key, PDF_NAME(Next)))
          continue;
        pdf_dict_put_drop(c, out, key, dab::copyValue(c, &st, pdf_dict_get_val(c, action, k), 1));
      }
      dab::drainCopies(c, &st);
      // The scratch document holds the object from here on, so its number remains usable after the
      // reference is dropped.
      pdf_obj* ref = pdf_add_object(c, scratch, out);
      num = pdf_to_num(c, ref);
      pdf_drop_obj(c, ref);
    }
    fz_always(c)
    {
      pdf_drop_obj(c, out);
      fz_free(c, st.work);
    }
    fz_catch(c) fz_rethrow(c);
  });
  return num;
}

// The page number of a GoTo action's explicit destination in its document
// (pages do not survive the copy; the number does).
int gotoPageOf(_t_DDDocRec& doc, pdf_obj* action)
{
  fz_context* ctx = core::threadContext();
  // An object number, not a page index. It stays 0 for other action types, named destinations and
  // destinations that give the page as an integer, and the function then answers -1.
  int pageNum = 0;
  muTry(ctx, [&](fz_context* c) {
    if (!pdf_name_eq(c, pdf_dict_get(c, action, PDF_NAME(S)), PDF_NAME(GoTo)))
      return;
    pdf_obj* d = pdf_dict_get(c, action, PDF_NAME(D));
    pdf_obj* page = pdf_is_array(c, d) ? pdf_array_get(c, d, 0) : nullptr;
    if (pdf_is_indirect(c, page) && pdf_is_dict(c, page))
      pageNum = pdf_to_num(c, page);
  });
  if (pageNum <= 0)
    return -1;
  dd::ensurePageIndex(doc);
  const auto& numbers = dd::modelOf(doc).pageNumbers;
  const auto it = numbers.find(pageNum);
  return it == numbers.end() ? -1 : it->second;
}

DUAtom subtypeOf(pdf_obj* action)
{
  fz_context* ctx = core::threadContext();
  const char* name = nullptr;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* s = pdf_dict_get(c, action, PDF_NAME(S));
    if (pdf_is_name(c, s))
      name = pdf_to_name(c, s);
  });
  return name ? du::internAtom(name) : DU_ATOM_NULL;
}

// Pastes one scratch copy into doc as a new object; answers its number.
int pasteFromScratch(_t_DDDocRec& doc, pdf_document* scratch, CopyTable* table, int scratchNum)
{
  // The reverse of copyToScratch: the scratch document is now the source and doc the target.
  fz_context* ctx = core::threadContext();
  dab::CopyState st{scratch, doc.pdf, table, false, nullptr, 0, 0};
  int num = 0;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* src = nullptr;
    pdf_obj* ref = nullptr;
    fz_var(src);
    fz_var(ref);
    fz_try(c)
    {
      src = pdf_new_indirect(c, scratch, scratchNum, 0);
      ref = dab::mapReference(c, &st, src);
      dab::drainCopies(c, &st);
      num = pdf_to_num(c, ref);
    }
    fz_always(c)
    {
      pdf_drop_obj(c, ref);
      pdf_drop_obj(c, src);
      fz_free(c, st.work);
    }
    fz_catch(c) fz_rethrow(c);
  });
  return num;
}

// Puts the target's page (or the bare number when it has no such page)
// back into a pasted GoTo's destination.
void restoreGotoPage(_t_DDDocRec& doc, int actionNum, int page)
{
  dd::ensurePageIndex(doc);
  const auto& pages = dd::modelOf(doc).pageObjNums;
  // With five pages, page 2 yields the third page's object number, while page 7 yields 0 and is
  // written below as the plain integer 7.
  const int pageObj = page < static_cast<int>(pages.size()) ? pages[page] : 0;
  pdf_obj* action = dab::refFor(doc, actionNum);
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  muTry(ctx, [&](fz_context* c) {
    pdf_obj* d = pdf_dict_get(c, action, PDF_NAME(D));
    if (!pdf_is_array(c, d) || pdf_array_len(c, d) < 1)
      return;
    // Only the first element is replaced, so the fit type and coordinates after it are preserved.
    pdf_array_put_drop(c, d, 0,
                       pageObj > 0 ? pdf_new_indirect(c, pdf, pageObj, 0) : pdf_new_int(c, page));
  });
}

// Needs the numbers of all pasted items, because links may point to later ones. With nums {40, 41,
// 42} and next {1, 2}, the head gets a /Next array referring to objects 41 and 42.
void relink(_t_DDDocRec& doc, const ClipData& clip, const std::vector<int>& nums)
{
  fz_context* ctx = core::threadContext();
  pdf_document* pdf = doc.pdf;
  for (size_t i = 0; i < clip.items.size(); ++i) {
    const ClipItem& item = clip.items[i];
    pdf_obj* action = dab::refFor(doc, nums[i]);
    const int* next = item.next.data();
    const int n = static_cast<int>(item.next.size());
    const bool asArray = item.nextIsArray;
    const int* targets = nums.data();
    muTry(ctx, [&](fz_context* c) {
      if (n == 0) {
        // Also removes a /Next that a handler's Paste may have left, so the clip alone decides the
        // structure.
        pdf_dict_del(c, action, PDF_NAME(Next));
      } else if (!asArray) {
        pdf_dict_put_drop(c, action, PDF_NAME(Next), pdf_new_indirect(c, pdf, targets[next[0]], 0));
      } else {
        pdf_obj* array = pdf_dict_put_array(c, action, PDF_NAME(Next), n);
        for (int k = 0; k < n; ++k)
          pdf_array_push_drop(c, array, pdf_new_indirect(c, pdf, targets[next[k]], 0));
      }
    });
  }
}

} // namespace

extern "C" {

// Owned: release with DDActionDestroyClipboardData. A refusing handler
// raises 0x40030028.
void* DDActionCopy(DDAction a)
{
  dab::ObjAccess acc(castHandle<DabObj>(a));
  if (!acc.doc || dd::modelOf(*acc.doc).deadActions.count(handleKey(castHandle<DabObj>(a))))
    DURaise(DU_ERR_BAD_PARAMETER);
  int isDict = 0;
  muTry(acc.ctx, [&](fz_context* c) { isDict = pdf_is_dict(c, acc.obj); });
  if (!isDict)
    DURaise(DU_ERR_EXPECTED_DICT);
  _t_DDDocRec& doc = *acc.doc;
  // Owns the clip until the final release, so a failure on the way also frees the handler data
  // gathered so far.
  ClipPtr clip;
  try {
    clip.reset(new ClipData);
  } catch (const std::bad_alloc&) {
    DURaise(DU_ERR_NO_MEMORY);
  }
  Chain chain{acc.ctx, {}};
  walkChain(acc.obj, chain, *clip);
  CopyTable table{};
  struct TableGuard {
    fz_context* ctx;
    CopyTable& t;
    ~TableGuard() { fz_free(ctx, t.map); }
  } guard{acc.ctx, table};
  for (size_t i = 0; i < chain.objs.size(); ++i) {
    ClipItem& item = clip->items[i];
    pdf_obj* obj = chain.objs[i];
    if (const _t_DDActionHandler* h = handlerFor(subtypeOf(obj))) {
      const DDAction handle = i == 0 ? a : castHandle<DDAction>(dab::handleOf(doc, obj));
      // A missing CanCopy counts as consent, but a missing Copy is a refusal. One refusing handler
      // fails the copy of the whole chain.
      if ((h->CanCopy && !h->CanCopy(h, handle)) || !h->Copy)
        DURaise(DU_ERR_NOT_PERMITTED);
      item.data = h->Copy(h, handle);
      // Set only after Copy has returned, so destroyClip never passes DestroyData a copy that was
      // not completed.
      item.handler = h;
      continue;
    }
    if (!clip->scratch) {
      pdf_document* scratch = nullptr;
      muTry(acc.ctx, [&](fz_context* c) { scratch = pdf_create_document(c); });
      clip->scratch = scratch;
    }
    item.scratchNum = copyToScratch(doc, clip->scratch, &table, obj);
    // Read from the original action, because its page reference can only be matched against the
    // source document's page index.
    item.gotoPage = gotoPageOf(doc, obj);
  }
  {
    std::lock_guard lock(gLiveMutex);
    try {
      // Registered last, so checkedClip accepts only complete clips.
      liveClips().insert(clip.get());
    } catch (const std::bad_alloc&) {
      DURaise(DU_ERR_NO_MEMORY);
    }
  }
  return clip.release();
}

// A new chain in doc each time; the data stays valid.
DDAction DDActionPaste(DDDoc doc, void* data)
{
  _t_DDDocRec& rec = dd::checkedDoc(doc);
  ClipData* clip = checkedClip(data);
  dd::DocLock lock = dd::lockDoc(rec);
  fz_context* ctx = core::threadContext();
  // Shared by all items of this paste but not kept for the next one, so object numbers from an
  // earlier paste are not reused.
  CopyTable table{};
  struct TableGuard {
    fz_context* ctx;
    CopyTable& t;
    ~TableGuard() { fz_free(ctx, t.map); }
  } guard{ctx, table};
  std::vector<int> nums(clip->items.size());
  for (size_t i = 0; i < clip->items.size(); ++i) {
    const ClipItem& item = clip->items[i];
    if (const _t_DDActionHandler* h = item.handler) {
      if ((h->CanPaste && !h->CanPaste(h, doc, item.data)) || !h->Paste)
        DURaise(DU_ERR_NOT_PERMITTED);
      const DabObj pasted = castHandle<DabObj>(h->Paste(h, doc, item.data));
      // The handler must return an action in the target document, since relink treats the number
      // as belonging to it.
      if (dab::docOfHandle(pasted) != &rec)
        DURaise(DU_ERR_BAD_PARAMETER);
      nums[i] = indirectNumFor(rec, pasted);
      continue;
    }
    nums[i] = pasteFromScratch(rec, clip->scratch, &table, item.scratchNum);
    // Page 0 is a valid target, hence the comparison with zero rather than a test for non-zero.
    if (item.gotoPage >= 0)
      restoreGotoPage(rec, nums[i], item.gotoPage);
  }
  relink(rec, *clip, nums);
  dd::markModified(rec);
  // walkChain always stores the head first, so nums has at least one element and nums[0] is the
  // head.
  return castHandle<DDAction>(dab::indirectHandle(rec, nums[0]));
}

// Null is ignored here, while DDActionPaste raises on it. A second call with the same pointer
// raises, because the first removed it from the live set.
void DDActionDestroyClipboardData(void* data)
{
  if (!data)
    return;
  destroyClip(checkedClip(data));
}

} // extern "C"
