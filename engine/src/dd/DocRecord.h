// The engine document and page records shared by the engine's families
// (object layer, documents and pages, rendering, text).
//
// Every function here expects the caller to hold the document's mutex
// (DocLock) unless it says otherwise.
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

struct fz_context;
struct pdf_document;
struct pdf_obj;
struct pdf_page;

namespace folvane::dd {

// A per-document cache owned by another family (display lists, word lists).
// The document model tells it what changed; it drops what depends on that.
class DocCache {
public:
  virtual ~DocCache() = default;
  // The page with this object number changed (content, annotations, boxes,
  // rotation) or was removed.
  virtual void pageChanged(int pageObjNum) = 0;
  // Anything may have changed (re-bind after a save, optional content, a
  // write whose page is unknown).
  virtual void documentChanged() = 0;
};

// Tags of the caches a document can hold.
enum class CacheTag {
  DisplayLists,
  WordLists,
  OptionalContent,
  ContentElements,
  Thumbnails,
  OutlineCounts,
  NameTreeLeaves,
  Other
};

using DocLock = std::unique_lock<std::recursive_mutex>;

} // namespace folvane::dd

struct _t_DDPageRec {
  static constexpr uint32_t kMagic = 0x50414731; // "PAG1"
  uint32_t magic = kMagic;
  DDDoc doc = nullptr;
  int refCount = 0;
  int objNum = 0;             // the page dictionary's object number (stable)
  pdf_page* loaded = nullptr; // loaded lazily for drawing and text; dropped on change
  // The number the page had when acquired, valid while the document's page
  // index epoch is numberEpoch (saves building the whole index).
  int number = -1;
  uint32_t numberEpoch = 0;
  bool deleted = false;       // the page left the document; calls raise 0x400403E8
  bool annotsLeftOut = false; // loaded without its annotations (too many)
};

struct _t_DDDocRec {
  static constexpr uint32_t kMagic = 0x444F4331; // "DOC1"
  uint32_t magic = kMagic;
  std::recursive_mutex mutex;
  pdf_document* pdf = nullptr;
  uint32_t flags = 0;
  uint32_t perms = 0xFFFFFFFFu;
  int openCount = 1;
  uint16_t slot = 0;       // index in the live-document table, carried by object handles
  uint16_t epoch = 1;      // arena epoch; moves on every re-bind
  uint16_t idEpoch = 1;    // epoch carried by indirect handles; fixed for the document's life
  uint64_t generation = 0; // moves on writes that no single page owns
  // Moves on every write to the document in memory (DDDocGetEditCount)
  // and on re-binds;
  // editsAtRead is its value when the file last held the same document.
  uint64_t edits = 0;
  uint64_t editsAtRead = 0;
  std::unordered_map<int, _t_DDPageRec*> pages; // by page object number
  std::map<folvane::dd::CacheTag, std::unique_ptr<folvane::dd::DocCache>> caches;
  // Further state of the document model (file, passwords, arena, security...)
  // lives behind this pointer, owned by the document model.
  struct Model;
  std::unique_ptr<Model> model;
  ~_t_DDDocRec();
};

namespace folvane::dd {

// The record of a live document, or a raise of 0x40000002 for null, stale
// or closed pointers. Does not lock.
_t_DDDocRec& checkedDoc(DDDoc doc);
// The record of a live page of a live document; 0x40000002 for a bad
// pointer, 0x400403E8 for a page that left its document.
_t_DDPageRec& checkedPage(DDPage page);
// Locks the document of a checked record for the rest of the call.
inline DocLock lockDoc(_t_DDDocRec& doc)
{
  return DocLock(doc.mutex);
}

// Two documents locked in one fixed order (by record address), so that two
// threads working on the same pair in opposite directions cannot deadlock.
// The same document twice is locked twice (the lock is recursive).
struct DocPairLock {
  DocLock first;
  DocLock second;
};
inline DocPairLock lockDocs(_t_DDDocRec& a, _t_DDDocRec& b)
{
  const bool aFirst = !std::less<_t_DDDocRec*>()(&b, &a);
  DocLock first = lockDoc(aFirst ? a : b);
  DocLock second = lockDoc(aFirst ? b : a);
  return {std::move(first), std::move(second)};
}

// The MuPDF page of a page record, loaded on first use; borrowed until the
// page changes or the document is re-bound.
pdf_page* loadedPage(_t_DDPageRec& page);
// pdf_load_page, first mending field parent loops; a page with more than
// DD_PAGE_ANNOTS_MAX annotations is loaded without them (annotsLeftOut).
pdf_page* loadPdfPage(fz_context* ctx, pdf_document* pdf, int number, bool& annotsLeftOut);
// The page's current number.
int pageNumber(_t_DDPageRec& page);
// The page dictionary (borrowed).
pdf_obj* pageObject(_t_DDPageRec& page);

// Invalidation: drop the page's loaded MuPDF page and every cache entry of it.
void pageChanged(_t_DDDocRec& doc, int pageObjNum);
// Drop every loaded page and every cache entry of the document.
void documentChanged(_t_DDDocRec& doc);

// The cache of a tag, made with make() on first use.
template <class T> T& cacheOf(_t_DDDocRec& doc, CacheTag tag)
{
  auto& slot = doc.caches[tag];
  if (!slot)
    slot = std::make_unique<T>(doc);
  return static_cast<T&>(*slot);
}

} // namespace folvane::dd
