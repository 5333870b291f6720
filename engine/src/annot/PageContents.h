// Page content change: drops the page's lists and posts 34 then 50.
#pragma once

#include "dd/DocRecord.h"

namespace folvane::annot {

void contentsChanged(_t_DDPageRec& page, bool invalidateViews);

} // namespace folvane::annot
