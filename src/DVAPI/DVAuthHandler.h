// Authoring handlers: records of procedures that plug-ins register per
// object type to let annotations and form fields be handled as objects on
// the page. Entries are kept in registration order, never replaced; lookups
// find the first of a type.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstddef>
#include <cstdint>

struct DVRect;
class YSAuthSelect;
class YSAuthCopyData;
using DVAuthSelect = YSAuthSelect*;

// One authoring object of a selection node.
struct _t_DVAuthObj {
  DUAtom type;
  DDAnnot annot;
  void* data;
};
static_assert(sizeof(_t_DVAuthObj) == 24);
static_assert(offsetof(_t_DVAuthObj, annot) == 4);
static_assert(offsetof(_t_DVAuthObj, data) == 16);

using DVAuthObj = _t_DVAuthObj*;

struct _t_DVAuthHandler {
  uint64_t field;
  DUAtom (*GetType)();
  DUBool (*AcceptAnnot)(DVDoc doc, DDAnnot annot, DUBool arranging);
  void* (*NewObjData)(DVDoc doc, DDAnnot annot);
  void (*ReleaseObjData)(void* data);
  int32_t (*HitTestObj)(DVPageView view, int32_t x, int32_t y, DDAnnot annot);
  void (*SetObjRect)(DVDoc doc, DDAnnot annot, int32_t pageNum, const _t_DUFixedRect* rect);
  _t_DUFixedRect (*OffsetObjRect)(DVPageView view, DVAuthObj obj, int32_t dx, int32_t dy);
  DDAnnot (*MoveObj)(DVDoc doc, DDAnnot annot, int32_t pageNum, const _t_DUFixedRect* rect,
                     DUBool copy);
  void (*ShowProperties)(DVDoc doc, DVAuthSelect select, int32_t flag);
  DUBool (*DeleteObj)(DVDoc doc, DDAnnot annot, int32_t pageNum);
  void* (*CopyObj)(DVDoc doc, DVAuthObj obj);
  void (*ReleaseCopyData)(void* data);
  // x, y: the new object's top-left on the page; what it makes goes into
  // the node.
  DUBool (*PasteObj)(DVDoc doc, void* data, DUFixed x, DUFixed y, DVAuthSelect node);
  void* reserved;
  DVAuthSelect (*SelectAllOnPage)(DVDoc doc, int32_t pageNum);
  DUBool (*CanKeyDown)(DVDoc doc, DVAuthObj obj, int16_t key, int16_t flags, DUBool snap);
  DUBool (*DoKeyDown)(DVDoc doc, DDAnnot annot, int32_t pageNum, int16_t key, int16_t flags,
                      DUBool snap);
  void (*HighlightObj)(DVPageView view, DVAuthObj obj, DUBool isCurrent, int32_t curIndex);
  DUBool (*CanCopyObj)(DVDoc doc, DVAuthObj obj);
  DUBool (*CanPasteObj)(DVDoc doc, void* data);
  DUBool (*CanModifyObj)(DVDoc doc, DVAuthObj obj);
  DUBool (*CanResizeObj)(DVDoc doc, DVAuthObj obj);
  DUBool (*CanMoveObj)(DVDoc doc, DVAuthObj obj);
  DUBool (*CanSelectAll)(DVDoc doc);
  DUBool (*DoClickObj)(DVPageView view, int32_t x, int32_t y, DDAnnot annot, int16_t flags,
                       int16_t clicks, void* extra);
  void (*UpdateFormatPanel)(DVDoc doc, DVAuthObj obj);
  void (*RemoveTooltips)(DVPageView view, intptr_t a, intptr_t b);
};
static_assert(sizeof(_t_DVAuthHandler) == 224);
static_assert(offsetof(_t_DVAuthHandler, ReleaseObjData) == 32);
static_assert(offsetof(_t_DVAuthHandler, OffsetObjRect) == 56);
static_assert(offsetof(_t_DVAuthHandler, CopyObj) == 88);
static_assert(offsetof(_t_DVAuthHandler, SelectAllOnPage) == 120);
static_assert(offsetof(_t_DVAuthHandler, CanModifyObj) == 168);
static_assert(offsetof(_t_DVAuthHandler, RemoveTooltips) == 216);

using DVAuthHandler = _t_DVAuthHandler*;

// Ignored when GetType answers -1, when DoKeyDown comes without CanKeyDown,
// or when a selection server serves that type.
void DVAppRegisterAuthHandler(const _t_DVAuthHandler* handler);
DVAuthHandler DVAppGetAuthHandlerByType(DUAtom type);
DVAuthHandler DVAppGetAuthHandlerFromAnnot(DVDoc doc, DDAnnot annot, DUBool arranging);
// Calls RemoveTooltips of every handler after the page view's own.
void DVRemoveAllTooltips(DVPageView view, intptr_t a, intptr_t b);

// The undo group around changes of several objects. The document layer's
// undo functions are bound at start-up; unbound, nothing is grouped.
struct DVAuthUndoHooks {
  void (*begin)(DVDoc doc);
  void (*end)(DVDoc doc, DUText undoTitle, DUText redoTitle);
};
void DVAuthInstallUndoHooks(DVAuthUndoHooks hooks);
void DVAuthBeginUndo(DVDoc doc);
// Titles are keys of the localized strings; null ends without titles.
void DVAuthEndUndo(DVDoc doc, const char* undoKey, const char* redoKey);
