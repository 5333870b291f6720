// A graphic selection: a rectangle in page space on one page of a page
// view, the data of the snapshot tool's selection.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct _t_DVGrafSelect {
  _t_DUFixedRect rect;
  DVPageView pageView; // not owned
  int32_t pageNum;     // the view's working page at creation
  uint8_t pad28[4];
};
static_assert(sizeof(_t_DVGrafSelect) == 32);
static_assert(offsetof(_t_DVGrafSelect, pageView) == 16);
static_assert(offsetof(_t_DVGrafSelect, pageNum) == 24);

typedef _t_DVGrafSelect* DVGrafSelect;

// Owned: release with DVGrafSelectDestroy. Null when out of memory.
DVGrafSelect DVGrafSelectCreate(DVPageView view, const _t_DUFixedRect* rect);
// 0, or -1 when the engine raised.
int32_t DVGrafSelectDestroy(DVGrafSelect select);
void DVGrafSelectGetBoundingRect(DVGrafSelect select, _t_DUFixedRect* rect);
int32_t DVGrafSelectGetPageNum(DVGrafSelect select);
