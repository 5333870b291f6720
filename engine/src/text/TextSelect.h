// Text selections: ranges of a page's visible words, chained across pages.
#pragma once

#include <folvane/types.h>

#include <vector>

struct _t_DDTextSelectRec {
  DDDoc doc = nullptr;
  int pageObjNum = 0;
  std::vector<_t_DDTextRange> ranges;
  DDTextSelect next = nullptr;
};
