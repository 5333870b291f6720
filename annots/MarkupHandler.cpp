/*
 * Registers one handler record per entry of kSubtypes, alike except for GetType, plus one key
 * callback. Clicks and keys meet in the viewer's Annotation selection: select stores the
 * annotation there, and selectedMarkup reads it back when Escape or Delete arrives. Escape closes
 * the pop-up of the selected note. Delete removes the annotation and files what
 * AnnotDeleteKeepingUndo returns as undo data, which deleteUndo, deleteRedo and deleteRelease
 * later receive.
 */
#include "MarkupHandler.h"

#include "AnnotDrawing.h"
#include "AnnotTable.h"
#include "AnnotsImports.h"
#include "AnnotsUndo.h"
#include "AnnotsValues.h"
#include "LinkGeometry.h"
#include "NotePopup.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// Both registration and IsMarkupSubtype work from this list. The size must equal the number of
// names: a larger one would leave null entries that IsMarkupSubtype passes to strcmp.
constexpr std::array<const char*, 15> kSubtypes = {
    "Text",     "FreeText", "Highlight", "Underline", "StrikeOut",
    "Squiggly", "Square",   "Circle",    "Line",      "Polygon",
    "PolyLine", "Ink",      "Stamp",     "Caret",     "FileAttachment"};

constexpr int32_t kCursorArrow = 0;
constexpr uint16_t kKeyDelete = 8;
constexpr uint16_t kKeyForwardDelete = 127;
constexpr uint16_t kKeyEscape = 27;

// The selection data of an "Annotation" selection; the server frees it.
struct AnnotSelection {
  DDAnnot annot;
  int32_t reserved;
};
static_assert(sizeof(AnnotSelection) == 12);

// The records are otherwise alike, so each subtype gets its own instance of this function with the
// index built in.
template <size_t I> DUAtom markupGetType(DVAnnotHandler)
{
  return AnnotsAtom(kSubtypes[I]);
}

DUBool markupPtInAnnot(DVAnnotHandler, DVPageView view, DDAnnot annot, int32_t x, int32_t y)
{
  bool hit = false;
  AnnotsFrame([&] { hit = AnnotHitAt(view, annot, x, y); });
  return hit ? 1 : 0;
}

void markupDraw(DVAnnotHandler, DDAnnot annot, DVPageView view, const DVRect*)
{
  AnnotDrawMarkup(annot, view);
}

DUBool markupAdjustCursor(DVAnnotHandler, DDAnnot, DVPageView, int32_t, int32_t)
{
  gAnn.DVSysSetCursor(gAnn.DVSysGetStandardCursor(kCursorArrow));
  return 1;
}

void select(DDAnnot annot, DVPageView view)
{
  const DVDoc doc = gAnn.DVPageViewGetDVDoc(view);
  auto* data = static_cast<AnnotSelection*>(gAnn.DUmalloc(sizeof(AnnotSelection)));
  if (!doc || !data)
    return;
  *data = {annot, 0};
  gAnn.DVDocSetSelection(doc, AnnotsAtom("Annotation"), data, 1);
}

// A double click opens the note's pop-up, or closes it when it is open.
DUBool markupDoClick(DVAnnotHandler, DDAnnot annot, DVPageView view, int32_t, int32_t, int32_t,
                     int32_t clicks)
{
  if (clicks < 2) {
    select(annot, view);
    return 1;
  }
  // The window system's double-click event after the second press counts
  // three: the pop-up stays as the second press left it.
  if (clicks > 2)
    return 1;
  AnnotsFrame([&] {
    // Opening and closing act on the note NoteThreadTop answers, while the selection takes the
    // clicked annotation; closeSelectedNote makes the same step to find the pop-up again.
    const DDAnnot note = NoteThreadTop(annot);
    const DDAnnot popup = NotePopupOf(note);
    if (NotePopupIsOpen(popup, view)) {
      NoteClosePopup(popup, view);
      return;
    }
    // Selected, the note's window closes again by Escape.
    select(annot, view);
    NoteOpenPopup(note, view);
  });
  return 1;
}

// The annotation is a note's pop-up when the click came from its window.
DUBool markupDoRightClick(DVAnnotHandler, DDAnnot annot, DVPageView view, int32_t x, int32_t y,
                          int32_t, int32_t)
{
  bool shown = false;
  AnnotsFrame([&] {
    // A click in a pop-up leaves the selection as it was; the menu still gets the pop-up
    // annotation.
    if (gAnn.DDAnnotGetSubtype(annot) != AnnotsAtom("Popup"))
      select(annot, view);
    shown = NoteShowMenu(annot, view, x, y);
  });
  return shown ? 1 : 0;
}

// Undo of a Delete: the undo data of the delete entry.
int16_t deleteUndo(DVUndo undo)
{
  // The first argument gives the direction, 1 for undo and 0 for redo. Both work on the same data,
  // which the undo record holds until deleteRelease.
  return AnnotUndoDelete(1, gAnn.DVUndoGetData(undo));
}

int16_t deleteRedo(DVUndo undo)
{
  return AnnotUndoDelete(0, gAnn.DVUndoGetData(undo));
}

void deleteRelease(DVUndo undo)
{
  AnnotReleaseUndo(gAnn.DVUndoGetData(undo));
}

_t_DVUndoHandler& deleteUndoHandler()
{
  // Static, because DVUndoNew is given its address and a local record would end with the call that
  // made it.
  static _t_DVUndoHandler handler =
      AnnotsUndoHandler("AnnotDelete", deleteUndo, deleteRedo, deleteRelease);
  return handler;
}

// The selected markup annotation of the document, when the selection is
// one; withPopup takes a selected pop-up for its note.
bool selectedMarkup(DVDoc doc, DDAnnot* annot, bool withPopup = false)
{
  // The type is checked before the cast below, since the data of another kind of selection need
  // not have this layout.
  if (gAnn.DVDocGetSelectionType(doc) != AnnotsAtom("Annotation"))
    return false;
  const auto* data = static_cast<const AnnotSelection*>(gAnn.DVDocGetSelection(doc));
  if (!data)
    return false;
  const char* subtype = gAnn.DUAtomGetString(gAnn.DDAnnotGetSubtype(data->annot));
  if (!subtype)
    return false;
  // Without withPopup a selected pop-up fails the subtype test below, as Popup is not in
  // kSubtypes. So Delete leaves it alone, while Escape goes through to its note.
  const DDAnnot owner =
      withPopup && std::strcmp(subtype, "Popup") == 0 ? NoteOwnerOf(data->annot) : data->annot;
  const char* ownerSubtype = gAnn.DUAtomGetString(gAnn.DDAnnotGetSubtype(owner));
  if (!ownerSubtype || !IsMarkupSubtype(ownerSubtype))
    return false;
  *annot = owner;
  return true;
}

// Escape closes the open pop-up of the selected note.
bool closeSelectedNote(DVPageView view)
{
  bool used = false;
  AnnotsFrame([&] {
    const DVDoc doc = gAnn.DVPageViewGetDVDoc(view);
    DDAnnot annot{};
    if (!doc || !selectedMarkup(doc, &annot, true))
      return;
    const DDAnnot popup = NotePopupOf(NoteThreadTop(annot));
    if (!NotePopupIsOpen(popup, view))
      return;
    NoteClosePopup(popup, view);
    used = true;
  });
  return used;
}

int16_t markupKey(DVPageView view, uint16_t key, int16_t, void*)
{
  // Escape is reported as used only when it closed a pop-up.
  if (key == kKeyEscape)
    return closeSelectedNote(view) ? 1 : 0;
  if (key != kKeyDelete && key != kKeyForwardDelete)
    return 0;
  bool used = false;
  AnnotsFrame([&] {
    const DVDoc doc = gAnn.DVPageViewGetDVDoc(view);
    DDAnnot annot{};
    if (!doc || !selectedMarkup(doc, &annot))
      return;
    // An annotation for which the view has no visible page is not deleted, and the key is reported
    // as unused.
    const int32_t page = gAnn.DVPageViewGetVisibleAnnotPage(view, annot);
    if (page < 0)
      return;
    // The selection is cleared while the annotation still exists, so that it does not go on naming
    // a deleted one. The key counts as used from here on, even if the deletion yields no undo data
    // or raises.
    gAnn.DVDocClearSelection(doc, 1);
    used = true;
    if (void* undo = AnnotDeleteKeepingUndo(doc, page, annot))
      gAnn.DVUndoNew(doc, &deleteUndoHandler(), undo);
  });
  return used ? 1 : 0;
}

// The comma fold calls the lambda once per index, so each pass fills and registers a fresh record
// with its own markupGetType.
template <size_t... I> void registerAll(std::index_sequence<I...>)
{
  (
      [] {
        _t_DVAnnotHandler handler{};
        handler.size = sizeof handler;
        handler.GetType = &markupGetType<I>;
        handler.PtInAnnotViewBBox = markupPtInAnnot;
        handler.AdjustCursor = markupAdjustCursor;
        handler.DoClick = markupDoClick;
        handler.DrawInRectEx = markupDraw;
        handler.DoRightClick = markupDoRightClick;
        gAnn.DVAppRegisterAnnotHandler(&handler);
      }(),
      ...);
}

} // namespace

bool IsMarkupSubtype(const char* subtype)
{
  // The match is exact and case-sensitive. The subtype must not be null, which selectedMarkup
  // checks before calling.
  for (const char* name : kSubtypes)
    if (std::strcmp(name, subtype) == 0)
      return true;
  return false;
}

void RegisterMarkupHandlers()
{
  registerAll(std::make_index_sequence<kSubtypes.size()>());
  gAnn.DVAppRegisterForPageViewKeyDown(reinterpret_cast<void*>(&markupKey), nullptr);
}

void UnregisterMarkupHandlers()
{
  gAnn.DVAppUnregisterForPageViewKeyDown(reinterpret_cast<void*>(&markupKey));
}
