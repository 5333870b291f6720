/*
 * Creates, reads and frees the selection record, which copies the rectangle but merely refers to
 * the page view.
 */
#include "DVAPI/DVGrafSelect.h"

#include "DVAPI/DVPageViewNav.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

DVGrafSelect DVGrafSelectCreate(DVPageView view, const _t_DUFixedRect* rect)
{
  auto* select = static_cast<DVGrafSelect>(DUmalloc(sizeof(_t_DVGrafSelect)));
  if (!select)
    return nullptr;
  *select = {};
  if (rect)
    select->rect = *rect;
  select->pageView = view;
  // Stored once, so later page changes in the view do not alter it; -1 means there was no view.
  select->pageNum = view ? DVPageViewGetPageNum(view) : -1;
  return select;
}

int32_t DVGrafSelectDestroy(DVGrafSelect select)
{
  return nASfree(select);
}

void DVGrafSelectGetBoundingRect(DVGrafSelect select, _t_DUFixedRect* rect)
{
  if (select && rect)
    *rect = select->rect;
}

int32_t DVGrafSelectGetPageNum(DVGrafSelect select)
{
  return select ? select->pageNum : -1;
}
