// Makes a page the layout's logical page for the length of a scope.
#pragma once

#include "PageView/YSPageLayout.h"

#include <cstdint>

class YSLogicalPageScope {
public:
  YSLogicalPageScope(YSPageLayout* layout, int64_t page)
      : layout_(layout), previous_(layout->setLogicalPageNum(page))
  {}
  ~YSLogicalPageScope() { layout_->setLogicalPageNum(previous_); }
  YSLogicalPageScope(const YSLogicalPageScope&) = delete;
  YSLogicalPageScope& operator=(const YSLogicalPageScope&) = delete;

private:
  YSPageLayout* layout_;
  int64_t previous_;
};
