// The bookmark property sheet: its state (the appearance and actions
// pages) and the handler record registered as "BookmarkProperty".
#pragma once

#include "BuildinPanel/Bookmark/YSBookmarkHooks.h"

#include <folvane/types.h>

#include <cstdint>

class YSBmActionController;
class YSBmApController;

class YSBmProperty : public YSBmPropertyState {
public:
  YSBmProperty();
  ~YSBmProperty() override;
  YSBmProperty(const YSBmProperty&) = delete;
  YSBmProperty& operator=(const YSBmProperty&) = delete;

  YSBmPropertyPage* apPage() override;
  YSBmPropertyPage* actionPage() override;
  YSBmApController* apController() const { return apPage_; }
  YSBmActionController* actionController() const { return actionPage_; }

private:
  // Owned here: the inspector shows the pages but never deletes them.
  YSBmApController* apPage_ = nullptr;
  YSBmActionController* actionPage_ = nullptr;
};

void* BookmarkPropertyCreate(void* reserved);
void BookmarkPropertyDestroy(void* data);
void BookmarkPropertyGetTitle(void* data, DUText title);
int32_t BookmarkPropertyGetPageCount(void* data);
void* BookmarkPropertyGetPageWindow(void* data, int32_t index);
void BookmarkPropertyGetPageTitle(void* data, int32_t index, DUText title);
void BookmarkPropertyDisablePageWindow(void* data, int32_t index);
void BookmarkPropertyShowHelp(void* data);

void InitBookmarkPropertyHandler();
