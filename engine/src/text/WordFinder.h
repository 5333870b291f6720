// Word finder records: the lists a finder holds, counted per page.
#pragma once

#include "text/ReadingCopy.h"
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
  // False for a text-only finder: lists it builds itself carry no quads.
  bool positions = true;
  std::map<int32_t, Held> pages; // by page number
  const folvane::text::WordList* current = nullptr;
  int32_t currentPage = -1;
  // Off the main thread, lists of an unchanged document are read from a
  // copy of its own (made on first need, dropped when the document changes).
  std::unique_ptr<folvane::text::ReadingCopy> copy;
  bool copyFailed = false;
};
