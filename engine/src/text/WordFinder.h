// Word finder records: the lists a finder holds, counted per page.
#pragma once

#include "text/WordList.h"

#include <map>
#include <memory>
#include <vector>

struct _t_DDWordFinderRec {
  struct Held {
    int count = 0;
    std::vector<std::shared_ptr<const folvane::text::WordList>> lists;
  };
  DDDoc doc = nullptr;
  std::map<int32_t, Held> pages; // by page number
  const folvane::text::WordList* current = nullptr;
  int32_t currentPage = -1;
};
