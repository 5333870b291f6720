// A page record held by number for the length of one engine call.
#pragma once

#include "dd/DocRecord.h"

#include <folvane/dd.h>

namespace folvane::text {

class PageRef {
public:
  // Raises 0x40000002 for a number out of range.
  PageRef(DDDoc doc, int32_t number) : page_(DDDocAcquirePage(doc, number)) {}
  ~PageRef()
  {
    try {
      DDPageRelease(page_);
    } catch (...) {
      // Releasing a record just acquired does not fail; nothing to report.
    }
  }
  PageRef(const PageRef&) = delete;
  PageRef& operator=(const PageRef&) = delete;
  _t_DDPageRec& record() const { return dd::checkedPage(page_); }

private:
  DDPage page_;
};

} // namespace folvane::text
