// What one bookmark undo record holds. Records address bookmarks by
// position; only bookmarks out of the tree are held by handle. Records are
// reference counted: the maker holds one reference, the undo record another.
#pragma once

#include "DocCore/BookmarkAccess.h"

#include <folvane/types.h>

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Record kinds, stored in the record's type.
enum : uint64_t {
  kBmHisNew = 0,
  kBmHisDelete = 1,
  kBmHisMove = 2,
  kBmHisText = 3,
  kBmHisStyle = 4,
  kBmHisColor = 5,
  kBmHisSetDest = 6,
  kBmHisActionAdd = 7,
  kBmHisActionDelete = 8,
  kBmHisActionEdit = 9,
  kBmHisActionMoveUp = 10,
  kBmHisActionMoveDown = 11,
  kBmHisLastKind = kBmHisActionMoveDown,
};

class YSBmHisData {
public:
  explicit YSBmHisData(uint64_t kind) : type(kind) {}
  virtual ~YSBmHisData() = default;
  YSBmHisData(const YSBmHisData&) = delete;
  YSBmHisData& operator=(const YSBmHisData&) = delete;
  void retain() { ++refCount_; }
  // Deletes the record with its last reference.
  void release();

  uint64_t type;

private:
  int64_t refCount_ = 1;
};

// The detached bookmark is not destroyed with the record.
class YSBmHisData_New : public YSBmHisData {
public:
  explicit YSBmHisData_New(uint64_t kind = kBmHisNew);
  BmPosition pos;
  DDBookmark pdMark; // the null object while the bookmark is in the tree
};

class YSBmHisData_Delete : public YSBmHisData_New {
public:
  YSBmHisData_Delete() : YSBmHisData_New(kBmHisDelete) {}
};

class YSBmHisData_Move : public YSBmHisData {
public:
  YSBmHisData_Move() : YSBmHisData(kBmHisMove) {}
  BmPosition posOld;
  BmPosition posNew;
};

class YSBmHisData_Text : public YSBmHisData {
public:
  YSBmHisData_Text() : YSBmHisData(kBmHisText) {}
  BmPosition pos;
  QString strOld;
  QString strNew;
};

class YSBmHisDataItem {
public:
  virtual ~YSBmHisDataItem() = default;
  BmPosition pos;
};

class YSBmHisDataItem_Style : public YSBmHisDataItem {
public:
  int16_t bBoldOld = 0;
  int16_t bBoldNew = 0;
  int16_t bItalicOld = 0;
  int16_t bItalicNew = 0;
};

class YSBmHisDataItem_Color : public YSBmHisDataItem {
public:
  QColor clrOld;
  QColor clrNew;
};

// Owns its action: a valid action still held is destroyed with the item.
class YSBmHisDataItem_Action : public YSBmHisDataItem {
public:
  YSBmHisDataItem_Action();
  ~YSBmHisDataItem_Action() override;
  YSBmHisDataItem_Action(const YSBmHisDataItem_Action&) = delete;
  YSBmHisDataItem_Action& operator=(const YSBmHisDataItem_Action&) = delete;
  DDAction action;
};

class YSBmMultiHisData : public YSBmHisData {
public:
  using YSBmHisData::YSBmHisData;
  std::vector<std::unique_ptr<YSBmHisDataItem>> items;
};

class YSBmHisData_Style : public YSBmMultiHisData {
public:
  YSBmHisData_Style() : YSBmMultiHisData(kBmHisStyle) {}
};

class YSBmHisData_Color : public YSBmMultiHisData {
public:
  YSBmHisData_Color() : YSBmMultiHisData(kBmHisColor) {}
};

// One of the action kinds, 6 to 11.
class YSBmHisData_Action : public YSBmMultiHisData {
public:
  explicit YSBmHisData_Action(uint64_t kind) : YSBmMultiHisData(kind) {}
};
