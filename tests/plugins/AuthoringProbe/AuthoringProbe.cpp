// The authoring probe: an authoring handler of its own type for square
// annotations, registered through "ZodeDiva" entry 1028. It moves an
// annotation by setting its rectangle through "PDModel" and records each
// move as an undo record of the document, so arranging is undoable. A copy
// keeps a square's size; a paste makes a new square of that size.
#include "Common/DeviceGeometry.h"
#include "DVAPI/DVAuthHandler.h"
#include "History/DVUndoHandler.h"
#include "PluginTables.h"
#include "ProbeMain.h"

#include <folvane/dd.h>

namespace {

HFT gViewer = nullptr;
HFT gModel = nullptr;
probe_main::AtomFromString gAtomOf = nullptr;

template <class Proc> Proc viewer(uint32_t n)
{
  return test_plugin::entry<Proc>(gViewer, n);
}
template <class Proc> Proc model(uint32_t n)
{
  return test_plugin::entry<Proc>(gModel, n);
}

// PDModel entries.
void getRect(DDAnnot annot, _t_DUFixedRect* r)
{
  model<void (*)(DDAnnot, _t_DUFixedRect*)>(174)(annot, r);
}
void setRect(DDAnnot annot, const _t_DUFixedRect* r)
{
  model<void (*)(DDAnnot, const _t_DUFixedRect*)>(175)(annot, r);
}
bool isSquare(DDAnnot annot)
{
  return model<DUAtom (*)(DDAnnot)>(171)(annot) == gAtomOf("Square");
}

DUAtom probeType()
{
  return gAtomOf("AuthoringProbe");
}

// One move: the annotation's rectangle before and after.
struct Move {
  DDAnnot annot;
  _t_DUFixedRect before;
  _t_DUFixedRect after;
};

Move* moveOf(DVUndo undo)
{
  return static_cast<Move*>(viewer<void* (*)(DVUndo)>(500)(undo));
}

_t_DVUndoHandler makeUndoHandler()
{
  _t_DVUndoHandler h{};
  h.size = sizeof h;
  h.type = "AuthoringProbeMove";
  h.Undo = [](DVUndo undo) -> int16_t {
    const Move* m = moveOf(undo);
    setRect(m->annot, &m->before);
    return 1;
  };
  h.Redo = [](DVUndo undo) -> int16_t {
    const Move* m = moveOf(undo);
    setRect(m->annot, &m->after);
    return 1;
  };
  h.Release = [](DVUndo undo) { delete moveOf(undo); };
  return h;
}
// Undo records keep the handler's address.
_t_DVUndoHandler gUndoHandler = makeUndoHandler();

_t_DUFixedRect offsetRect(DVPageView view, DVAuthObj obj, int32_t dx, int32_t dy)
{
  _t_DUFixedRect r{};
  getRect(obj->annot, &r);
  DVRect device{};
  viewer<void (*)(DVPageView, const _t_DUFixedRect*, DVRect*)>(413)(view, &r, &device);
  device.left += dx;
  device.right += dx;
  device.top += dy;
  device.bottom += dy;
  viewer<void (*)(DVPageView, const DVRect*, _t_DUFixedRect*)>(414)(view, &device, &r);
  return r;
}

DDAnnot moveObj(DVDoc doc, DDAnnot annot, int32_t, const _t_DUFixedRect* rect, DUBool)
{
  auto* m = new Move{annot, {}, *rect};
  getRect(annot, &m->before);
  viewer<DVUndo (*)(DVDoc, DVUndoHandler, void*)>(498)(doc, &gUndoHandler, m);
  setRect(annot, rect);
  return annot;
}

// What a copy keeps of a square: its size.
struct Copied {
  DUFixed width;
  DUFixed height;
};

void* copyObj(DVDoc, DVAuthObj obj)
{
  _t_DUFixedRect r{};
  getRect(obj->annot, &r);
  const DUFixed height = r.top > r.bottom ? r.top - r.bottom : r.bottom - r.top;
  return new Copied{r.right - r.left, height};
}

// A new square with its top-left at (x, y), added to the node.
DUBool pasteObj(DVDoc doc, void* data, DUFixed x, DUFixed y, DVAuthSelect node)
{
  const auto* copied = static_cast<const Copied*>(data);
  const int32_t pageNum = viewer<int32_t (*)(DVAuthSelect)>(1037)(node);
  const DDDoc pdDoc = viewer<DDDoc (*)(DVDoc)>(48)(doc);
  DDPage page = model<DDPage (*)(DDDoc, int32_t)>(83)(pdDoc, pageNum);
  if (!page)
    return 0;
  const _t_DUFixedRect rect{x, y, x + copied->width, y - copied->height};
  const DDAnnot annot = model<DDAnnot (*)(DDPage, int32_t, DUAtom, const _t_DUFixedRect*)>(162)(
      page, DD_ANNOT_INDEX_END, gAtomOf("Square"), &rect);
  model<void (*)(DDPage)>(84)(page);
  DVAuthSelect one = viewer<DVAuthSelect (*)(DVDoc, DDAnnot, int32_t)>(1030)(doc, annot, pageNum);
  if (!one)
    return 0;
  viewer<void (*)(DVAuthSelect, DVAuthSelect)>(1040)(node, one);
  return 1;
}

// Every square annotation of the page in one node.
DVAuthSelect selectAllOnPage(DVDoc doc, int32_t pageNum)
{
  const DDDoc pdDoc = viewer<DDDoc (*)(DVDoc)>(48)(doc);
  DDPage page = model<DDPage (*)(DDDoc, int32_t)>(83)(pdDoc, pageNum);
  if (!page)
    return nullptr;
  DVAuthSelect node = nullptr;
  const int32_t count = model<int32_t (*)(DDPage)>(158)(page);
  for (int32_t i = 0; i < count; ++i) {
    const DDAnnot annot = model<DDAnnot (*)(DDPage, int32_t)>(159)(page, i);
    if (!isSquare(annot))
      continue;
    DVAuthSelect one = viewer<DVAuthSelect (*)(DVDoc, DDAnnot, int32_t)>(1030)(doc, annot, pageNum);
    if (!node)
      node = one;
    else
      viewer<void (*)(DVAuthSelect, DVAuthSelect)>(1040)(node, one);
  }
  model<void (*)(DDPage)>(84)(page);
  return node;
}

DUBool registerHandler()
{
  _t_DVAuthHandler h{};
  h.GetType = probeType;
  h.AcceptAnnot = [](DVDoc, DDAnnot annot, DUBool) -> DUBool { return isSquare(annot) ? 1 : 0; };
  h.OffsetObjRect = offsetRect;
  h.MoveObj = moveObj;
  h.SelectAllOnPage = selectAllOnPage;
  h.CopyObj = copyObj;
  h.ReleaseCopyData = [](void* data) { delete static_cast<Copied*>(data); };
  h.PasteObj = pasteObj;
  viewer<void (*)(const _t_DVAuthHandler*)>(1028)(&h);
  return 1;
}

bool findTables(probe_main::AtomFromString atom, probe_main::GetHFT getHFT)
{
  gAtomOf = atom;
  gViewer = getHFT(atom("ZodeDiva"), 0x90000);
  gModel = getHFT(atom("PDModel"), 0x90000);
  return gViewer && gModel;
}

} // namespace

const probe_main::Probe probe_main::kProbe{"AuthoringProbe", findTables, registerHandler};
