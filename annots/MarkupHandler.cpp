#include "MarkupHandler.h"

#include "AnnotDrawing.h"
#include "AnnotTable.h"
#include "AnnotsImports.h"
#include "AnnotsUndo.h"
#include "AnnotsValues.h"
#include "LinkGeometry.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr std::array<const char*, 15> kSubtypes = {
    "Text",     "FreeText", "Highlight", "Underline", "StrikeOut",
    "Squiggly", "Square",   "Circle",    "Line",      "Polygon",
    "PolyLine", "Ink",      "Stamp",     "Caret",     "FileAttachment"};

constexpr int32_t kCursorArrow = 0;
constexpr uint16_t kKeyDelete = 8;
constexpr uint16_t kKeyForwardDelete = 127;

// The selection data of an "Annotation" selection; the server frees it.
struct AnnotSelection {
  DDAnnot annot;
  int32_t reserved;
};
static_assert(sizeof(AnnotSelection) == 12);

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

void openPopup(DDAnnot annot, DVPageView view)
{
  AnnotsFrame([&] {
    const DabObj popup = gAnn.DabDictGet(gAnn.DDAnnotGetDabObj(annot), AnnotsAtom("Popup"));
    if (gAnn.DabObjGetType(popup) != DAB_T_DICT)
      return;
    const DDDoc doc = gAnn.DVDocGetDDDoc(gAnn.DVPageViewGetDVDoc(view));
    // Reading a note is no edit: the open state goes with a save made for
    // another reason and leaves the document unchanged until then.
    const uint32_t flags = gAnn.DDDocGetFlags(doc);
    gAnn.DabDictPut(popup, AnnotsAtom("Open"), gAnn.DabNewBoolean(gAnn.DDDocGetDabDoc(doc), 0, 1));
    gAnn.DDDocClearFlags(doc, DD_DOC_MODIFIED & ~flags);
    DVRect rect{};
    gAnn.DVPageViewGetAnnotRectRZ(view, gAnn.DDAnnotFromDabObj(popup), &rect);
    gAnn.DVPageViewInvalidateRect(view, &rect);
  });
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

DUBool markupDoClick(DVAnnotHandler, DDAnnot annot, DVPageView view, int32_t, int32_t, int32_t,
                     int32_t clicks)
{
  if (clicks >= 2)
    openPopup(annot, view);
  else
    select(annot, view);
  return 1;
}

// Undo of a Delete: the undo data of the delete entry.
int16_t deleteUndo(DVUndo undo)
{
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
  static _t_DVUndoHandler handler =
      AnnotsUndoHandler("AnnotDelete", deleteUndo, deleteRedo, deleteRelease);
  return handler;
}

// The selected markup annotation of the document, when the selection is
// one.
bool selectedMarkup(DVDoc doc, DDAnnot* annot)
{
  if (gAnn.DVDocGetSelectionType(doc) != AnnotsAtom("Annotation"))
    return false;
  const auto* data = static_cast<const AnnotSelection*>(gAnn.DVDocGetSelection(doc));
  if (!data)
    return false;
  const char* subtype = gAnn.DUAtomGetString(gAnn.DDAnnotGetSubtype(data->annot));
  if (!subtype || !IsMarkupSubtype(subtype))
    return false;
  *annot = data->annot;
  return true;
}

int16_t deleteKey(DVPageView view, uint16_t key, int16_t, void*)
{
  if (key != kKeyDelete && key != kKeyForwardDelete)
    return 0;
  bool used = false;
  AnnotsFrame([&] {
    const DVDoc doc = gAnn.DVPageViewGetDVDoc(view);
    DDAnnot annot{};
    if (!doc || !selectedMarkup(doc, &annot))
      return;
    const int32_t page = gAnn.DVPageViewGetVisibleAnnotPage(view, annot);
    if (page < 0)
      return;
    gAnn.DVDocClearSelection(doc, 1);
    used = true;
    if (void* undo = AnnotDeleteKeepingUndo(doc, page, annot))
      gAnn.DVUndoNew(doc, &deleteUndoHandler(), undo);
  });
  return used ? 1 : 0;
}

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
        gAnn.DVAppRegisterAnnotHandler(&handler);
      }(),
      ...);
}

} // namespace

bool IsMarkupSubtype(const char* subtype)
{
  for (const char* name : kSubtypes)
    if (std::strcmp(name, subtype) == 0)
      return true;
  return false;
}

void RegisterMarkupHandlers()
{
  registerAll(std::make_index_sequence<kSubtypes.size()>());
  gAnn.DVAppRegisterForPageViewKeyDown(reinterpret_cast<void*>(&deleteKey), nullptr);
}

void UnregisterMarkupHandlers()
{
  gAnn.DVAppUnregisterForPageViewKeyDown(reinterpret_cast<void*>(&deleteKey));
}
