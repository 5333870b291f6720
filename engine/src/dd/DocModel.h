// The document model's own state behind _t_DDDocRec::model: file binding,
// authentication, the handle arena, the page index and the copy tables.
#pragma once

#include "core/Secret.h"
#include "dd/DocRecord.h"
#include "dd/FileStamp.h"
#include "dd/HeldAnnots.h"

#include <folvane/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A copy table: target object numbers by source object number.
struct CopyTable {
  int* map = nullptr; // fz_malloc'd; 0 = not copied yet
  int len = 0;
};

// A GoTo action synthesised for a /Dest, held in the arena until a write
// attaches it to its owner.
struct ShadowAction {
  pdf_obj* action = nullptr; // the arena's dictionary
  pdf_obj* dest = nullptr;   // the owner's /Dest (or /OpenAction) value it was made from
  int ownerNum = 0;          // the link, outline item or catalog
  bool openAction = false;   // stands for the catalog's /OpenAction
};

// Pages copied into a document from one other document by page insertions,
// so that links between pages copied by separate calls (the runs of a page
// list) still find their targets. Object numbers of the target.
struct PageCopyLog {
  std::unordered_map<int, int> copies; // source page object -> its copy
  // A link copied onto `page` but kept off it until source page `target`
  // is copied too (its destination holds a null page until then).
  struct Held {
    int page;
    int link;
    int target;
  };
  std::vector<Held> held;
  // The epochs of both documents when written: a re-bind renumbers.
  uint16_t srcEpoch = 0;
  uint16_t dstEpoch = 0;
};

// Security state of an opening (engine's own copy of the handler data).
struct SecurityState {
  bool encrypted = false;
  int authLevel = 0; // pdf_authenticate_password bits: 1 none needed, 2 user, 4 owner
  std::unique_ptr<_t_StdSecurityDataV7> current;
  std::unique_ptr<_t_StdSecurityDataV7> pending; // change applied by the next full save
  bool pendingRemoval = false;                   // the next full save writes no encryption
};

struct _t_DDDocRec::Model {
  // File binding; path empty for a document without a file.
  std::string path;
  DUFile file = nullptr;
  FILE* fp = nullptr; // read by the pdf_document; closed after it
  bool inFileMap = false;
  dev_t dev = 0;
  ino_t ino = 0;
  // What fp was read from, for the checks before a save.
  folvane::dd::FileStamp stamp;
  bool repairedAtOpen = false;
  // Annotation arrays too long to read, left in fp.
  folvane::dd::HeldAnnotsTable heldAnnots;

  // Kept for re-binding; wiped at close.
  folvane::core::Secret password;
  SecurityState security;

  // Direct objects handed out, kept until close or re-bind.
  std::vector<pdf_obj*> arena;
  std::unordered_map<pdf_obj*, uint32_t> arenaIndex;
  // Reference objects by object number (borrowed by callers, kept here).
  std::unordered_map<int, pdf_obj*> refs;

  // Page index: page object numbers in order, and the reverse map. Built
  // only when a caller needs every page; opening reads the count alone.
  bool pageIndexValid = false;
  std::vector<int> pageObjNums;
  std::unordered_map<int, int> pageNumbers;
  // The root's /Count while the index is not built; -1 unknown.
  int treeCount = -1;
  // Moves whenever the index goes stale; numbers remembered by page
  // records are trusted only within one epoch.
  uint32_t pageIndexEpoch = 1;
  // Page dictionaries read one by one or by a walk, and pages loaded.
  int64_t pageLoads = 0;

  // Copy tables by source document (this document is the target).
  std::map<_t_DDDocRec*, CopyTable> copyTables;
  // Pages copied here by page insertions, by source document.
  std::map<_t_DDDocRec*, PageCopyLog> pageCopies;
  // Integer objects used as enumeration keys of arrays, by index.
  std::vector<DabObj> indexKeys;

  // Page records whose page left the document, still held by callers.
  std::vector<_t_DDPageRec*> orphanPages;

  // Annotations, actions and bookmarks: handles of annotations taken off
  // their page, of destroyed actions, and shadow actions not yet attached.
  std::unordered_set<uint64_t> removedAnnots;
  std::unordered_set<uint64_t> deadActions;
  std::vector<ShadowAction> shadows;

  int twLockCount = 0;
  bool closing = false;
};

namespace folvane::dd {

// The model of a checked record (always present).
inline _t_DDDocRec::Model& modelOf(_t_DDDocRec& doc)
{
  return *doc.model;
}

// Rebuilds the page index when it is stale; raises 0x40010005 on a broken
// page tree (a cycle). Kids that are no dictionary become blank pages and
// node counts are set to the leaves found (see walkTree).
void ensurePageIndex(_t_DDDocRec& doc);
// Before a save: pages that cannot be read become blank pages, the tree's
// counts its leaves (the walk of ensurePageIndex), and a node or page met a
// second time (a loop, a shared node) is dropped where it is met again, so
// the file written has the pages listed, each once. A tree that cannot be
// walked is saved as it is.
void mendPageTree(_t_DDDocRec& doc);
// Marks the page index stale and drops every loaded page (before and after
// page-tree edits: MuPDF caches loaded pages by number).
void invalidatePageIndex(_t_DDDocRec& doc);
// Marks the page index stale without touching loaded pages (re-binding).
void forgetPageIndex(_t_DDDocRec& doc);
// The page count: the index's when built, else the page tree root's /Count
// (nothing per page). Raises 0x40010005 on a broken tree.
int pageCount(_t_DDDocRec& doc);
// The object number of page `number` (0 when it is not an indirect
// object); raises 0x40000002 outside the count. Reads only the tree nodes
// on the way to that page while the index is not built.
int pageObjNumAt(_t_DDDocRec& doc, int number);

// Layout geometry of one page, with inherited attributes applied.
struct PageGeometry {
  float media[4]; // x0 y0 x1 y1, US Letter when missing or empty
  float crop[4];  // crop box clipped to the media box, else the media box
  int rotate = 0; // normalised to 0, 90, 180, 270
  float userUnit = 1;
};
// One walk of the page tree that reads every page's geometry from the
// dictionaries (no content, no resources) and builds the index on the way.
// visit(number, geometry) is called in page order.
void walkPageGeometry(_t_DDDocRec& doc, const std::function<void(int, const PageGeometry&)>& visit);
// Marks page records whose page left the tree as deleted.
void markDeletedPages(_t_DDDocRec& doc);
// Drops every loaded pdf_page of the document without telling the caches.
void dropLoadedPages(_t_DDDocRec& doc);

// Frees a document at once: pages, caches, arena, MuPDF document, file
// record, passwords (wiped). Unregisters it first; posts 77 just before the
// record is freed when asked.
void destroyDocument(_t_DDDocRec* doc, bool postDidClose = false);
// Drops the copy tables into the document and those taken from it.
void dropCopyTables(_t_DDDocRec& doc);

// Sets the modified flag (every engine change).
inline void markModified(_t_DDDocRec& doc, uint32_t more = 0)
{
  doc.flags |= 0x1u | more;
  ++doc.edits;
}

} // namespace folvane::dd
