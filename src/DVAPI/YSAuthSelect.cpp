/*
 * Holds the selected annotations of one page as records of type, annotation and handler data, and
 * carries out moves, deletes, copies and key presses by looking up the handler of each record's
 * type. A node owns its records and their data, so each removal must either release the data or
 * have handed it on. The current object is kept as an index that follows every removal. Copying
 * fills a separate buffer, shared by the whole application, whose objects are released through
 * their own handler procedure. Page edits only renumber the nodes.
 */
#include "DVAPI/YSAuthSelect.h"

#include "Common/DeviceGeometry.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/YuAnnotView.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <algorithm>

namespace {

YSAuthCopyData* gAuthCopyData = nullptr;

void setCopyData(YSAuthCopyData* data)
{
  // Deleting the old buffer runs the destructor of each copied object, which gives its data back
  // to the handler. The new buffer must therefore be another one, or null.
  delete gAuthCopyData;
  gAuthCopyData = data;
}

_t_DUFixedRect ordered(_t_DUFixedRect r)
{
  if (r.left > r.right)
    std::swap(r.left, r.right);
  // Page coordinates grow upwards, so an ordered rectangle has top >= bottom: top 100 and bottom
  // 300 become top 300 and bottom 100.
  if (r.top < r.bottom)
    std::swap(r.top, r.bottom);
  return r;
}

} // namespace

void YSAuthReleaseObjData(DUAtom type, void* data)
{
  if (!data)
    return;
  DVAuthHandler handler = DVAppGetAuthHandlerByType(type);
  if (handler && handler->ReleaseObjData)
    handler->ReleaseObjData(data);
  else
    DUfree(data);
}

YSAuthSelect* YSAuthSelect::create(DVDoc doc, int32_t pageNum)
{
  // The node starts with one reference, which belongs to the caller.
  return new YSAuthSelect(doc, pageNum);
}

YSAuthSelect* YSAuthSelect::create()
{
  return new YSAuthSelect(nullptr, -1);
}

void YSAuthSelect::release()
{
  // The next node is not released along with this one, so a chain has to be released node by node.
  if (--refs_ == 0)
    delete this;
}

YSAuthSelect::~YSAuthSelect()
{
  clear();
}

void YSAuthSelect::clear()
{
  for (_t_DVAuthObj* obj : objs_) {
    // The data goes first, because its type is read from the record that is freed next.
    YSAuthReleaseObjData(obj->type, obj->data);
    DUfree(obj);
  }
  objs_.clear();
  curObjIndex_ = -1;
}

void YSAuthSelect::removeAt(std::size_t index)
{
  DUfree(objs_[index]);
  objs_.erase(objs_.begin() + static_cast<std::ptrdiff_t>(index));
  const auto i = static_cast<int32_t>(index);
  // Keeps the index on the same object: with 3 current, removing 1 makes it 2, removing 3 makes it
  // -1 and removing 5 leaves it alone. The caller must pass an index in range.
  if (curObjIndex_ == i)
    curObjIndex_ = -1;
  else if (curObjIndex_ > i)
    --curObjIndex_;
}

int32_t YSAuthSelect::indexOf(DDAnnot annot) const
{
  for (std::size_t i = 0; i < objs_.size(); ++i) {
    if (DDAnnotEqual(objs_[i]->annot, annot))
      return static_cast<int32_t>(i);
  }
  return -1;
}

bool YSAuthSelect::addData(DUAtom type, DDAnnot annot, void* data)
{
  if (indexOf(annot) >= 0 || !DDAnnotIsValid(annot))
    return false;
  // Records come from DUmalloc, so clear() and removeAt() must give them back with DUfree and not
  // delete.
  auto* obj = static_cast<_t_DVAuthObj*>(DUmalloc(sizeof(_t_DVAuthObj)));
  if (!obj)
    return false;
  *obj = _t_DVAuthObj{type, annot, data};
  objs_.push_back(obj);
  curObjIndex_ = getAnnotCount() - 1;
  return true;
}

void YSAuthSelect::addSelect(YSAuthSelect* other)
{
  if (!other || other == this)
    return;
  // Objects taken over leave the other node without their data; the
  // duplicates left behind go with it.
  for (std::size_t i = 0; i < other->objs_.size();) {
    _t_DVAuthObj* obj = other->objs_[i];
    // After a successful addData both records point to the same data, and removeAt frees only the
    // old record. The following record then slides into slot i, so i advances only when the object
    // stays behind.
    if (addData(obj->type, obj->annot, obj->data))
      other->removeAt(i);
    else
      ++i;
  }
  other->release();
}

void YSAuthSelect::removeSelect(YSAuthSelect* other)
{
  if (!other || other == this)
    return;
  for (const _t_DVAuthObj* obj : other->objs_) {
    const int32_t index = indexOf(obj->annot);
    if (index < 0)
      continue;
    // The data is released before removeAt, which frees the record that holds both its type and
    // its pointer.
    YSAuthReleaseObjData(objs_[index]->type, objs_[index]->data);
    removeAt(static_cast<std::size_t>(index));
  }
  other->release();
}

_t_DVAuthObj* YSAuthSelect::getNthObj(int32_t index) const
{
  // The range check turns the -1 of indexOf and of an unset current index into null, which
  // getAuthObj and getCurObj rely on.
  return index >= 0 && index < getAnnotCount() ? objs_[static_cast<std::size_t>(index)] : nullptr;
}

_t_DVAuthObj* YSAuthSelect::getAuthObj(DDAnnot annot) const
{
  return getNthObj(indexOf(annot));
}

void YSAuthSelect::setCurObj(DDAnnot annot)
{
  // An annotation that is not held gives -1 and so leaves no current object.
  curObjIndex_ = indexOf(annot);
}

DUAtom YSAuthSelect::getAuthType() const
{
  if (objs_.empty())
    return DU_ATOM_NULL;
  const DUAtom type = objs_.front()->type;
  for (const _t_DVAuthObj* obj : objs_) {
    if (obj->type != type)
      return DU_ATOM_NULL;
  }
  return type;
}

void YSAuthSelect::invalidate() const
{
  for (const _t_DVAuthObj* obj : objs_)
    YuInvalidateAnnot(obj->annot);
}

void YSAuthSelect::getAVRect(DVPageView view, DVRect* rect) const
{
  if (!rect)
    return;
  *rect = DVRect{0, 0, 0, 0};
  bool first = true;
  const int32_t page = DVPageViewGetPageNum(view);
  for (const _t_DVAuthObj* obj : objs_) {
    if (DVPageViewGetVisibleAnnotPage(view, obj->annot) != page)
      continue;
    DVRect r{};
    DVPageViewGetAnnotRectRZ(view, obj->annot, &r);
    // The first rectangle replaces the zeros instead of being joined with them, otherwise the
    // union would always stretch to the origin: a lone object from 100 to 150 would give 0 to 150.
    if (first) {
      *rect = r;
      first = false;
      continue;
    }
    rect->left = std::min(rect->left, r.left);
    rect->top = std::min(rect->top, r.top);
    rect->right = std::max(rect->right, r.right);
    rect->bottom = std::max(rect->bottom, r.bottom);
  }
}

YSAuthSelect* YSAuthSelect::move(DVPageView view, int32_t dx, int32_t dy, bool copy)
{
  DVDoc doc = DVPageViewGetDVDoc(view);
  // Decided once, before the handlers run, so the undo group is closed exactly when it was opened
  // even if the list changes meanwhile.
  const bool group = objs_.size() >= 2;
  if (group)
    DVAuthBeginUndo(doc);
  YSAuthSelect* copies = copy ? create(doc_, pageNum_) : nullptr;
  // The list may change under a handler: walk a copy of the records.
  const std::vector<_t_DVAuthObj*> objs = objs_;
  for (_t_DVAuthObj* obj : objs) {
    DVAuthHandler handler = DVAppGetAuthHandlerByType(obj->type);
    // A handler that cannot place an object leaves it where it is.
    if (!handler || !handler->OffsetObjRect || !handler->MoveObj)
      continue;
    const _t_DUFixedRect rect = handler->OffsetObjRect(view, obj, dx, dy);
    const DDAnnot moved = handler->MoveObj(doc, obj->annot, pageNum_, &rect, copy ? 1 : 0);
    // An answer equal to the original annotation means that no copy was made, so nothing is
    // recorded.
    if (copies && !DDAnnotEqual(moved, obj->annot)) {
      void* data = handler->NewObjData ? handler->NewObjData(doc, moved) : nullptr;
      // addData leaves refused data with the caller, so it has to be released here.
      if (!copies->addData(obj->type, moved, data))
        YSAuthReleaseObjData(obj->type, data);
    }
  }
  if (group) {
    if (copy)
      DVAuthEndUndo(doc, "title_undo_paste", "title_redo_paste");
    else
      DVAuthEndUndo(doc, "title_undo_move", "title_redo_move");
  }
  return copies;
}

bool YSAuthSelect::deleteObjs(DVDoc doc)
{
  bool all = true;
  // Going backwards means that removeAt shifts only records already visited. An object that its
  // handler does not delete keeps its record and data, and an empty node answers true.
  for (std::size_t i = objs_.size(); i-- > 0;) {
    _t_DVAuthObj* obj = objs_[i];
    DVAuthHandler handler = DVAppGetAuthHandlerByType(obj->type);
    if (handler && handler->DeleteObj && handler->DeleteObj(doc, obj->annot, pageNum_)) {
      YSAuthReleaseObjData(obj->type, obj->data);
      removeAt(i);
    } else {
      all = false;
    }
  }
  return all;
}

bool YSAuthSelect::copy(DVDoc doc)
{
  auto* buffer = new YSAuthCopyData;
  // Installed before it is filled, so a failure below can drop the buffer and the copies made so
  // far in one call. The previous copy is lost even when this one fails.
  setCopyData(buffer);
  _t_DUFixedRect group{};
  for (std::size_t i = 0; i < objs_.size(); ++i) {
    _t_DVAuthObj* obj = objs_[i];
    _t_DUFixedRect r{};
    DDAnnotGetRect(obj->annot, &r);
    // Put in order first, so a rectangle stored with swapped corners still
    // gives its offset from the group's top-left corner.
    r = ordered(r);
    // The first rectangle starts the union, as joining with zeros would pull in the page origin.
    if (i == 0) {
      group = r;
    } else {
      group.left = std::min(group.left, r.left);
      group.top = std::max(group.top, r.top);
      group.right = std::max(group.right, r.right);
      group.bottom = std::min(group.bottom, r.bottom);
    }
    DVAuthHandler handler = DVAppGetAuthHandlerByType(obj->type);
    // Without a copy procedure the object cannot be copied: the copy fails.
    void* data = handler && handler->CopyObj ? handler->CopyObj(doc, obj) : nullptr;
    if (!data) {
      setCopyData(nullptr);
      return false;
    }
    auto copied = std::make_unique<YSAuthCopyObj>();
    copied->authType = obj->type;
    copied->left = r.left;
    copied->top = r.top;
    copied->data = data;
    buffer->objs.push_back(std::move(copied));
  }
  // Offsets need the finished group, hence a second pass. With a group left of 100 and top of 700,
  // an object at 150, 650 is stored as 50, -50: left is never negative and top never positive.
  for (const auto& copied : buffer->objs) {
    copied->left -= group.left;
    copied->top -= group.top;
  }
  buffer->fWidth = group.right - group.left;
  buffer->fHeight = group.top - group.bottom;
  return true;
}

bool YSAuthSelect::doKeyDown(DVDoc doc, int16_t key, int16_t flags)
{
  const auto snap = static_cast<DUBool>(DVAppGetPreference(kDVPrefSnapToGrid));
  if (objs_.empty())
    return false;
  const bool group = objs_.size() >= 2;
  if (group)
    DVAuthBeginUndo(doc);
  bool handled = false;
  const std::vector<_t_DVAuthObj*> objs = objs_;
  for (_t_DVAuthObj* obj : objs) {
    if (!DDAnnotIsValid(obj->annot))
      continue;
    DVAuthHandler handler = DVAppGetAuthHandlerByType(obj->type);
    if (!handler || !handler->CanKeyDown || !handler->DoKeyDown)
      continue;
    // DoKeyDown runs only after CanKeyDown agrees, and one object that takes the key is enough to
    // report it as handled.
    if (handler->CanKeyDown(doc, obj, key, flags, snap) &&
        handler->DoKeyDown(doc, obj->annot, pageNum_, key, flags, snap))
      handled = true;
  }
  if (group)
    DVAuthEndUndo(doc, "title_undo_move", "title_redo_move");
  return handled;
}

void YSAuthSelect::highlight(DVPageView view) const
{
  for (std::size_t i = 0; i < objs_.size(); ++i) {
    _t_DVAuthObj* obj = objs_[i];
    if (!DDAnnotIsValid(obj->annot))
      continue;
    DVAuthHandler handler = DVAppGetAuthHandlerByType(obj->type);
    if (handler && handler->HighlightObj)
      handler->HighlightObj(view, obj, static_cast<int32_t>(i) == curObjIndex_ ? 1 : 0,
                            curObjIndex_);
  }
}

bool YSAuthSelect::enumSelection(DVDoc doc, EnumProc proc, void* clientData) const
{
  if (!proc)
    return true;
  for (_t_DVAuthObj* obj : objs_) {
    if (!proc(doc, clientData, obj))
      return false;
  }
  return true;
}

void YSAuthSelect::didInsertPages(int32_t afterPage, int32_t count)
{
  // Pages inserted after page 2 start at 3, so with a count of 3 a node on page 5 moves to 8,
  // while one on page 2 stays.
  if (count >= 1 && pageNum_ > afterPage)
    pageNum_ += count;
}

void YSAuthSelect::didMovePages(int32_t afterPage, int32_t fromPage, int32_t toPage)
{
  const int32_t lo = std::min(fromPage, toPage);
  const int32_t hi = std::max(fromPage, toPage);
  const int32_t n = hi - lo + 1;
  // The target is counted as if the moved pages were already taken out, and anything below -1
  // means the front. Moving pages 2 to 3 after page 6 sends page 2 to 7 and page 8 to 6, while
  // page 9 stays.
  const int32_t after = std::max(afterPage, -1);
  const int32_t p = pageNum_;
  if (lo <= p && p <= hi)
    pageNum_ = after + 1 + (p - lo);
  else if (after < p && p < lo)
    pageNum_ = p + n;
  else if (p > hi && p - n <= after)
    pageNum_ = p - n;
}

bool YSAuthSelectDidDeletePages(YSAuthSelect* head, int32_t firstPage, int32_t lastPage)
{
  const int32_t lo = std::min(firstPage, lastPage);
  const int32_t hi = std::max(firstPage, lastPage);
  // All nodes are checked before any is renumbered, so an answer of false leaves the whole chain
  // as it was.
  for (YSAuthSelect* node = head; node; node = node->getNext()) {
    if (node->getPageNum() >= lo && node->getPageNum() <= hi)
      return false;
  }
  for (YSAuthSelect* node = head; node; node = node->getNext()) {
    // Deleting pages 2 to 4 moves a node on page 7 to page 4.
    if (node->getPageNum() > hi)
      node->setPageNum(node->getPageNum() - (hi - lo + 1));
  }
  return true;
}

YSAuthCopyObj::~YSAuthCopyObj()
{
  if (!data)
    return;
  // Data made by CopyObj is given back through ReleaseCopyData, not through the ReleaseObjData
  // that selection records use.
  DVAuthHandler handler = DVAppGetAuthHandlerByType(authType);
  if (handler && handler->ReleaseCopyData)
    handler->ReleaseCopyData(data);
}

YSAuthCopyData* YSAuthGetCopyData()
{
  // The pointer stays with this module and holds only until the next copy() or
  // DVAuthClearCopyData(), since both delete the buffer.
  return gAuthCopyData;
}

void DVAuthClearCopyData()
{
  setCopyData(nullptr);
}
