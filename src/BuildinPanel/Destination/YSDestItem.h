// One row of the destination panel, and the rename that panels pass on.
#pragma once

#include <QString>

#include <cstdint>

struct YSDestItem {
  QString name;
  // Zero-based; negative when the destination does not resolve to a page.
  int32_t pageNum = -1;
};

struct YSDestRenameData {
  QString name1;
  QString name2;
};
