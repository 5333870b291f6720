// One acquired engine page, released when the holder goes (also when an
// engine error unwinds through it).
#pragma once

#include <folvane/dd.h>

class YSAcquiredPage {
public:
  // Raises as DDDocAcquirePage does.
  YSAcquiredPage(DDDoc doc, int32_t page) : page_(DDDocAcquirePage(doc, page)) {}
  ~YSAcquiredPage() { DDPageRelease(page_); }
  YSAcquiredPage(const YSAcquiredPage&) = delete;
  YSAcquiredPage& operator=(const YSAcquiredPage&) = delete;

  DDPage get() const { return page_; }

private:
  DDPage page_;
};
