// Word finder and word queries (DDWordFinder*, DDWord*, DDStyle*).
#include "text/WordFinder.h"

#include "core/Context.h"
#include "dd/DocModel.h"
#include "dd/DocRecord.h"
#include "du/FixedMath.h"
#include "text/WordListCache.h"

#include <folvane/dd.h>
#include <folvane/diagnostics.h>
#include <folvane/errors.h>

#include <algorithm>
#include <atomic>

using folvane::text::Unit;

namespace {

// Catches null only. Words live inside their list, so a handle is good only as long as that list
// is held.
const _t_DDWordRec& checkedWord(DDWord w)
{
  if (!w || !w->list)
    DURaise(DU_ERR_BAD_PARAMETER);
  return *w;
}

const Unit* unitsOf(const _t_DDWordRec& w)
{
  return w.list->units.data() + w.firstUnit;
}

void toFixedQuad(const folvane::text::Quad& q, _t_DUFixedQuad* out)
{
  using folvane::du::toFixed;
  out->tl = {toFixed(q.tlx), toFixed(q.tly)};
  out->tr = {toFixed(q.trx), toFixed(q.try_)};
  out->bl = {toFixed(q.blx), toFixed(q.bly)};
  out->br = {toFixed(q.brx), toFixed(q.bry)};
}

// Soft hyphens are left out of the "exclude" text, except one that ends the word.
bool keptWithoutSoftHyphens(const _t_DDWordRec& w, int i)
{
  return unitsOf(w)[i].code != 0xAD || i == w.length - 1;
}

using ListPtr = std::shared_ptr<const folvane::text::WordList>;

// Finders alive and list counts they hold, process-wide, so callers can
// check that every path gives back what it took.
std::atomic<int32_t> gLiveFinders{0};
// Counts acquisitions, not distinct lists: the same page acquired twice adds 2.
std::atomic<int32_t> gHeldLists{0};

// The page's list without holding the document lock while it is built:
// from the document's cache, or read from the finder's copy. Null when the
// document has changes in memory or no copy can be made.
ListPtr listFromCopy(DDWordFinder wf, _t_DDDocRec& doc, int32_t page, bool visibleOnly)
{
  using folvane::text::ReadingCopy;
  // Filled under the lock but opened after it, so parsing the file does not hold up others who
  // need the document.
  std::unique_ptr<ReadingCopy::Pending> pending;
  bool reopen = false;
  {
    auto lock = folvane::dd::lockDoc(doc);
    if (!ReadingCopy::fileHoldsDocument(doc))
      return nullptr;
    // One copy serves page after page until the document changes.
    reopen = !wf->copy || !wf->copy->current(doc);
    if (reopen)
      pending = ReadingCopy::prepare(doc);
  }
  if (reopen) {
    wf->copy = ReadingCopy::open(std::move(pending));
    // Once set this stays set, and acquireList then goes straight to the document for the rest of
    // the finder's life. Changes in memory return earlier and do not set it, so a later call may
    // try the copy again.
    wf->copyFailed = !wf->copy;
    if (!wf->copy)
      return nullptr;
  }
  // The copy finds the page by number at once, where the document may walk
  // its page tree. A page the copy cannot read, or numbers the document
  // counts otherwise (a mended tree), are left to the document itself.
  try {
    ReadingCopy::Page copyPage = wf->copy->loadPage(page);
    {
      // The record is checked again: the document may have closed meanwhile.
      _t_DDDocRec& live = folvane::dd::checkedDoc(wf->doc);
      // A short second lock, only to compare and look in the cache. If the model lists another
      // object for this page number, the copy's page would be the wrong one and the result is
      // null.
      auto lock = folvane::dd::lockDoc(live);
      const auto& m = folvane::dd::modelOf(live);
      if (!wf->copy->current(live) ||
          (m.pageIndexValid && (static_cast<size_t>(page) >= m.pageObjNums.size() ||
                                m.pageObjNums[static_cast<size_t>(page)] != copyPage.objNum())))
        return nullptr;
      // A cached list spares the reading of the page altogether.
      if (ListPtr cached = folvane::text::cachedWordList(live, copyPage.objNum(), visibleOnly))
        return cached;
    }
    // The long part of the work, done with no document lock held; hence the second look at the
    // document below.
    ListPtr list = copyPage.wordList(wf->doc, visibleOnly, wf->positions);
    // A change while the page was read: the list may be of the old document.
    _t_DDDocRec& live = folvane::dd::checkedDoc(wf->doc);
    auto lock = folvane::dd::lockDoc(live);
    return wf->copy->current(live) ? list : nullptr;
  } catch (const folvane::EngineError&) {
    // An error here is not final: acquireList checks the document again, then asks it for the
    // page, and any error that remains is raised from there.
    return nullptr;
  }
}

// Raises before any bookkeeping if the list cannot be had, so a failed call needs no release. Each
// successful call needs one DDWordFinderReleaseWordList for the same page.
int32_t acquireList(DDWordFinder wf, int32_t page, DDWord** wordsOut, int32_t* countOut,
                    bool visibleOnly)
{
  if (!wf)
    DURaise(DU_ERR_BAD_PARAMETER);
  _t_DDDocRec& doc = folvane::dd::checkedDoc(wf->doc);
  ListPtr list;
  // The main thread skips the copy and reads through the document directly.
  if (!wf->copyFailed && !folvane::core::onMainThread()) {
    list = listFromCopy(wf, doc, page, visibleOnly);
    // The document may have closed while the copy was read.
    folvane::dd::checkedDoc(wf->doc);
  }
  auto lock = folvane::dd::lockDoc(doc);
  if (!list)
    list = folvane::text::pageWordListAt(doc, page, visibleOnly);
  auto& held = wf->pages[page];
  // Every acquired list is kept until the page's count is back to zero, even when a later call got
  // a different list, because callers may still hold words of the earlier one.
  held.lists.push_back(list);
  ++held.count;
  gHeldLists.fetch_add(1, std::memory_order_relaxed);
  // A bare pointer, kept valid by the entry in held. DDWordFinderReleaseWordList clears it before
  // dropping that entry.
  wf->current = list.get();
  wf->currentPage = page;
  const auto count = static_cast<int32_t>(list->words.size());
  // The array belongs to the list: callers may neither write to it nor free it. The cast only fits
  // the C signature.
  if (wordsOut)
    *wordsOut = const_cast<DDWord*>(list->handles.data());
  if (countOut)
    *countOut = count;
  return count;
}

} // namespace

extern "C" {

DDWordFinder DDDocCreateWordFinderUCS(DDDoc doc, int32_t, int32_t flags, const void*)
{
  folvane::dd::checkedDoc(doc);
  auto* wf = new _t_DDWordFinderRec;
  wf->doc = doc;
  // Reaches only the lists read from the finder's copy; pageWordListAt is not told of it.
  wf->positions = !(flags & DD_WORD_FINDER_TEXT_ONLY);
  gLiveFinders.fetch_add(1, std::memory_order_relaxed);
  return wf;
}

void DDWordFinderDestroy(DDWordFinder wf)
{
  if (!wf)
    return;
  // Pages never released are settled here, so the process-wide count comes out right. The finder's
  // shares of the lists go with it, and words obtained through it must not be used afterwards.
  int32_t held = 0;
  for (const auto& [page, h] : wf->pages)
    held += h.count;
  gHeldLists.fetch_sub(held, std::memory_order_relaxed);
  gLiveFinders.fetch_sub(1, std::memory_order_relaxed);
  delete wf;
}

int32_t DDWordFinderGetLiveCount(int32_t* heldListsOut)
{
  if (heldListsOut)
    *heldListsOut = gHeldLists.load(std::memory_order_relaxed);
  return gLiveFinders.load(std::memory_order_relaxed);
}

int32_t DDWordFinderAcquireVisibleWordList(DDWordFinder wf, int32_t page, void*, DDWord** wordsOut,
                                           void*, void*, int32_t* countOut)
{
  return acquireList(wf, page, wordsOut, countOut, true);
}

int32_t DDWordFinderAcquireWordList(DDWordFinder wf, int32_t page, void*, DDWord** wordsOut, void*,
                                    void*, int32_t* countOut)
{
  return acquireList(wf, page, wordsOut, countOut, false);
}

void DDWordFinderReleaseWordList(DDWordFinder wf, int32_t page)
{
  if (!wf)
    DURaise(DU_ERR_BAD_PARAMETER);
  auto it = wf->pages.find(page);
  // Releasing a page that is not held does nothing and leaves the counts alone.
  if (it == wf->pages.end())
    return;
  gHeldLists.fetch_sub(1, std::memory_order_relaxed);
  // After two acquisitions the first release only lowers the count to 1; the lists go with the
  // second.
  if (--it->second.count > 0)
    return;
  // Must come before the erase, which may free the list that current points to. A page acquired
  // earlier does not become current again, so DDWordFinderGetNthWord gives null until the next
  // acquisition.
  if (wf->currentPage == page) {
    wf->current = nullptr;
    wf->currentPage = -1;
  }
  wf->pages.erase(it);
}

DDWord DDWordFinderGetNthWord(DDWordFinder wf, int32_t index)
{
  if (!wf)
    DURaise(DU_ERR_BAD_PARAMETER);
  // Looks in the list acquired last, whatever its page. An index out of range gives null instead
  // of raising, so callers can count up until it ends.
  if (!wf->current || index < 0 || static_cast<size_t>(index) >= wf->current->words.size())
    return nullptr;
  return wf->current->handles[static_cast<size_t>(index)];
}

uint8_t DDWordGetLength(DDWord w)
{
  // Counts UTF-16 units: a character outside the basic plane counts as 2.
  return checkedWord(w).length;
}

uint8_t DDWordGetLengthExcludeSoftHyphen(DDWord w)
{
  const auto& word = checkedWord(w);
  // Bytes, unlike DDWordGetLength: five units with a soft hyphen in the middle give 8. The result
  // fits its byte type while DD_WORD_MAX_UNITS is at most 127.
  int bytes = 0;
  for (int i = 0; i < word.length; ++i)
    bytes += keptWithoutSoftHyphens(word, i) ? 2 : 0;
  return static_cast<uint8_t>(bytes);
}

void DDWordGetString(DDWord w, char* buffer, int32_t size)
{
  const auto& word = checkedWord(w);
  if (size > 0 && !buffer)
    DURaise(DU_ERR_BAD_PARAMETER);
  int32_t at = 0;
  // Writes big-endian UTF-16 without a terminator, so a whole word needs twice its length in
  // bytes. A short buffer is filled to its last byte, even mid-unit: "AB" into 3 bytes gives 00 41
  // 00.
  for (int i = 0; i < word.length && at < size; ++i) {
    const char16_t u = unitsOf(word)[i].code;
    buffer[at++] = static_cast<char>(u >> 8);
    if (at < size)
      buffer[at++] = static_cast<char>(u & 0xFF);
  }
}

void DDWordGetStringExcludeSoftHyphen(DDWord w, char* buffer, int32_t size)
{
  const auto& word = checkedWord(w);
  if (size > 0 && !buffer)
    DURaise(DU_ERR_BAD_PARAMETER);
  int32_t at = 0;
  // Same byte layout as DDWordGetString; DDWordGetLengthExcludeSoftHyphen tells the size needed.
  for (int i = 0; i < word.length && at < size; ++i) {
    if (!keptWithoutSoftHyphens(word, i))
      continue;
    const char16_t u = unitsOf(word)[i].code;
    buffer[at++] = static_cast<char>(u >> 8);
    if (at < size)
      buffer[at++] = static_cast<char>(u & 0xFF);
  }
}

void DDWordGetCharacterTypes(DDWord w, uint8_t* buffer, int32_t size)
{
  const auto& word = checkedWord(w);
  if (size > 0 && !buffer)
    DURaise(DU_ERR_BAD_PARAMETER);
  int32_t at = 0;
  for (int i = 0; i < word.length && at < size; ++i) {
    // The type is followed by a zero byte, so offsets here match those in the text from
    // DDWordGetString.
    buffer[at++] = unitsOf(word)[i].type;
    if (at < size)
      buffer[at++] = 0;
  }
}

uint16_t DDWordGetAttr(DDWord w)
{
  return checkedWord(w).attr;
}

int16_t DDWordGetWritingMode(DDWord w)
{
  return checkedWord(w).writingMode;
}

int16_t DDWordGetNumQuads(DDWord w)
{
  return static_cast<int16_t>(checkedWord(w).numQuads);
}

DUBool DDWordGetNthQuad(DDWord w, int16_t n, _t_DUFixedQuad* q)
{
  const auto& word = checkedWord(w);
  if (!q)
    DURaise(DU_ERR_BAD_PARAMETER);
  // Also the way out for words built without positions, whose numQuads is 0. On a zero return q is
  // left untouched.
  if (n < 0 || n >= word.numQuads)
    return 0;
  toFixedQuad(word.list->quads[word.firstQuad + static_cast<uint32_t>(n)], q);
  return 1;
}

DUBool DDWordGetCharQuad(DDWord w, int32_t charIndex, _t_DUFixedQuad* q)
{
  const auto& word = checkedWord(w);
  if (!q)
    DURaise(DU_ERR_BAD_PARAMETER);
  // Without positions the units still exist but their quads are empty, so the flag has to be
  // tested or a zero quad would pass for a real place.
  if (charIndex < 0 || charIndex >= word.length || !word.list->positions)
    return 0;
  toFixedQuad(unitsOf(word)[charIndex].quad, q);
  return 1;
}

DDStyle DDWordGetNthCharStyle(DDWordFinder wf, DDWord w, int32_t index)
{
  const auto& word = checkedWord(w);
  if (!wf || index < 0 || index >= word.length)
    DURaise(DU_ERR_BAD_PARAMETER);
  // Points into the word's list, so the style lives no longer than the list does. The finder
  // itself is only tested for null.
  return const_cast<DDStyle>(&word.list->styles[unitsOf(word)[index].style]);
}

DUFixed DDStyleGetFontSize(DDStyle s)
{
  if (!s)
    DURaise(DU_ERR_BAD_PARAMETER);
  return folvane::du::toFixed(s->size);
}

DUFixed DDStyleGetFontWidth(DDStyle s)
{
  if (!s)
    DURaise(DU_ERR_BAD_PARAMETER);
  // The width reported is the style's spaceWidth, not a measure taken from the word's own
  // characters.
  return folvane::du::toFixed(s->spaceWidth);
}

} // extern "C"
