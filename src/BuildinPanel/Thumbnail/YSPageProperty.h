// The page property sheet "PageProperty": the tab-order and the page
// actions pages of the thumbnail selection, and the sheet's handler record.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class YSPageActionController;
class YSPageTabOrderController;

class YSPageProperty {
public:
  YSPageProperty();
  ~YSPageProperty();
  YSPageProperty(const YSPageProperty&) = delete;
  YSPageProperty& operator=(const YSPageProperty&) = delete;

  // Owned here: the inspector shows the pages but never deletes them.
  YSPageTabOrderController* taborderPage() const { return taborderPage_; }
  YSPageActionController* actionPage() const { return actionPage_; }

private:
  YSPageTabOrderController* taborderPage_ = nullptr;
  YSPageActionController* actionPage_ = nullptr;
};

inline constexpr const char* kPagePropertyType = "PageProperty";

void* PagePropertyCreate(void* reserved);
void PagePropertyDestroy(void* data);
void PagePropertyGetTitle(void* data, DUText title);
int32_t PagePropertyGetPageCount(void* data);
void* PagePropertyGetPageWindow(void* data, int32_t index);
void PagePropertyGetPageTitle(void* data, int32_t index, DUText title);
void PagePropertyDisablePageWindow(void* data, int32_t index);
void PagePropertyShowHelp(void* data);
