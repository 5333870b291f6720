// Selection servers: the record that knows one kind of selection, the
// registry of kept copies, key dispatch to the current selection and the
// choice of the server that pastes.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

typedef DUAtom (*DVSelGetTypeProc)(void);
typedef void (*DVSelGettingSelectionProc)(DVDoc doc, void* data, DUBool highlight);
typedef void* (*DVSelAddedToSelectionProc)(DVDoc doc, void* current, void* added, DUBool highlight);
typedef void (*DVSelLosingSelectionProc)(DVDoc doc, void* data, DUBool highlight);
typedef void* (*DVSelRemovedFromSelectionProc)(DVDoc doc, void* current, void* removed,
                                               DUBool highlight);
typedef DUBool (*DVSelQueryProc)(DVDoc doc, void* data);
typedef void* (*DVSelSelectAllProc)(DVDoc doc, void* data);
typedef void (*DVSelDataProc)(DVDoc doc, void* data);
typedef DUBool (*DVSelFlagProc)(DVDoc doc, void* data);
typedef void (*DVSelEnumProc)(DVDoc doc, void* data, void* proc, void* clientData);
typedef DUBool (*DVSelCanPasteProc)(DVDoc doc);
typedef void (*DVSelPasteProc)(DVDoc doc);
typedef DUBool (*DVSelKeyProc)(DVDoc doc, void* data, uint16_t key, int16_t flags);
typedef DUAtom (*DVSelGetSelectionTypeProc)(DVDoc doc, void* data);
typedef DUBool (*DVSelShowMenuProc)(DVDoc doc, void* data, int32_t x, int32_t y);
typedef void (*DVSelHighlightSelectionExProc)(DVDoc doc, DVPageView view, void* data);
typedef DUBool (*DVSelInsertTextProc)(DVDoc doc, void* data, int32_t count, const char16_t* chars,
                                      int16_t flags);
typedef void (*DVSelShowFormatPanelProc)(DVDoc doc, DUBool show, void* data);

// A record of 37 procedure slots after the size; empty slots are not
// served.
struct _t_DVDocSelectionServer {
  uint64_t size; // 304
  DVSelGetTypeProc GetType;
  DVSelGettingSelectionProc GettingSelection;
  DVSelAddedToSelectionProc AddedToSelection;
  DVSelLosingSelectionProc LosingSelection;
  DVSelRemovedFromSelectionProc RemovedFromSelection;
  DVSelQueryProc CanSelectAll;
  DVSelSelectAllProc SelectAll;
  DVSelQueryProc CanProperties;
  DVSelDataProc Properties;
  DVSelQueryProc CanDelete;
  DVSelFlagProc Delete;
  DVSelQueryProc CanCopy;
  DVSelDataProc Copy;
  DVSelEnumProc EnumSelection;
  DVSelDataProc ShowSelection;
  DVSelQueryProc CanCut;
  DVSelFlagProc Cut;
  DVSelCanPasteProc CanPaste;
  DVSelPasteProc Paste;
  DVSelKeyProc KeyDown;
  DVSelDataProc HighlightSelection;
  DVSelGetSelectionTypeProc GetSelectionType;
  DVSelEnumProc EnumPageRanges;
  void* reserved192[2];
  void* GetAVRect;
  DVSelShowMenuProc ShowMenu;
  DVSelHighlightSelectionExProc HighlightSelectionEx;
  void* reserved232[3];
  DVSelInsertTextProc InsertText;
  void* reserved264;
  DVSelQueryProc CanFormatPanel;
  DVSelShowFormatPanelProc ShowFormatPanel;
  DVSelDataProc UpdateFormatPanel;
  DVSelKeyProc PerformKeyEquivalent;
};
static_assert(sizeof(_t_DVDocSelectionServer) == 304);
static_assert(offsetof(_t_DVDocSelectionServer, GetType) == 8);
static_assert(offsetof(_t_DVDocSelectionServer, GettingSelection) == 16);
static_assert(offsetof(_t_DVDocSelectionServer, AddedToSelection) == 24);
static_assert(offsetof(_t_DVDocSelectionServer, LosingSelection) == 32);
static_assert(offsetof(_t_DVDocSelectionServer, RemovedFromSelection) == 40);
static_assert(offsetof(_t_DVDocSelectionServer, CanSelectAll) == 48);
static_assert(offsetof(_t_DVDocSelectionServer, SelectAll) == 56);
static_assert(offsetof(_t_DVDocSelectionServer, CanProperties) == 64);
static_assert(offsetof(_t_DVDocSelectionServer, Properties) == 72);
static_assert(offsetof(_t_DVDocSelectionServer, CanDelete) == 80);
static_assert(offsetof(_t_DVDocSelectionServer, Delete) == 88);
static_assert(offsetof(_t_DVDocSelectionServer, CanCopy) == 96);
static_assert(offsetof(_t_DVDocSelectionServer, Copy) == 104);
static_assert(offsetof(_t_DVDocSelectionServer, EnumSelection) == 112);
static_assert(offsetof(_t_DVDocSelectionServer, ShowSelection) == 120);
static_assert(offsetof(_t_DVDocSelectionServer, CanCut) == 128);
static_assert(offsetof(_t_DVDocSelectionServer, Cut) == 136);
static_assert(offsetof(_t_DVDocSelectionServer, CanPaste) == 144);
static_assert(offsetof(_t_DVDocSelectionServer, Paste) == 152);
static_assert(offsetof(_t_DVDocSelectionServer, KeyDown) == 160);
static_assert(offsetof(_t_DVDocSelectionServer, HighlightSelection) == 168);
static_assert(offsetof(_t_DVDocSelectionServer, GetSelectionType) == 176);
static_assert(offsetof(_t_DVDocSelectionServer, EnumPageRanges) == 184);
static_assert(offsetof(_t_DVDocSelectionServer, reserved192) == 192);
static_assert(offsetof(_t_DVDocSelectionServer, GetAVRect) == 208);
static_assert(offsetof(_t_DVDocSelectionServer, ShowMenu) == 216);
static_assert(offsetof(_t_DVDocSelectionServer, HighlightSelectionEx) == 224);
static_assert(offsetof(_t_DVDocSelectionServer, reserved232) == 232);
static_assert(offsetof(_t_DVDocSelectionServer, InsertText) == 256);
static_assert(offsetof(_t_DVDocSelectionServer, reserved264) == 264);
static_assert(offsetof(_t_DVDocSelectionServer, CanFormatPanel) == 272);
static_assert(offsetof(_t_DVDocSelectionServer, ShowFormatPanel) == 280);
static_assert(offsetof(_t_DVDocSelectionServer, UpdateFormatPanel) == 288);
static_assert(offsetof(_t_DVDocSelectionServer, PerformKeyEquivalent) == 296);

// Keeps a 304-byte copy; a type already kept is overwritten in place.
// False for a record without a type.
DUBool DVDocRegisterSelectionServer(const _t_DVDocSelectionServer* server);
// The first kept server of that type, or null.
_t_DVDocSelectionServer* DVDocGetSelectionServerByType(DUAtom type);
// The type of the first kept server that can paste now; -1 when none.
DUAtom DVFindPasteSelServer(DVDoc doc);
// Offers a key to the server of the document's selection.
DUBool DVSelectionKeyDown(DVDoc doc, int32_t key, int32_t flags);

// What the general pasteboard holds for a paste.
struct DVPasteboardState {
  DUAtom serverType = DU_ATOM_NULL; // under "Tessarin Selection Server Type"
  bool hasImage = false;            // PNG or TIFF data
};
DVPasteboardState DVSelectionReadPasteboard();
// The selection types a paste tries, first to last.
std::vector<DUAtom> DVSelectionPasteCandidates(DVDoc doc, const DVPasteboardState& pasteboard);
// Whether the type's server has Paste and either has no CanPaste or it
// agrees; a raised engine error counts as a refusal.
bool DVSelectionCanPasteType(DVDoc doc, DUAtom type);
// Runs Paste of the first candidate that qualifies; false when none does.
DUBool DVSelectionPaste(DVDoc doc, const DVPasteboardState& pasteboard);
