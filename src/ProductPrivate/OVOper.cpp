/*
 * Holds an operation as a list of items, runs their handlers in list order inside one undo group
 * and then frees everything. Before a handler runs, its item's ranges are moved by the changes
 * that earlier items hold, so a handler has to report its edits through OVOperItemAddChanges
 * during its Perform if later items are to stay aligned. The operation owns its items and titles,
 * and an item owns its copied paths and bytes. The handler record stays the plug-in's and must
 * live until the operation is destroyed. Once performed, the operation is gone, and its handle and
 * item handles are dead.
 */
#include "ProductPrivate/OVOper.h"

#include "Common/EngineFrame.h"
#include "History/DVUndo.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// Copying is disabled because the destructor frees the raw paths and the async block; a copy would
// free them a second time.
struct _t_OVOperItem {
  const _t_OVOperHandler* handler = nullptr; // the plug-in's
  std::vector<_t_OVOperPosRange> ranges;     // paths malloc'd
  std::vector<_t_OVOperPosChange> changes;   // paths malloc'd
  std::vector<char> userData;
  bool hasAsync = false;
  void* asyncData = nullptr; // malloc'd; may be null with a length
  int32_t asyncLength = 0;

  _t_OVOperItem() = default;
  _t_OVOperItem(const _t_OVOperItem&) = delete;
  _t_OVOperItem& operator=(const _t_OVOperItem&) = delete;
  ~_t_OVOperItem()
  {
    for (_t_OVOperPosRange& range : ranges)
      std::free(range.pos.path);
    clearChanges();
    clearAsync();
  }
  void clearChanges()
  {
    for (_t_OVOperPosChange& change : changes)
      std::free(change.pos.path);
    changes.clear();
  }
  void clearAsync()
  {
    std::free(asyncData);
    asyncData = nullptr;
    asyncLength = 0;
    hasAsync = false;
  }
};

struct _t_OVOper {
  OVOperSenderPID sender{};
  DVDoc doc = nullptr;
  DUText undoTitle = nullptr; // owned, made on first use
  DUText redoTitle = nullptr;
  std::vector<OVOperItem> items;
};

namespace {

// The title is copied into a text the operation owns, so the caller keeps its own. A second call
// overwrites the same text.
void setTitle(DUText& own, DUText given)
{
  if (!given)
    return;
  if (!own)
    own = DUTextNew();
  nASTextCopy(own, given);
}

// Moves the item's ranges by the changes of every item before it.
void adjustRanges(OVOper oper, std::size_t index)
{
  OVOperItem item = oper->items[index];
  // If item 0 reported an insertion of 2 at index 3, a range of item 1 at index 5 under the same
  // parent starts at 7 when item 1 runs.
  for (_t_OVOperPosRange& range : item->ranges) {
    // Once a change has removed the range, the remaining changes are skipped: its path entry is
    // then a mark, not an index.
    bool alive = true;
    for (std::size_t i = 0; i < index && alive; ++i) {
      for (const _t_OVOperPosChange& change : oper->items[i]->changes) {
        alive = OVOperAdjustRange(&range, change);
        if (!alive)
          break;
      }
    }
  }
}

void perform(OVOper oper)
{
  DVDocBeginUndoOperation(oper->doc);
  // The size is read again on each turn, so an item that a handler adds while running is performed
  // too. The list holds pointers, so its growth does not move the current item.
  for (std::size_t i = 0; i < oper->items.size(); ++i) {
    OVOperItem item = oper->items[i];
    // A skipped item keeps its ranges as they were, but changes already recorded on it still count
    // for later items.
    if (!item->handler || !item->handler->Perform)
      continue;
    adjustRanges(oper, i);
    // Changes recorded before this point are dropped, so later items follow just what this run of
    // the handler reports.
    item->clearChanges();
    // One item's failure leaves the others and the undo group alone.
    CallInEngineFrame([&] { item->handler->Perform(oper, item); });
  }
  DVDocEndUndoOperation(oper->doc, oper->undoTitle, oper->redoTitle);
}

} // namespace

OVOper OVOperNew(DVDoc doc)
{
  auto* oper = new _t_OVOper;
  oper->doc = doc;
  return oper;
}

// The user data is copied, the handler is kept by pointer, and the returned item belongs to the
// operation.
OVOperItem OVOperAddOne(OVOper oper, const _t_OVOperHandler* handler, const void* userData,
                        int32_t userDataLength)
{
  if (!oper)
    return nullptr;
  auto* item = new _t_OVOperItem;
  item->handler = handler;
  if (userData && userDataLength > 0) {
    const auto* bytes = static_cast<const char*>(userData);
    item->userData.assign(bytes, bytes + userDataLength);
  }
  oper->items.push_back(item);
  return item;
}

DVDoc OVOperGetAVDoc(OVOper oper)
{
  return oper ? oper->doc : nullptr;
}

OVOperSenderPID OVOperGetSenderPID(OVOper oper)
{
  return oper ? oper->sender : OVOperSenderPID{};
}

int32_t OVOperGetNumItems(OVOper oper)
{
  return oper ? static_cast<int32_t>(oper->items.size()) : 0;
}

OVOperItem OVOperGetNthItem(OVOper oper, int32_t index)
{
  if (!oper || index < 0 || std::size_t(index) >= oper->items.size())
    return nullptr;
  return oper->items[std::size_t(index)];
}

DUBool OVOperIsMyself(OVOper)
{
  return 1;
}

void OVOperSetUndoRedoTitle(OVOper oper, DUText undoTitle, DUText redoTitle)
{
  if (!oper)
    return;
  setTitle(oper->undoTitle, undoTitle);
  setTitle(oper->redoTitle, redoTitle);
}

void OVOperPerform2(OVOper oper, void*)
{
  if (!oper)
    return;
  // An empty operation opens no undo group and goes straight to destruction.
  if (!oper->items.empty()) {
    if (!oper->doc)
      return;
    perform(oper);
  }
  OVOperDestroy(oper);
}

void OVOperPerform(OVOper oper)
{
  OVOperPerform2(oper, nullptr);
}

void OVOperDestroy(OVOper oper)
{
  if (!oper)
    return;
  // Release comes before the delete, so the handler can still read the item's ranges and data.
  for (OVOperItem item : oper->items) {
    if (item->handler && item->handler->Release)
      item->handler->Release(oper, item);
    delete item;
  }
  if (oper->undoTitle)
    nASTextDestroy(oper->undoTitle);
  if (oper->redoTitle)
    nASTextDestroy(oper->redoTitle);
  delete oper;
}

void OVOperItemAddPosRange(OVOperItem item, _t_OVOperPos pos, int32_t length)
{
  if (!item)
    return;
  _t_OVOperPosRange range{};
  range.pos = pos;
  // The caller's array is replaced by a private copy, because adjusting the range rewrites path
  // entries in place.
  range.pos.path = OVOperCopyPath(pos.path, pos.depth);
  range.length = length;
  item->ranges.push_back(range);
}

void OVOperItemSetAsyncData(OVOperItem item, const void* data, int32_t length)
{
  if (!item)
    return;
  item->clearAsync();
  if (length == 0)
    return;
  item->hasAsync = true;
  item->asyncLength = length;
  if (data && length > 0) {
    item->asyncData = std::malloc(std::size_t(length));
    // If the allocation fails, the length is still reported with a null pointer, so readers must
    // test the pointer too.
    if (item->asyncData)
      std::memcpy(item->asyncData, data, std::size_t(length));
  }
}

const _t_OVOperHandler* OVOperItemGetHandler(OVOperItem item)
{
  return item ? item->handler : nullptr;
}

int32_t OVOperItemGetNumPosRanges(OVOperItem item)
{
  return item ? static_cast<int32_t>(item->ranges.size()) : 0;
}

DUBool OVOperItemGetNthPosRange(OVOperItem item, int32_t index, _t_OVOperPos* pos, int32_t* length)
{
  if (!item || index < 0 || std::size_t(index) >= item->ranges.size())
    return 0;
  const _t_OVOperPosRange& range = item->ranges[std::size_t(index)];
  if (pos)
    *pos = range.pos;
  if (length)
    *length = range.length;
  return 1;
}

const void* OVOperItemGetUserData(OVOperItem item, int32_t* length)
{
  if (length)
    *length = item ? static_cast<int32_t>(item->userData.size()) : 0;
  // data() of an empty vector need not be null, so the empty case is answered explicitly.
  if (!item || item->userData.empty())
    return nullptr;
  return item->userData.data();
}

const void* OVOperItemGetAsyncData(OVOperItem item, int32_t* length)
{
  if (length)
    *length = item && item->hasAsync ? item->asyncLength : 0;
  return item && item->hasAsync ? item->asyncData : nullptr;
}

void OVOperItemAdjustPos(OVOperItem) {}

void OVOperItemAddChanges(OVOperItem item, const _t_OVOperPosChange* changes, int32_t count)
{
  if (!item || !changes)
    return;
  for (int32_t i = 0; i < count; ++i) {
    _t_OVOperPosChange copy{};
    YuCopyOVOperPosChange(&copy, &changes[i]);
    item->changes.push_back(copy);
  }
}

// The copy is shallow: its path still belongs to the item, must not be freed, and is valid until
// the item's changes are cleared or the item is deleted.
DUBool OVOperItemGetNthPosChange(OVOperItem item, int32_t index, _t_OVOperPosChange* change)
{
  if (!item || !change || index < 0 || std::size_t(index) >= item->changes.size())
    return 0;
  *change = item->changes[std::size_t(index)];
  return 1;
}
