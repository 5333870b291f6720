// The Edit commands of a document: a focused navigation panel takes them
// first, otherwise the selection server of the current selection.
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVPendingClipboard.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVTool.h"
#include "Document/YSDoc.h"
#include "Document/YSDocWindows.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <QMimeData>

#include <cstring>

namespace {

// The marker travels as the type's name in text, under this format.
constexpr char kServerTypeFormat[] = "Tessarin Selection Server Type";

_t_DVDocSelectionServer* serverOf(DUAtom type)
{
  // A null atom means nothing is selected, so no server is looked up. Callers take a null result
  // as "no server".
  return type == DU_ATOM_NULL ? nullptr : DVDocGetSelectionServerByType(type);
}

// The focused panel's answer when it takes the command, else the
// selection's.
template <typename Fallback> bool routedTest(const YSDoc& doc, DVPanelEdit edit, Fallback fallback)
{
  const DUAtom panel = doc.getFocusedPanel();
  bool enabled = false;
  // Taking the command and being able to run it are separate answers. A panel that takes Cut but
  // leaves enabled false disables Cut, even when the selection could be cut, because the fallback
  // is then not asked.
  if (panel != DU_ATOM_NULL &&
      DVPanelTakesEdit(panel, DVDocGetPanel(doc.dvDoc(), panel), edit, &enabled))
    return enabled;
  return fallback();
}

// Runs the command in the focused panel. False tells the caller to go on to the selection, as it
// does when no panel has the focus.
bool panelCommand(const YSDoc& doc, DVPanelEdit edit)
{
  const DUAtom panel = doc.getFocusedPanel();
  if (panel == DU_ATOM_NULL)
    return false;
  return DVPanelDoEdit(panel, DVDocGetPanel(doc.dvDoc(), panel), edit);
}

// Writes the marker of the selection's server type into a new pending
// clipboard; false (and nothing pending) when the type has no name.
bool prepareClipboard(const YSDoc& doc)
{
  const DUAtom type = doc.getSelectionType();
  if (type == DU_ATOM_NULL)
    return false;
  const char* name = DUAtomGetString(type);
  if (!name || !*name)
    return false;
  // Both refusals come before the pending clipboard is begun, because transfer() returns on false
  // without ending it. The length from strlen leaves the terminating zero out of the marker.
  DVBeginPendingClipboard()->setData(QString::fromLatin1(kServerTypeFormat),
                                     QByteArray(name, int(std::strlen(name))));
  return true;
}

// The server's Cut or Copy with the marker pending; the pasteboard changes
// only when the server succeeded, so a refused cut keeps what the user had
// copied before.
bool transfer(YSDoc& doc, bool cut)
{
  _t_DVDocSelectionServer* server = serverOf(doc.selType());
  if (!server)
    return false;
  // The Can procedure is optional: a missing one counts as consent, while a missing Cut or Copy
  // below is a refusal.
  DVSelQueryProc can = cut ? server->CanCut : server->CanCopy;
  void* data = doc.selData();
  if (can && !can(doc.dvDoc(), data))
    return false;
  if ((cut && !server->Cut) || (!cut && !server->Copy))
    return false;
  // This is the last early return. Once the marker is pending, control has to reach
  // DVEndPendingClipboard, so new checks belong above this line.
  if (!prepareClipboard(doc))
    return false;
  bool done = false;
  // An error raised by the server ends in the handler and counts as failure, so the pending
  // clipboard is ended on that path as well.
  DURING
  if (cut) {
    done = server->Cut(doc.dvDoc(), data);
  } else {
    // No result is taken from Copy, so returning without an error counts as success.
    server->Copy(doc.dvDoc(), data);
    done = true;
  }
  HANDLER
  done = false;
  END_HANDLER
  DVEndPendingClipboard(done);
  return done;
}

bool canTransfer(const YSDoc& doc, bool cut)
{
  // Only asks, without beginning a pending clipboard, so it can be called as often as a menu needs
  // it.
  _t_DVDocSelectionServer* server = serverOf(doc.selType());
  if (!server || !(cut ? server->Cut != nullptr : server->Copy != nullptr))
    return false;
  DVSelQueryProc can = cut ? server->CanCut : server->CanCopy;
  return !can || can(doc.dvDoc(), doc.selData());
}

// With a selection its server, else the active tool's, else "Text".
_t_DVDocSelectionServer* selectAllServer(const YSDoc& doc)
{
  if (_t_DVDocSelectionServer* server = serverOf(doc.selType()))
    return server;
  _t_DVTool* tool = DVDocGetActiveTool(doc.dvDoc());
  if (tool && tool->GetSelectionServer) {
    if (_t_DVDocSelectionServer* server = tool->GetSelectionServer(tool, doc.dvDoc()))
      return server;
  }
  // This last choice can be null too, so both Select All methods test the result before using it.
  return serverOf(DUAtomFromString("Text"));
}

// The server must not be null. One without GetType answers DU_ATOM_NULL.
DUAtom typeOf(const _t_DVDocSelectionServer* server)
{
  return server->GetType ? server->GetType() : DU_ATOM_NULL;
}

} // namespace

bool YSDoc::canCutSelection() const
{
  return canTransfer(*this, true);
}

bool YSDoc::cutSelection()
{
  if (!transfer(*this, true))
    return false;
  // Reached only after the server's Cut succeeded and the clipboard was ended; a refused cut
  // leaves type and data as they were.
  selType_ = DU_ATOM_NULL;
  selData_ = nullptr;
  return true;
}

bool YSDoc::canCopySelection() const
{
  return canTransfer(*this, false);
}

bool YSDoc::copySelection()
{
  return transfer(*this, false);
}

bool YSDoc::canDeleteSelection() const
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (!server || !server->Delete)
    return false;
  return !server->CanDelete || server->CanDelete(dvDoc(), selData_);
}

bool YSDoc::deleteSelection()
{
  _t_DVDocSelectionServer* server = serverOf(selType_);
  if (!server)
    return false;
  // The server is asked again here, so a caller need not have called canDeleteSelection() first.
  if (server->CanDelete && !server->CanDelete(dvDoc(), selData_))
    return false;
  if (!server->Delete || !server->Delete(dvDoc(), selData_))
    return false;
  selType_ = DU_ATOM_NULL;
  selData_ = nullptr;
  // Told last, so that whatever the windows ask of the document already shows an empty selection.
  windows_->selectionEmptied();
  return true;
}

bool YSDoc::canPasteSelection() const
{
  // The pasteboard may offer several types; one that can be pasted is enough.
  for (DUAtom type : DVSelectionPasteCandidates(dvDoc(), DVSelectionReadPasteboard())) {
    if (DVSelectionCanPasteType(dvDoc(), type))
      return true;
  }
  return false;
}

bool YSDoc::pasteSelection()
{
  // The pasteboard is read afresh, so nothing found by canPasteSelection() is relied on here.
  return DVSelectionPaste(dvDoc(), DVSelectionReadPasteboard());
}

bool YSDoc::canSelectAllSelection() const
{
  _t_DVDocSelectionServer* server = selectAllServer(*this);
  if (!server || !server->SelectAll)
    return false;
  if (!server->CanSelectAll)
    return true;
  // The server gets the selected data only when its own type is the selected one; data of another
  // type would mean nothing to it.
  return server->CanSelectAll(dvDoc(), typeOf(server) == selType_ ? selData_ : nullptr);
}

void YSDoc::selectAllSelection()
{
  _t_DVDocSelectionServer* server = selectAllServer(*this);
  if (!server || !server->SelectAll)
    return;
  const DUAtom type = typeOf(server);
  // A selection of another type is cleared before the server builds the new one. The type is
  // compared again further down, as clearing may change selType_.
  if (type != selType_)
    DVDocClearSelection(dvDoc(), true);
  void* data = server->SelectAll(dvDoc(), selData_);
  // The server selected nothing, so no earlier selection may remain either.
  if (!data) {
    DVDocClearSelection(dvDoc(), true);
    return;
  }
  // A new type goes through setSelection(). With no selection and a tool whose server has type A,
  // for example, A differs from the null type and the data is set as a fresh selection.
  if (type != selType_) {
    setSelection(type, data, true, false);
    return;
  }
  // For the same type only the data is replaced. This path bypasses setSelection(), so it
  // refreshes the format panel and sends the notification itself.
  selData_ = data;
  if (server->UpdateFormatPanel)
    server->UpdateFormatPanel(dvDoc(), selData_);
  notifyAVDocDidSetSelection(selType_, selData_);
}

bool YSDoc::canCut() const
{
  // The selection is asked only when no focused panel takes the command; the other can methods
  // below follow the same route.
  return routedTest(*this, DVPanelEdit::Cut, [this] { return canCutSelection(); });
}

void YSDoc::cut()
{
  if (!panelCommand(*this, DVPanelEdit::Cut))
    cutSelection();
}

bool YSDoc::canCopy() const
{
  return routedTest(*this, DVPanelEdit::Copy, [this] { return canCopySelection(); });
}

void YSDoc::copy()
{
  if (!panelCommand(*this, DVPanelEdit::Copy))
    copySelection();
}

bool YSDoc::canPaste() const
{
  return routedTest(*this, DVPanelEdit::Paste, [this] { return canPasteSelection(); });
}

void YSDoc::paste()
{
  if (!panelCommand(*this, DVPanelEdit::Paste))
    pasteSelection();
}

bool YSDoc::canDelete() const
{
  return routedTest(*this, DVPanelEdit::Delete, [this] { return canDeleteSelection(); });
}

void YSDoc::deleteCommand()
{
  if (!panelCommand(*this, DVPanelEdit::Delete))
    deleteSelection();
}

bool YSDoc::canSelectAll() const
{
  return routedTest(*this, DVPanelEdit::SelectAll, [this] { return canSelectAllSelection(); });
}

void YSDoc::selectAll()
{
  if (!panelCommand(*this, DVPanelEdit::SelectAll))
    selectAllSelection();
}

bool YSDoc::canDeselectAll() const
{
  // No server is asked here: a type and its data together make a selection that can be dropped.
  return routedTest(*this, DVPanelEdit::DeselectAll,
                    [this] { return selType_ != DU_ATOM_NULL && selData_ != nullptr; });
}

void YSDoc::deselectAll()
{
  if (!panelCommand(*this, DVPanelEdit::DeselectAll))
    DVDocClearSelection(dvDoc(), true);
}
