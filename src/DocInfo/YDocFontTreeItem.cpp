/*
 * Compares font rows and maps the visible detail lines of a row to the fixed kinds that detail()
 * resolves; counting and indexing skip the same empty texts, so they agree.
 */
#include "DocInfo/YDocFontTreeItem.h"

bool YDocFontTreeItem::equal(const YDocFontTreeItem& other) const
{
  return name == other.name && type == other.type && currentFontName == other.currentFontName &&
         currentFontType == other.currentFontType && encoding == other.encoding &&
         embeded == other.embeded;
}

const QString& YDocFontTreeItem::detail(int32_t kind) const
{
  switch (kind) {
  case 0:
    return type;
  case 1:
    return currentFontName;
  case 2:
    return currentFontType;
  default:
    return encoding;
  }
}

int32_t YDocFontTreeItem::typeCount() const
{
  int32_t count = 0;
  for (int32_t kind = 0; kind < 4; ++kind)
    count += detail(kind).isEmpty() ? 0 : 1;
  return count;
}

int32_t YDocFontTreeItem::typeWithIndex(int32_t index) const
{
  for (int32_t kind = 0; kind < 4; ++kind) {
    if (detail(kind).isEmpty())
      continue;
    // With both actual texts empty, index 1 passes kind 0 and lands on 3.
    if (index-- == 0)
      return kind;
  }
  return -1;
}
