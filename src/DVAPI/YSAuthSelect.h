// One node of an authoring selection: the authoring objects of one page of
// a document, with the index of the current one and the next node of the
// chain (nodes ascend by page, one per page). Nodes are reference counted;
// the viewer layer hands them out as DVAuthSelect. What an object can do
// comes from the authoring handler of its type.
#pragma once

#include "DVAPI/DVAuthHandler.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <memory>
#include <vector>

class YSAuthSelect {
public:
  // An empty node for that page, with no current object.
  static YSAuthSelect* create(DVDoc doc, int32_t pageNum);
  // An empty node with no document and page -1.
  static YSAuthSelect* create();

  void retain() { ++refs_; }
  // The last release releases the objects' handler data and the node.
  void release();

  void clear();
  // Appends the object and makes it current; false (the data stays the
  // caller's) when the annotation is already held or is not valid.
  bool addData(DUAtom type, DDAnnot annot, void* data);
  // Takes over the other node's objects and the caller's reference to it.
  // A node is never merged into itself.
  void addSelect(YSAuthSelect* other);
  // Removes the objects the other node names; takes the caller's reference.
  void removeSelect(YSAuthSelect* other);

  bool isEmpty() const { return objs_.empty(); }
  int32_t getAnnotCount() const { return static_cast<int32_t>(objs_.size()); }
  _t_DVAuthObj* getNthObj(int32_t index) const;
  _t_DVAuthObj* getAuthObj(DDAnnot annot) const;
  _t_DVAuthObj* getCurObj() const { return getNthObj(curObjIndex_); }
  void setCurObj(DDAnnot annot);
  int32_t getCurObjIndex() const { return curObjIndex_; }
  // The type every object shares; -1 when empty or mixed.
  DUAtom getAuthType() const;

  void invalidate() const;
  // The union of the device rectangles of the objects shown on the page
  // view's current page; zeros when there is none.
  void getAVRect(DVPageView view, DVRect* rect) const;
  // Moves every object by device pixels; with copy, answers a new node
  // holding the copies (the caller's), else null.
  YSAuthSelect* move(DVPageView view, int32_t dx, int32_t dy, bool copy);
  // Deletes from the last object to the first; false when one stays.
  bool deleteObjs(DVDoc doc);
  // Replaces the copy buffer with these objects; false empties it.
  bool copy(DVDoc doc);
  bool doKeyDown(DVDoc doc, int16_t key, int16_t flags);
  void highlight(DVPageView view) const;
  using EnumProc = DUBool (*)(DVDoc doc, void* clientData, _t_DVAuthObj* obj);
  bool enumSelection(DVDoc doc, EnumProc proc, void* clientData) const;

  void didInsertPages(int32_t afterPage, int32_t count);
  void didMovePages(int32_t afterPage, int32_t fromPage, int32_t toPage);

  DVDoc getDoc() const { return doc_; }
  int32_t getPageNum() const { return pageNum_; }
  void setPageNum(int32_t pageNum) { pageNum_ = pageNum; }
  YSAuthSelect* getNext() const { return next_; }
  void setNext(YSAuthSelect* next) { next_ = next; }

private:
  YSAuthSelect(DVDoc doc, int32_t pageNum) : doc_(doc), pageNum_(pageNum) {}
  ~YSAuthSelect();
  // Takes the record out of the node without touching its data.
  void removeAt(std::size_t index);
  int32_t indexOf(DDAnnot annot) const;

  DVDoc doc_ = nullptr;
  int32_t pageNum_ = -1;
  std::vector<_t_DVAuthObj*> objs_;
  int32_t curObjIndex_ = -1;
  YSAuthSelect* next_ = nullptr;
  int refs_ = 1;
};

// A node chain after pages first..last were deleted: nodes after them move
// down. False when a node stood on a deleted page: the selection goes.
bool YSAuthSelectDidDeletePages(YSAuthSelect* head, int32_t firstPage, int32_t lastPage);

// Releases handler data through the handler of its type, else DUfree.
void YSAuthReleaseObjData(DUAtom type, void* data);

// One copied object; its position is relative to the group's top-left.
class YSAuthCopyObj {
public:
  YSAuthCopyObj() = default;
  ~YSAuthCopyObj();
  YSAuthCopyObj(const YSAuthCopyObj&) = delete;
  YSAuthCopyObj& operator=(const YSAuthCopyObj&) = delete;

  DUAtom authType = DU_ATOM_NULL;
  DUFixed left = 0;
  DUFixed top = 0;
  void* data = nullptr;
};

// The copy buffer: what was last copied from an authoring selection.
class YSAuthCopyData {
public:
  DUFixed fWidth = 0;
  DUFixed fHeight = 0;
  std::vector<std::unique_ptr<YSAuthCopyObj>> objs;
  int32_t nCopyCount = 0;
};

// The application's copy buffer; null while nothing is copied.
YSAuthCopyData* YSAuthGetCopyData();
void DVAuthClearCopyData();
