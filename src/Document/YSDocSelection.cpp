// The document's one selection: the document keeps the server's type and
// data and routes each request to the registered server of that type.
#include "DVAPI/DVGeneralSelData.h"
#include "DVAPI/DVPropertyRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "Document/YSDoc.h"
#include "Document/YSDocWindows.h"

#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/notify.h>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// A null atom means nothing is selected, so it never reaches the server lookup. Callers read a
// null result as having no one to route the request to.
_t_DVDocSelectionServer* serverOf(DUAtom type)
{
  return type == DU_ATOM_NULL ? nullptr : DVDocGetSelectionServerByType(type);
}

// The General kind that wraps a server type; 0 when it cannot be wrapped.
int32_t generalKindOf(DUAtom type)
{
  if (type == atom("Text"))
    return kGeneralSelText;
  if (type == atom("Authoring"))
    return kGeneralSelAuthoring;
  if (type == atom("Image"))
    return kGeneralSelImage;
  return 0;
}

// Rewrites type and data in place. Null data and types other than General pass through unchanged.
void unwrapForNotification(DVDoc doc, DUAtom& type, void*& data)
{
  if (!data || type != atom("General"))
    return;
  // The server has to see the wrapper itself, so the type is asked for before data is replaced
  // with the wrapped pointer below.
  if (_t_DVDocSelectionServer* general = serverOf(type); general && general->GetSelectionType)
    type = general->GetSelectionType(doc, data);
  data = GetDocGeneralSelData(static_cast<GeneralSelData*>(data));
}

} // namespace

// The server may report another type than the stored one; selType_ is the answer when no server or
// no such callback exists.
DUAtom YSDoc::getSelectionType() const
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (server && server->GetSelectionType)
    return server->GetSelectionType(dvDoc(), selData_);
  return selType_;
}

// For a General selection this is the wrapped data, while the server callbacks in this file
// receive the wrapper held in selData_.
void* YSDoc::getSelection() const
{
  if (selType_ != DU_ATOM_NULL && selType_ == atom("General"))
    return GetDocGeneralSelData(static_cast<GeneralSelData*>(selData_));
  return selData_;
}

// Notifications name the wrapped type and data of a General selection.
void YSDoc::notifyAVDocWillClearSelection(DUAtom type, void* data)
{
  // type and data are by-value copies, so unwrapping them leaves selType_ and selData_ alone.
  unwrapForNotification(dvDoc(), type, data);
  Notify_DVDocWillClearSelection(dvDoc(), type, data);
}

void YSDoc::notifyAVDocDidSetSelection(DUAtom type, void* data)
{
  unwrapForNotification(dvDoc(), type, data);
  Notify_DVDocDidSetSelection(dvDoc(), type, data);
}

// The new pair is stored first, so a server callback that asks the document already finds the new
// selection. The windows are told even when no server is registered.
void YSDoc::gettingSelection(DUAtom type, void* data, bool highlight)
{
  selType_ = type;
  selData_ = data;
  _t_DVDocSelectionServer* server = serverOf(type);
  if (server && server->GettingSelection)
    server->GettingSelection(dvDoc(), data, highlight);
  windows_->selectionGained(server, data);
}

// The fields are emptied before the server is called, so a callback that asks the document finds
// no selection. The parameters are copies, which is why setSelection can pass the fields
// themselves.
void YSDoc::losingSelection(DUAtom type, void* data, bool highlight)
{
  selType_ = DU_ATOM_NULL;
  selData_ = nullptr;
  if (type != DU_ATOM_NULL && data) {
    _t_DVDocSelectionServer* server = serverOf(type);
    if (server && server->LosingSelection)
      server->LosingSelection(dvDoc(), data, highlight);
  }
  windows_->selectionLost();
}

// The order is will-clear, losing, gaining, did-set. A null type or null data returns false, but
// by then the old selection has already gone.
bool YSDoc::setSelection(DUAtom type, void* data, bool highlight, bool showFloating)
{
  notifyAVDocWillClearSelection(selType_, selData_);
  losingSelection(selType_, selData_, highlight);
  if (type == DU_ATOM_NULL || !data)
    return false;
  gettingSelection(type, data, highlight);
  notifyAVDocDidSetSelection(type, data);
  if (showFloating && DVDocGetSelectionType(dvDoc()) == atom("Text"))
    windows_->showTextFloatingBar();
  return true;
}

// Data of the selected type is merged by its server; data of another type replaces the whole
// selection through setSelection.
bool YSDoc::addToSelection(DUAtom type, void* data, bool highlight)
{
  // Wrapping the authoring selection makes both types General, so the General server can merge
  // them instead of the new data replacing the old.
  if (selType_ == atom("Authoring") && type == atom("General"))
    convertAuthSelToGeneral();
  if (type != selType_)
    return setSelection(type, data, highlight, true);
  _t_DVDocSelectionServer* server = serverOf(type);
  if (!server)
    return false;
  if (!server->AddedToSelection)
    return setSelection(type, data, highlight, true);
  // The server returns the data to keep from now on. Null means it added nothing, and the
  // selection stays as it was with no notification.
  void* added = server->AddedToSelection(dvDoc(), selData_, data, highlight);
  if (!added)
    return false;
  selData_ = added;
  windows_->selectionChanged(server, selData_);
  notifyAVDocDidSetSelection(selType_, selData_);
  return true;
}

// A part can be removed under the selection's own type or, from a General selection, under the
// type of the wrapped part. With General selected and type Text, wrap is true and the data travels
// as kGeneralSelText; with Text selected and type Image, the call returns false.
bool YSDoc::removeFromSelection(DUAtom type, void* data, bool highlight, bool notify)
{
  const DUAtom general = atom("General");
  const bool wrap = type != selType_;
  if (wrap && selType_ != general)
    return false;
  _t_DVDocSelectionServer* server = serverOf(wrap ? general : type);
  if (!server || !server->RemovedFromSelection)
    return false;
  void* removed = data;
  GeneralSelData* wrapper = nullptr;
  if (wrap) {
    const int32_t kind = generalKindOf(type);
    if (kind == 0)
      return false;
    wrapper = MakeGeneralSelData(kind, data);
    removed = wrapper;
  }
  selData_ = server->RemovedFromSelection(dvDoc(), selData_, removed, highlight);
  // Null from the server means nothing is left, so the type is reset too and the pair stays in
  // step.
  if (!selData_) {
    selType_ = DU_ATOM_NULL;
    DVDocDisableProperty(dvDoc());
    windows_->selectionEmptied();
  } else {
    windows_->selectionChanged(server, selData_);
  }
  if (notify) {
    Notify_DVDocDidRemoveFromSelection(dvDoc(), selType_, selData_, removed);
    notifyAVDocDidSetSelection(selType_, selData_);
  }
  // Released last because the removal notification above still passes the wrapper as the removed
  // data.
  ReleaseGeneralSelData(wrapper);
  return true;
}

// Returns false without touching the selection when its type has no registered server. An
// exception also gives false; if the notification raised it, losingSelection has not run and the
// selection remains.
bool YSDoc::clearSelection(bool highlight)
{
  if (!serverOf(selType_))
    return false;
  bool cleared = true;
  const DUAtom type = selType_;
  void* data = selData_;
  DURING
  notifyAVDocWillClearSelection(type, data);
  losingSelection(type, data, highlight);
  HANDLER
  cleared = false;
  END_HANDLER
  return cleared;
}

void YSDoc::enumSelection(void* proc, void* clientData)
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (server && server->EnumSelection)
    server->EnumSelection(dvDoc(), selData_, proc, clientData);
}

void YSDoc::enumPageRanges(void* proc, void* clientData)
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (server && server->EnumPageRanges)
    server->EnumPageRanges(dvDoc(), selData_, proc, clientData);
}

void YSDoc::doSelectionProperties()
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (server && server->Properties)
    server->Properties(dvDoc(), selData_);
  else
    DVDocDisableProperty(dvDoc());
}

void YSDoc::showSelection()
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (server && server->ShowSelection)
    server->ShowSelection(dvDoc(), selData_);
}

// The Ex callback is preferred because it takes the page view; the plain one is called without
// arg.
void YSDoc::highlightSelection(DVPageView arg)
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (!server)
    return;
  if (server->HighlightSelectionEx)
    server->HighlightSelectionEx(dvDoc(), arg, selData_);
  else if (server->HighlightSelection)
    server->HighlightSelection(dvDoc(), selData_);
}

// Swaps the authoring data without notifying anyone. A General selection keeps its wrapper and
// gets the data inside it; other types ignore the call.
void YSDoc::setAVAuthSelect(void* data)
{
  if (selType_ == DU_ATOM_NULL)
    return;
  if (selType_ == atom("General"))
    setDocGeneralSelData(static_cast<GeneralSelData*>(selData_), data);
  else if (selType_ == atom("Authoring"))
    selData_ = data;
}

void YSDoc::convertAuthSelToGeneral()
{
  if (selType_ == DU_ATOM_NULL || selType_ != atom("Authoring"))
    return;
  selData_ = MakeGeneralSelData(kGeneralSelAuthoring, selData_);
  selType_ = atom("General");
}

DUAtom YSDoc::getFocusedPanel() const
{
  const QString name = windows_->focusedPanel();
  // The temporary UTF-8 buffer lives until the end of the full expression, so the pointer stays
  // valid throughout the atom call.
  return name.isEmpty() ? DU_ATOM_NULL : DUAtomFromString(name.toUtf8().constData());
}

bool YSDoc::canFormatPanel() const
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (!selData_ || !server || !server->ShowFormatPanel)
    return false;
  // A server that has a format panel but no CanFormatPanel callback counts as able to format.
  return !server->CanFormatPanel || server->CanFormatPanel(dvDoc(), selData_);
}

void YSDoc::showFormatPanel(bool byUser)
{
  windows_->showFormatPanel(byUser);
}
