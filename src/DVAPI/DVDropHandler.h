// Drop handlers: records that let plug-ins accept what is dragged onto a
// page view, kept in registration order; the first of a type stays.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

class QMimeData;

// The drag under way: the accepting handler's type and its own data.
struct _t_DVDropData {
  uint32_t handlerType;
  uint8_t pad4[4];
  void* dropData;
};
static_assert(sizeof(_t_DVDropData) == 16);
static_assert(offsetof(_t_DVDropData, dropData) == 8);

typedef uint32_t (*DVDropGetTypeProc)();
typedef DUBool (*DVDropCanAcceptProc)(DVDoc doc, const QMimeData* pasteboard, _t_DVDropData* data);
typedef DUBool (*DVDropCanDropOnPageProc)(DVDoc doc, int32_t page, _t_DVDropData* data);
typedef void (*DVDropGetFeedbackRectProc)(DVPageView view, _t_DVDropData* data, int32_t x,
                                          int32_t y, DVRect* rect);
typedef void (*DVDropDrawFeedbackProc)(DVPageView view, _t_DVDropData* data, int32_t x, int32_t y);
typedef DUBool (*DVDropProc)(DVPageView view, _t_DVDropData* data, int32_t x, int32_t y);
typedef void (*DVDropDragOverProc)(DVPageView view, _t_DVDropData* data, int32_t x, int32_t y);
typedef void (*DVDropDragLeaveProc)(DVPageView view, _t_DVDropData* data);

struct _t_DVDropHandler {
  uint64_t size; // not read
  DVDropGetTypeProc GetType;
  DVDropCanAcceptProc CanAccept;
  DVDropCanDropOnPageProc CanDropOnPage;
  DVDropGetFeedbackRectProc GetFeedbackRect;
  DVDropDrawFeedbackProc DrawFeedback;
  DVDropProc Drop;
  DVDropDragOverProc DragOver;
  DVDropDragLeaveProc DragLeave;
};
static_assert(sizeof(_t_DVDropHandler) == 72);
static_assert(offsetof(_t_DVDropHandler, GetType) == 8);
static_assert(offsetof(_t_DVDropHandler, CanAccept) == 16);
static_assert(offsetof(_t_DVDropHandler, GetFeedbackRect) == 32);
static_assert(offsetof(_t_DVDropHandler, Drop) == 48);
static_assert(offsetof(_t_DVDropHandler, DragLeave) == 64);

typedef _t_DVDropHandler* DVDropHandler;

// Keeps a copy unless a handler of its type is kept already; a record
// without GetType is refused.
void DVAppRegisterDropHandler(const _t_DVDropHandler* handler);
// The first kept handler of the type, or null.
DVDropHandler DVAppGetDropHandlerByType(uint32_t type);
// The first kept handler whose CanAccept takes the pasteboard (and fills
// data); null when none does or the engine raises.
DVDropHandler DVGetDropHanderFromPasteboard(DVDoc doc, const QMimeData* pasteboard,
                                            _t_DVDropData* data);
// The viewer layer names no drop format: null.
const char* DVDropGetFormat();
