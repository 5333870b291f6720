// Tools: the record that features and plug-ins fill, the registry of kept
// copies, the default tool and each document's active tool.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct _t_DVTool;
struct _t_DVDocSelectionServer;

// The size value that marks the older form, with 16-bit click and cursor
// coordinates; it is also that form's length in bytes.
inline constexpr uint64_t kDVToolOlderFormSize = 112;

typedef void (*DVToolActivateProc)(_t_DVTool* tool, DUBool persistent);
typedef void (*DVToolDeactivateProc)(_t_DVTool* tool);
typedef DUBool (*oldDVToolDoClickProc)(_t_DVTool* tool, DVPageView view, int16_t x, int16_t y,
                                       int16_t flags, int16_t clicks);
typedef DUBool (*oldDVToolAdjustCursorProc)(_t_DVTool* tool, DVPageView view, int16_t x, int16_t y);
typedef DUBool (*DVToolDoKeyDownProc)(_t_DVTool* tool, uint16_t key, int16_t flags);
typedef DUAtom (*DVToolGetTypeProc)(_t_DVTool* tool);
typedef DUBool (*DVToolIsPersistentProc)(_t_DVTool* tool);
typedef DUBool (*DVComputeEnabledProc)(void* clientData);
typedef void (*DVToolDoLeaveProc)(_t_DVTool* tool, DVPageView view);
typedef _t_DVDocSelectionServer* (*DVToolGetSelectionServerProc)(_t_DVTool* tool, DVDoc doc);
typedef DUBool (*DVToolDoClickProc)(_t_DVTool* tool, DVPageView view, int32_t x, int32_t y,
                                    int32_t flags, int32_t clicks);
typedef DUBool (*DVToolAdjustCursorProc)(_t_DVTool* tool, DVPageView view, int32_t x, int32_t y);
typedef void (*DVToolReleaseProc)(_t_DVTool* tool);
typedef int32_t (*DVToolGetTrackPosProc)(_t_DVTool* tool, DVPageView view, int32_t* pageNum);

// A zeroed record with the slots the tool serves; empty slots are not
// served.
struct _t_DVTool {
  uint64_t size; // 112: older form; anything else: current form
  DVToolActivateProc Activate;
  DVToolDeactivateProc Deactivate;
  oldDVToolDoClickProc oldDoClick;
  oldDVToolAdjustCursorProc oldAdjustCursor;
  DVToolDoKeyDownProc DoKeyDown;
  DVToolGetTypeProc GetType; // -1: none
  DVToolIsPersistentProc IsPersistent;
  int32_t cursorID; // standard cursor when no cursor procedure serves
  uint8_t pad68[4];
  DVComputeEnabledProc ComputeEnabled;
  void* computeEnabledData;
  oldDVToolDoClickProc oldDoRightClick;
  DVToolDoLeaveProc DoLeave;
  DVToolGetSelectionServerProc GetSelectionServer;
  DVToolDoClickProc DoClick;
  DVToolAdjustCursorProc AdjustCursor;
  DVToolDoClickProc DoRightClick;
  void* reserved136;
  DVToolReleaseProc Release; // called only when the registry is torn down
  void* reserved152[3];
  void* GetTrackIcon;
  DVToolGetTrackPosProc GetTrackPos;
  void* reserved192;
};
static_assert(sizeof(_t_DVTool) == 200);
static_assert(offsetof(_t_DVTool, Activate) == 8);
static_assert(offsetof(_t_DVTool, Deactivate) == 16);
static_assert(offsetof(_t_DVTool, oldDoClick) == 24);
static_assert(offsetof(_t_DVTool, oldAdjustCursor) == 32);
static_assert(offsetof(_t_DVTool, DoKeyDown) == 40);
static_assert(offsetof(_t_DVTool, GetType) == 48);
static_assert(offsetof(_t_DVTool, IsPersistent) == 56);
static_assert(offsetof(_t_DVTool, cursorID) == 64);
static_assert(offsetof(_t_DVTool, ComputeEnabled) == 72);
static_assert(offsetof(_t_DVTool, computeEnabledData) == 80);
static_assert(offsetof(_t_DVTool, oldDoRightClick) == 88);
static_assert(offsetof(_t_DVTool, DoLeave) == 96);
static_assert(offsetof(_t_DVTool, GetSelectionServer) == 104);
static_assert(offsetof(_t_DVTool, DoClick) == 112);
static_assert(offsetof(_t_DVTool, AdjustCursor) == 120);
static_assert(offsetof(_t_DVTool, DoRightClick) == 128);
static_assert(offsetof(_t_DVTool, reserved136) == 136);
static_assert(offsetof(_t_DVTool, Release) == 144);
static_assert(offsetof(_t_DVTool, reserved152) == 152);
static_assert(offsetof(_t_DVTool, GetTrackIcon) == 176);
static_assert(offsetof(_t_DVTool, GetTrackPos) == 184);
static_assert(offsetof(_t_DVTool, reserved192) == 192);

// Keeps a copy of the record; a type already kept is overwritten in place,
// so existing handles run the new procedures. Only the bytes the size
// field declares are read (all 200 when it is 0); the rest is zeroed.
void DVAppRegisterTool(const _t_DVTool* tool);
// The first kept tool of that type, or null.
_t_DVTool* DVAppGetToolByName(DUAtom type);
// Answer 0 to stop.
typedef DUBool (*DVToolEnumProc)(_t_DVTool* tool, void* clientData);
void DVAppEnumTools(DVToolEnumProc proc, void* clientData);
// "SelectTool" when the preference UseSelectTool is on, else "Hand".
_t_DVTool* DVAppGetDefaultTool();

_t_DVTool* DVDocGetActiveTool(DVDoc doc);
_t_DVTool* DVDocGetLastActiveTool(DVDoc doc);
void DVDocSetActiveTool(DVDoc doc, _t_DVTool* tool, DUBool persistent);
_t_DVTool* DVAppGetActiveTool();
_t_DVTool* DVAppGetLastActiveTool();
void DVAppSetActiveTool(_t_DVTool* tool, DUBool persistent);

DUAtom DVToolGetType(_t_DVTool* tool);

// Closes the loupe window when doc's active tool is the loupe; the loupe
// installs how it closes, since the window lives above this layer.
using DVCloseLoupeWindowProc = void (*)();
// Answers the previous one; null closes nothing.
DVCloseLoupeWindowProc DVSetCloseLoupeWindowProc(DVCloseLoupeWindowProc proc);
void DVDocCloseLoupeWindow(DVDoc doc);
DUBool DVToolIsEnable(_t_DVTool* tool);
void DVToolActivate(_t_DVTool* tool, DUBool persistent);
void DVToolDeactivate(_t_DVTool* tool);
DUBool DVToolIsPersistent(_t_DVTool* tool);
