// What one page undo record holds: the kind of change and one item per
// changed page. Records are reference counted: the maker holds one
// reference, the undo record another.
#pragma once

#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Record kinds; the value is stored in the record's type.
enum : uint64_t {
  kPageHisCrop = 0,
  kPageHisRotate = 1,
  kPageHisTabOrder = 2,
  kPageHisActionCreate = 3,
  kPageHisActionDelete = 4,
  kPageHisActionEdit = 5,
  kPageHisActionMoveUp = 6,
  kPageHisActionMoveDown = 7,
};

class YSPageHisDataItem {
public:
  virtual ~YSPageHisDataItem() = default;
  int32_t pageNum = -1;
};

class YSPageHisDataItem_Crop : public YSPageHisDataItem {
public:
  _t_DUFixedRect oldCrop{};
  _t_DUFixedRect newCrop{};
};

class YSPageHisDataItem_TabOrder : public YSPageHisDataItem {
public:
  QString oldval;
};

// Holds the action chain that is not in the page at the moment; destroys
// it when the item goes.
class YSPageHisDataItem_Action : public YSPageHisDataItem {
public:
  YSPageHisDataItem_Action();
  ~YSPageHisDataItem_Action() override;
  YSPageHisDataItem_Action(const YSPageHisDataItem_Action&) = delete;
  YSPageHisDataItem_Action& operator=(const YSPageHisDataItem_Action&) = delete;
  DDAction oldact{}; // the null object when none
};

class YSPageHisData {
public:
  virtual ~YSPageHisData() = default;
  void retain() { ++refCount_; }
  // Deletes the record with its last reference.
  void release();

  uint64_t type = 0;

private:
  int64_t refCount_ = 1;
};

class YSPageMultiHisData : public YSPageHisData {
public:
  std::vector<std::unique_ptr<YSPageHisDataItem>> items;
};

class YSPageHisData_Crop : public YSPageMultiHisData {
public:
  YSPageHisData_Crop() { type = kPageHisCrop; }
};

class YSPageHisData_Rotate : public YSPageMultiHisData {
public:
  YSPageHisData_Rotate() { type = kPageHisRotate; }
  int16_t rotate = 0;
};

class YSPageHisData_TabOrder : public YSPageMultiHisData {
public:
  YSPageHisData_TabOrder() { type = kPageHisTabOrder; }
  QString newval;
};

class YSPageHisData_Action : public YSPageMultiHisData {
public:
  explicit YSPageHisData_Action(uint64_t kind = kPageHisActionEdit) { type = kind; }
  uint16_t bOpen = 1;
};
