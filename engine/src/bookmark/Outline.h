// The outline tree by object number: links between items, /Count upkeep
// (added to along known-sound chains, recounted elsewhere) and bounded walks (a repeated item ends
// every walk, so cyclic files cannot loop; nothing here recurses).
#pragma once

#include "dd/DocRecord.h"

#include <folvane/types.h>

#include <vector>

struct fz_context;
struct pdf_obj;

namespace folvane::bookmark {

// A locked access to a live outline item or the root: 0x40000002 for the
// null object, a stale or destroyed handle, or anything but a dictionary.
struct ItemAccess {
  _t_DDDocRec* doc = nullptr;
  dd::DocLock lock;
  fz_context* ctx = nullptr;
  pdf_obj* obj = nullptr;
  pdf_obj* dict = nullptr; // obj resolved
  int num = 0;
  explicit ItemAccess(DDBookmark b);
};

// The handle of an item number (the null object for 0).
DDBookmark itemHandle(_t_DDDocRec& doc, int num);
// The catalog's /Outlines number, 0 when there is none.
int rootNum(_t_DDDocRec& doc);
// The dictionary item[key] points to (made indirect when direct), 0 when none.
int linkNum(_t_DDDocRec& doc, int num, pdf_obj* key);
// The same for the item's dictionary itself (saves finding it again).
int linkNumIn(_t_DDDocRec& doc, pdf_obj* item, pdf_obj* key);
// Raw /Count of an item.
int countOf(_t_DDDocRec& doc, int num);
// Sets /Count of num to +total (open) or -total from its children, then
// does the same for each ancestor.
void recount(_t_DDDocRec& doc, int num, bool openNum);
// Takes num out of its parent's child list (its subtree stays with it) and
// marks the document modified.
void unlinkItem(_t_DDDocRec& doc, int num);
// Links the unlinked num under parent between prev and next (0 = none) and
// marks the document modified.
void linkItem(_t_DDDocRec& doc, int num, int parent, int prev, int next);
// Raises 0x40000002 when item is node or one of its ancestors (or the
// ancestors run in a cycle).
void requireNotAncestor(_t_DDDocRec& doc, int item, int node);
// The items of num's subtree (num first) whose /Parent names their parent.
std::vector<int> subtreeOf(_t_DDDocRec& doc, int num);
// The children of num in order.
std::vector<int> childrenOf(_t_DDDocRec& doc, int num);

} // namespace folvane::bookmark
