// The format handlers that plug-ins register, one per format type; the
// format panels of a document come from them.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct _t_OVFormatHandler;

typedef int32_t (*OVFormatHandlerGetTypeProc)(_t_OVFormatHandler* handler);
typedef void* (*OVFormatHandlerCreateViewProc)(DVDoc doc);
typedef void* (*OVFormatHandlerCreateViewControllerProc)(DVDoc doc);
// Receives the panel's view controller, or its view when it has none.
typedef void (*OVFormatHandlerDisableProc)(DVDoc doc, void* panel);

// Filled by a plug-in; the registry keeps a copy.
struct _t_OVFormatHandler {
  uint64_t field0;                    // not read
  OVFormatHandlerGetTypeProc GetType; // -1: none
  OVFormatHandlerCreateViewProc CreateView;
  OVFormatHandlerCreateViewControllerProc CreateViewController; // when CreateView is null
  OVFormatHandlerDisableProc Disable;
};
static_assert(sizeof(_t_OVFormatHandler) == 40);
static_assert(offsetof(_t_OVFormatHandler, GetType) == 8);
static_assert(offsetof(_t_OVFormatHandler, CreateView) == 16);
static_assert(offsetof(_t_OVFormatHandler, CreateViewController) == 24);
static_assert(offsetof(_t_OVFormatHandler, Disable) == 32);

// A handler without a type is ignored; a type already kept has its record
// overwritten in place, so kept handles run the new procedures.
void OVAppRegisterFormatHandler(const _t_OVFormatHandler* handler);
// The first kept handler of the type, or null.
_t_OVFormatHandler* OVAppGetFormatHandlerByType(int32_t type);
// -1 for null or a record without GetType.
int32_t OVFormatHandlerGetType(_t_OVFormatHandler* handler);
