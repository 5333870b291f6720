// Navigation and organizer panels: records of procedures that features and
// plug-ins register under a name, kept for the life of the application, and
// the viewer functions that show, hide, find and walk a document's panels.
// The first registration of a name stays.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

class YSToolBar;

// A panel view is the platform view that Create made.
using DVPanelView = void*;
using DVPanelCreateProc = DVPanelView (*)(DVDoc doc, void* reserved1, void* reserved2);
using DVPanelActionProc = void (*)(DVPanelView view);
using DVPanelCanProc = uint8_t (*)(DVPanelView view);
using DVPanelActivateProc = void (*)(DVPanelView view, int16_t activated);
using DVPanelGetIconProc = void* (*)();
using DVPanelGetHelpTextProc = void (*)(DUText text);
using DVPanelGetOrderProc = int32_t (*)();

struct _t_DVPanelHandlerRec {
  DVPanelCreateProc Create;
  DVPanelActionProc Copy;
  DVPanelCanProc CanCopy;
  DVPanelActionProc Cut;
  DVPanelCanProc CanCut;
  DVPanelActionProc Delete;
  DVPanelCanProc CanDelete;
  DVPanelActionProc Paste;
  DVPanelCanProc CanPaste;
  DVPanelActionProc SelectAll;
  DVPanelCanProc CanSelectAll;
  DVPanelActionProc DeselectAll;
  DVPanelCanProc CanDeselectAll;
  DVPanelActivateProc Activate;
  void* unused;
  DVPanelGetIconProc GetIcon;
  DVPanelGetHelpTextProc GetHelpText;
  DVPanelGetOrderProc GetOrder;
};
static_assert(sizeof(_t_DVPanelHandlerRec) == 144);
static_assert(offsetof(_t_DVPanelHandlerRec, Activate) == 13 * 8);
static_assert(offsetof(_t_DVPanelHandlerRec, GetIcon) == 15 * 8);
static_assert(offsetof(_t_DVPanelHandlerRec, GetOrder) == 17 * 8);

struct _t_DVNavigationPanelRec {
  DUAtom name;
  int16_t flags;
  _t_DVPanelHandlerRec procs;
  YSToolBar* toolBar;
  DUText title;
};
static_assert(sizeof(_t_DVNavigationPanelRec) == 168);
static_assert(offsetof(_t_DVNavigationPanelRec, flags) == 4);
static_assert(offsetof(_t_DVNavigationPanelRec, procs) == 8);
static_assert(offsetof(_t_DVNavigationPanelRec, toolBar) == 152);
static_assert(offsetof(_t_DVNavigationPanelRec, title) == 160);

using DVOrganizerPanelCreateProc = DVPanelView (*)(DVDoc doc, void* reserved);

struct _t_DVOrganizerPanelHandlerRec {
  DVOrganizerPanelCreateProc Create;
  void* reserved1;
  DVPanelGetIconProc GetIcon;
  void* reserved3[3];
};
static_assert(sizeof(_t_DVOrganizerPanelHandlerRec) == 48);
static_assert(offsetof(_t_DVOrganizerPanelHandlerRec, GetIcon) == 16);

struct _t_DVOrganizerPanelRec {
  DUAtom name;
  _t_DVOrganizerPanelHandlerRec procs;
  YSToolBar* toolBar;
  DUText title;
};
static_assert(sizeof(_t_DVOrganizerPanelRec) == 72);
static_assert(offsetof(_t_DVOrganizerPanelRec, procs) == 8);
static_assert(offsetof(_t_DVOrganizerPanelRec, toolBar) == 56);
static_assert(offsetof(_t_DVOrganizerPanelRec, title) == 64);

// Answer 0 to stop.
using DVPanelEnumProc = DUBool (*)(DVPanelView view, void* clientData);

void DVAppRegisterNavigationPanel(const char* name, const char* title, int16_t flags,
                                  const _t_DVPanelHandlerRec* procs, YSToolBar* toolBar);
_t_DVNavigationPanelRec* DVFindNavigationPanelByName(DUAtom name);
void DVDocShowNavigationPanel(DVDoc doc, DUAtom name, uint8_t show);
DUBool DVDocIsPanelVisible(DVDoc doc, DUAtom name);
void DVDocHideAllNavigationPanel(DVDoc doc);
void DVDocClearNavigationPanel(DVDoc doc);
void DVDocClearNavigationPanelByName(DVDoc doc, DUAtom name);
DVPanelView DVDocGetPanel(DVDoc doc, DUAtom name);
// The window is not read: the active document's panel.
DVPanelView DVWindowGetPanel(void* window, DUAtom name);
void DVDocEnumNavigationPanel(DVDoc doc, DUAtom name, DUBool onlyVisible, DVPanelEnumProc proc,
                              void* clientData);

void DVAppRegisterOrganizerPanel(const char* name, const char* title,
                                 const _t_DVOrganizerPanelHandlerRec* procs, YSToolBar* toolBar);
_t_DVOrganizerPanelRec* DVFindOrganizerPanelByName(DUAtom name);
DVPanelView DVDocGetOrganizerPanel(DVDoc doc, const char* name);
void DVAppShowOrganizerPanel(DVDoc doc, DUAtom name, uint8_t show);

// The edit commands a focused panel may take over, each an action with the
// enabling procedure that follows it in the record.
enum class DVPanelEdit { Copy, Cut, Delete, Paste, SelectAll, DeselectAll };
// Whether the focused panel (by name) takes the command; then *enabled
// says whether it is enabled (always, without an enabling procedure).
bool DVPanelTakesEdit(DUAtom focusedPanel, DVPanelView view, DVPanelEdit edit, bool* enabled);
// Runs the command in the panel; false when the panel does not take it.
bool DVPanelDoEdit(DUAtom focusedPanel, DVPanelView view, DVPanelEdit edit);
// The panel's Activate procedure, when it has one.
void DVPanelActivate(DUAtom name, DVPanelView view, bool activated);
