/*
 * Trims one dangling "-" item from the end of a menu, working through the installed procedure
 * table, whose five entries must all be set before anything happens.
 */
#include "DVAPI/MenuSeparatorTail.h"

#include "Common/TString.h"

#include <folvane/du.h>

namespace {

DVMenuSeamProcs gProcs{};

} // namespace

DVMenuSeamProcs DVInstallMenuSeam(const DVMenuSeamProcs* procs)
{
  const DVMenuSeamProcs previous = gProcs;
  gProcs = procs ? *procs : DVMenuSeamProcs{};
  return previous;
}

void RemoveSeparatorTail(void* menu)
{
  if (!menu || !gProcs.numItems || !gProcs.acquireItem || !gProcs.itemTitle || !gProcs.removeItem ||
      !gProcs.releaseItem)
    return;
  const int32_t count = gProcs.numItems(menu);
  if (count <= 0)
    return;
  void* last = gProcs.acquireItem(menu, count - 1);
  if (!last)
    return;
  DUText title = DUTextNew();
  gProcs.itemTitle(last, title);
  if (ASTextGetTString(title) == "-")
    gProcs.removeItem(last);
  // The title and the acquired item are given back on both paths, so removeItem must not consume
  // the reference.
  DUTextDestroy(title);
  gProcs.releaseItem(last);
}
