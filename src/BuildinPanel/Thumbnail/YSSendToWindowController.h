// Asks for a page and a side to move the organiser's selected pages to.
#pragma once

#include <folvane/types.h>

#include <cstdint>

class YSSendToWindowController {
public:
  YSSendToWindowController();
  ~YSSendToWindowController();

  bool initWithDoc(DDDoc pdDoc);
  // 1 after OK, 0 otherwise.
  int64_t runModal();
  // The chosen page, counted from 1, and whether the pages go after it.
  int32_t pos() const { return mPos; }
  bool bAfter() const { return mAfter; }

private:
  DDDoc mPdDoc = nullptr;
  int32_t mPos = 0;
  bool mAfter = false;
};
