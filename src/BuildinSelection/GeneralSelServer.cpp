/*
 * Puts the Text, Authoring and Image servers behind one selection type, "General". Its selection
 * data is a wrapper with a kind and the wrapped server's own data: a procedure picks the server by
 * the kind and calls the same slot with the inner data. The inner data belongs to the wrapped
 * server, and this code makes and frees only the wrapper around it. Without a selection,
 * select-all tries Text and then Authoring, while pasting goes to Authoring in any case.
 */
#include "BuildinSelection/GeneralSelServer.h"

#include "DVAPI/DVSelectionServer.h"

#include <folvane/du.h>

namespace {

DUAtom generalType()
{
  return DUAtomFromString("General");
}

// Looked up on every call, so a plug-in's replacement is found.
_t_DVDocSelectionServer* serverNamed(const char* type)
{
  return DVDocGetSelectionServerByType(DUAtomFromString(type));
}

// A kind outside these three gives null, which the callers treat like a missing procedure.
_t_DVDocSelectionServer* serverOfKind(int32_t kind)
{
  switch (kind) {
  case kGeneralSelText:
    return serverNamed("Text");
  case kGeneralSelAuthoring:
    return serverNamed("Authoring");
  case kGeneralSelImage:
    return serverNamed("Image");
  default:
    return nullptr;
  }
}

GeneralSelData* wrapper(void* data)
{
  return static_cast<GeneralSelData*>(data);
}

// Null data means no selection and gives a null server, so a caller that has tested the server can
// use wrapper(data) without a test of its own.
_t_DVDocSelectionServer* serverOf(void* data)
{
  return data ? serverOfKind(wrapper(data)->kind) : nullptr;
}

// Calls the wrapped server's procedure, when it has one, with the wrapped
// data; answers `none` otherwise.
template <class Proc, class R, class... Args>
R forward(void* data, Proc _t_DVDocSelectionServer::*slot, R none, Args... args)
{
  // Fits only slots that return a value and take the data last; KeyDown and ShowMenu, with
  // arguments after the data, and slots that return nothing are called directly. R is taken from
  // `none`, so GeneralSelectAll casts its null to void*: a bare nullptr would make R a type that
  // the server's answer cannot convert to.
  _t_DVDocSelectionServer* server = serverOf(data);
  if (!server || !(server->*slot))
    return none;
  return (server->*slot)(args..., wrapper(data)->data);
}

DUAtom GeneralGetType()
{
  return generalType();
}

// Names the server behind the selection, "Authoring" for a wrapped chain of objects, where
// GeneralGetType answers "General" whatever is wrapped.
DUAtom GeneralGetSelectionType(DVDoc, void* data)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  return server && server->GetType ? server->GetType() : generalType();
}

void GeneralGettingSelection(DVDoc doc, void* data, DUBool highlight)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (server && server->GettingSelection)
    server->GettingSelection(doc, wrapper(data)->data, highlight);
}

// The server goes first because its data is read from the wrapper, which the last step frees. The
// wrapper is freed even when no server answers for its kind.
void GeneralLosingSelection(DVDoc doc, void* data, DUBool highlight)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (server && server->LosingSelection)
    server->LosingSelection(doc, wrapper(data)->data, highlight);
  ReleaseGeneralSelData(wrapper(data));
}

// Both wrappers of one kind reach the wrapped server, and its answer comes
// back in a new wrapper of the kind. The other wrapper is spent once the
// server has seen it; the current one too, unless a refusal leaves it the
// document's selection.
template <class Proc>
void* combine(DVDoc doc, void* current, void* other, DUBool highlight,
              Proc _t_DVDocSelectionServer::*slot, bool keepCurrentOnRefusal)
{
  // Data of two kinds belongs to two servers, so text and objects are never merged: null comes
  // back before a server is called.
  if (!current || !other || wrapper(current)->kind != wrapper(other)->kind)
    return nullptr;
  _t_DVDocSelectionServer* server = serverOf(current);
  if (!server || !(server->*slot))
    return nullptr;
  // Read now, because both wrappers are freed before the new one is made.
  const int32_t kind = wrapper(current)->kind;
  void* answer = (server->*slot)(doc, wrapper(current)->data, wrapper(other)->data, highlight);
  ReleaseGeneralSelData(wrapper(other));
  if (!answer && keepCurrentOnRefusal)
    return nullptr;
  ReleaseGeneralSelData(wrapper(current));
  return MakeGeneralSelData(kind, answer);
}

// A refusal keeps the current wrapper: the document goes on holding it as
// its selection, so freeing it here would leave that pointer dangling.
void* GeneralAddedToSelection(DVDoc doc, void* current, void* added, DUBool highlight)
{
  return combine(doc, current, added, highlight, &_t_DVDocSelectionServer::AddedToSelection, true);
}

// Null from the server leaves the document without a selection.
void* GeneralRemovedFromSelection(DVDoc doc, void* current, void* removed, DUBool highlight)
{
  return combine(doc, current, removed, highlight, &_t_DVDocSelectionServer::RemovedFromSelection,
                 false);
}

// Without a selection: all text when there is any, else all authoring
// objects, never both.
DUBool GeneralCanSelectAll(DVDoc doc, void* data)
{
  if (data)
    return forward(data, &_t_DVDocSelectionServer::CanSelectAll, DUBool(0), doc);
  // Asks in the same order as GeneralSelectAll, with null data because nothing is selected yet.
  // Text that can be selected settles the answer without asking Authoring.
  for (const char* type : {"Text", "Authoring"}) {
    _t_DVDocSelectionServer* server = serverNamed(type);
    if (server && server->CanSelectAll && server->CanSelectAll(doc, nullptr))
      return 1;
  }
  return 0;
}

void* GeneralSelectAll(DVDoc doc, void* data)
{
  if (data) {
    const int32_t kind = wrapper(data)->kind;
    return MakeGeneralSelData(
        kind, forward(data, &_t_DVDocSelectionServer::SelectAll, static_cast<void*>(nullptr), doc));
  }
  // The kind stands beside the type name because the wrapper made below must lead serverOfKind
  // back to the server that made the data.
  const struct {
    const char* type;
    int32_t kind;
  } order[] = {{"Text", kGeneralSelText}, {"Authoring", kGeneralSelAuthoring}};
  // A server that agrees but then answers null does not end the search. In a document with form
  // fields and no text, Text is passed over and the Authoring chain is wrapped with the authoring
  // kind.
  for (const auto& candidate : order) {
    _t_DVDocSelectionServer* server = serverNamed(candidate.type);
    if (!server || !server->CanSelectAll || !server->SelectAll ||
        !server->CanSelectAll(doc, nullptr))
      continue;
    if (void* all = server->SelectAll(doc, nullptr))
      return MakeGeneralSelData(candidate.kind, all);
  }
  return nullptr;
}

DUBool GeneralCanProperties(DVDoc doc, void* data)
{
  return forward(data, &_t_DVDocSelectionServer::CanProperties, DUBool(0), doc);
}

void GeneralProperties(DVDoc doc, void* data)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (server && server->Properties)
    server->Properties(doc, wrapper(data)->data);
}

DUBool GeneralCanDelete(DVDoc doc, void* data)
{
  return forward(data, &_t_DVDocSelectionServer::CanDelete, DUBool(0), doc);
}

// The wrapped server frees its data when it deletes or cuts; the wrapper
// goes with it.
DUBool deleteOrCut(DVDoc doc, void* data, DVSelFlagProc _t_DVDocSelectionServer::*slot)
{
  // An answer of 0 leaves the wrapper in place, as the document still has its selection:
  // AuthoringSelCut, for one, answers 0 after a failed copy with the chain kept.
  if (!forward(data, slot, DUBool(0), doc))
    return 0;
  ReleaseGeneralSelData(wrapper(data));
  return 1;
}

DUBool GeneralDelete(DVDoc doc, void* data)
{
  return deleteOrCut(doc, data, &_t_DVDocSelectionServer::Delete);
}

DUBool GeneralCanCopy(DVDoc doc, void* data)
{
  return forward(data, &_t_DVDocSelectionServer::CanCopy, DUBool(0), doc);
}

void GeneralCopy(DVDoc doc, void* data)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (server && server->Copy)
    server->Copy(doc, wrapper(data)->data);
}

void GeneralEnumSelection(DVDoc doc, void* data, void* proc, void* clientData)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (server && server->EnumSelection)
    server->EnumSelection(doc, wrapper(data)->data, proc, clientData);
}

void GeneralShowSelection(DVDoc doc, void* data)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (server && server->ShowSelection)
    server->ShowSelection(doc, wrapper(data)->data);
}

DUBool GeneralCanCut(DVDoc doc, void* data)
{
  return forward(data, &_t_DVDocSelectionServer::CanCut, DUBool(0), doc);
}

DUBool GeneralCut(DVDoc doc, void* data)
{
  return deleteOrCut(doc, data, &_t_DVDocSelectionServer::Cut);
}

// Pasting makes authoring objects whatever is selected.
DUBool GeneralCanPaste(DVDoc doc)
{
  _t_DVDocSelectionServer* server = serverNamed("Authoring");
  return server && server->CanPaste ? server->CanPaste(doc) : DUBool(0);
}

// No wrapper is made here, since AuthoringSelPaste itself sets a new "General" selection around
// what it pasted.
void GeneralPaste(DVDoc doc)
{
  _t_DVDocSelectionServer* server = serverNamed("Authoring");
  if (server && server->Paste)
    server->Paste(doc);
}

// The answer 0 says that the key was not used; it is also given without a selection or when the
// wrapped server has no KeyDown.
DUBool GeneralKeyDown(DVDoc doc, void* data, uint16_t key, int16_t flags)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  return server && server->KeyDown ? server->KeyDown(doc, wrapper(data)->data, key, flags)
                                   : DUBool(0);
}

DUBool GeneralShowMenu(DVDoc doc, void* data, int32_t x, int32_t y)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  return server && server->ShowMenu ? server->ShowMenu(doc, wrapper(data)->data, x, y) : DUBool(0);
}

void GeneralHighlightSelectionEx(DVDoc doc, DVPageView view, void* data)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (server && server->HighlightSelectionEx)
    server->HighlightSelectionEx(doc, view, wrapper(data)->data);
}

// ShowFormatPanel decides first: without it the answer is 0. A missing CanFormatPanel then counts
// as a yes, unlike the queries that go through forward, where a missing procedure means 0.
DUBool GeneralCanFormatPanel(DVDoc doc, void* data)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (!server || !server->ShowFormatPanel)
    return 0;
  return !server->CanFormatPanel || server->CanFormatPanel(doc, wrapper(data)->data);
}

void GeneralShowFormatPanel(DVDoc doc, DUBool show, void* data)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (server && server->ShowFormatPanel)
    server->ShowFormatPanel(doc, uint16_t(show), wrapper(data)->data);
}

void GeneralUpdateFormatPanel(DVDoc doc, void* data)
{
  _t_DVDocSelectionServer* server = serverOf(data);
  if (server && server->UpdateFormatPanel)
    server->UpdateFormatPanel(doc, wrapper(data)->data);
}

} // namespace

// Registers under the type that GeneralGetType answers, the same "General" that AuthoringSelPaste
// names when it sets its selection. Slots left out stay null because the table starts zeroed.
void RegisterGeneralSelServer()
{
  _t_DVDocSelectionServer server{};
  server.size = sizeof server;
  server.GetType = GeneralGetType;
  server.GettingSelection = GeneralGettingSelection;
  server.AddedToSelection = GeneralAddedToSelection;
  server.LosingSelection = GeneralLosingSelection;
  server.RemovedFromSelection = GeneralRemovedFromSelection;
  server.CanSelectAll = GeneralCanSelectAll;
  server.SelectAll = GeneralSelectAll;
  server.CanProperties = GeneralCanProperties;
  server.Properties = GeneralProperties;
  server.CanDelete = GeneralCanDelete;
  server.Delete = GeneralDelete;
  server.CanCopy = GeneralCanCopy;
  server.Copy = GeneralCopy;
  server.EnumSelection = GeneralEnumSelection;
  server.ShowSelection = GeneralShowSelection;
  server.CanCut = GeneralCanCut;
  server.Cut = GeneralCut;
  server.CanPaste = GeneralCanPaste;
  server.Paste = GeneralPaste;
  server.KeyDown = GeneralKeyDown;
  server.GetSelectionType = GeneralGetSelectionType;
  server.ShowMenu = GeneralShowMenu;
  server.HighlightSelectionEx = GeneralHighlightSelectionEx;
  server.CanFormatPanel = GeneralCanFormatPanel;
  server.ShowFormatPanel = GeneralShowFormatPanel;
  server.UpdateFormatPanel = GeneralUpdateFormatPanel;
  DVDocRegisterSelectionServer(&server);
}
