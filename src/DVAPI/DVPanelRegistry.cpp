/*
 * Keeps two lists of panel records, navigation and organizer, in shared global data, and passes
 * requests about a document's panels to the current document view host. Registration goes through
 * keepPanel, which adds a zeroed record to a list; the registering function then copies in the
 * procedures. Names are held as atoms, so a lookup is a linear scan comparing atoms. The edit and
 * activation functions bypass the host: they find the panel's record by name and call its
 * procedures directly.
 */
#include "DVAPI/DVPanelRegistry.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/YSGlobalData.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <cstdlib>
#include <cstring>

namespace {

// A release procedure for a list entry, made per record type because title sits at a different
// offset in each. It destroys the title alone, not the record, and clears the pointer so that a
// repeated call does nothing.
template <class Rec> void releaseTitle(void* entry)
{
  auto* rec = static_cast<Rec*>(entry);
  if (rec->title)
    nASTextDestroy(rec->title);
  rec->title = nullptr;
}

YSPtrArray* navigationPanels()
{
  // The initialiser runs once, on the first call, so the release procedure is set before the list
  // is first fetched here.
  static const bool releaseSet = [] {
    YSGlobalData::setNavigationPanelRelease(releaseTitle<_t_DVNavigationPanelRec>);
    return true;
  }();
  (void)releaseSet;
  return YSGlobalData::shared().navigationPanels();
}

YSPtrArray* organizerPanels()
{
  static const bool releaseSet = [] {
    YSGlobalData::setOrganizerPanelRelease(releaseTitle<_t_DVOrganizerPanelRec>);
    return true;
  }();
  (void)releaseSet;
  return YSGlobalData::shared().organizerPanels();
}

template <class Rec> Rec* findByName(YSPtrArray* list, DUAtom name)
{
  // A null list ends the loop at once, and null entries in the array are skipped.
  for (std::size_t i = 0; list && i < list->count(); ++i) {
    auto* rec = static_cast<Rec*>(list->pointerAtIndex(i));
    if (rec && rec->name == name)
      return rec;
  }
  return nullptr;
}

// Makes the kept record unless the name is taken; the caller fills the
// procedures.
template <class Rec>
Rec* keepPanel(YSPtrArray* list, const char* name, const char* title, YSToolBar* toolBar)
{
  if (!name || !list)
    return nullptr;
  const DUAtom atom = DUAtomFromString(name);
  // Returning null for a taken name also keeps the caller from overwriting the first
  // registration's procedures.
  if (findByName<Rec>(list, atom))
    return nullptr;
  // Zeroed memory matters: procedures that are never supplied stay null, and the edit and
  // activation functions read null as not offered.
  auto* rec = static_cast<Rec*>(std::calloc(1, sizeof(Rec)));
  if (!rec)
    return nullptr;
  rec->name = atom;
  rec->toolBar = toolBar;
  // A null title becomes an empty text. The record owns this text, which releaseTitle destroys.
  rec->title = DUTextFromEncoded(title ? title : "", DVAppGetLanguageEncoding());
  list->addPointer(rec);
  return rec;
}

DVDocViewHost* hostFor(DVDoc doc)
{
  // The document only decides whether there is a host at all; it does not select one, so callers
  // pass it on to the host as well.
  return doc ? DVCurrentDocViewHost() : nullptr;
}

const char* nameOf(DUAtom name)
{
  // The null atom gives a null string, which callers test before handing a name to the host.
  return name == DU_ATOM_NULL ? nullptr : DUAtomGetString(name);
}

// The action procedure of an edit and the enabling one after it.
struct EditPair {
  DVPanelActionProc action;
  DVPanelCanProc can;
};

EditPair pairOf(const _t_DVPanelHandlerRec& p, DVPanelEdit edit)
{
  switch (edit) {
  case DVPanelEdit::Copy:
    return {p.Copy, p.CanCopy};
  case DVPanelEdit::Cut:
    return {p.Cut, p.CanCut};
  case DVPanelEdit::Delete:
    return {p.Delete, p.CanDelete};
  case DVPanelEdit::Paste:
    return {p.Paste, p.CanPaste};
  case DVPanelEdit::SelectAll:
    return {p.SelectAll, p.CanSelectAll};
  case DVPanelEdit::DeselectAll:
    return {p.DeselectAll, p.CanDeselectAll};
  }
  // Reached only by a value outside the enumerators; the empty pair reads as an edit the panel
  // does not take.
  return {nullptr, nullptr};
}

} // namespace

void DVAppRegisterNavigationPanel(const char* name, const char* title, int16_t flags,
                                  const _t_DVPanelHandlerRec* procs, YSToolBar* toolBar)
{
  auto* rec = keepPanel<_t_DVNavigationPanelRec>(navigationPanels(), name, title, toolBar);
  if (!rec)
    return;
  rec->flags = flags;
  // The whole structure is copied, so the caller's record may go away afterwards but must be full
  // size. Null procs leaves the zeroed procedures in place.
  if (procs)
    std::memcpy(&rec->procs, procs, sizeof rec->procs);
}

_t_DVNavigationPanelRec* DVFindNavigationPanelByName(DUAtom name)
{
  return findByName<_t_DVNavigationPanelRec>(navigationPanels(), name);
}

void DVDocShowNavigationPanel(DVDoc doc, DUAtom name, uint8_t show)
{
  DVDocViewHost* host = hostFor(doc);
  // Showing or hiding needs a registered name; the visibility, clearing and view lookups below
  // accept any name but the null atom.
  if (host && DVFindNavigationPanelByName(name))
    host->setNavigationPanelShown(doc, nameOf(name), show != 0);
}

DUBool DVDocIsPanelVisible(DVDoc doc, DUAtom name)
{
  DVDocViewHost* host = hostFor(doc);
  return host && nameOf(name) && host->isNavigationPanelVisible(doc, nameOf(name));
}

void DVDocHideAllNavigationPanel(DVDoc doc)
{
  if (DVDocViewHost* host = hostFor(doc))
    host->hideAllNavigationPanels(doc);
}

void DVDocClearNavigationPanel(DVDoc doc)
{
  if (DVDocViewHost* host = hostFor(doc))
    host->clearNavigationPanels(doc);
}

void DVDocClearNavigationPanelByName(DVDoc doc, DUAtom name)
{
  DVDocViewHost* host = hostFor(doc);
  if (host && nameOf(name))
    host->clearNavigationPanel(doc, nameOf(name));
}

DVPanelView DVDocGetPanel(DVDoc doc, DUAtom name)
{
  DVDocViewHost* host = hostFor(doc);
  return host && nameOf(name) ? host->navigationPanelView(doc, nameOf(name)) : nullptr;
}

DVPanelView DVWindowGetPanel(void*, DUAtom name)
{
  DVDoc doc = DVAppGetActiveDoc();
  return doc ? DVDocGetPanel(doc, name) : nullptr;
}

void DVDocEnumNavigationPanel(DVDoc doc, DUAtom name, DUBool onlyVisible, DVPanelEnumProc proc,
                              void* clientData)
{
  DVDocViewHost* host = hostFor(doc);
  if (!host || !proc || !DVFindNavigationPanelByName(name))
    return;
  // The callback captures nothing, so its state travels through the data pointer. This object is
  // on the stack and is valid only until the function returns.
  struct Walk {
    DVPanelEnumProc proc;
    void* clientData;
    bool onlyVisible;
  } walk{proc, clientData, onlyVisible != 0};
  host->visitNavigationPanels(
      doc, nameOf(name),
      [](void* view, bool visible, void* data) {
        auto* w = static_cast<Walk*>(data);
        // Answering true passes over a hidden view and continues the walk. For visible, hidden,
        // visible with onlyVisible set, proc gets the first and third views, unless it answers 0
        // at the first.
        if (w->onlyVisible && !visible)
          return true;
        return w->proc(view, w->clientData) != 0;
      },
      &walk);
}

void DVAppRegisterOrganizerPanel(const char* name, const char* title,
                                 const _t_DVOrganizerPanelHandlerRec* procs, YSToolBar* toolBar)
{
  auto* rec = keepPanel<_t_DVOrganizerPanelRec>(organizerPanels(), name, title, toolBar);
  if (rec && procs)
    std::memcpy(&rec->procs, procs, sizeof rec->procs);
}

_t_DVOrganizerPanelRec* DVFindOrganizerPanelByName(DUAtom name)
{
  return findByName<_t_DVOrganizerPanelRec>(organizerPanels(), name);
}

DVPanelView DVDocGetOrganizerPanel(DVDoc doc, const char* name)
{
  if (!name)
    return nullptr;
  const DUAtom atom = DUAtomFromString(name);
  // The name must be in the organizer list, but the view comes from the same host lookup that
  // navigation panels use.
  return DVFindOrganizerPanelByName(atom) ? DVDocGetPanel(doc, atom) : nullptr;
}

void DVAppShowOrganizerPanel(DVDoc doc, DUAtom name, uint8_t show)
{
  DVDocViewHost* host = hostFor(doc);
  // Organizer panels are shown through the host's navigation call; only the list checked for the
  // name differs.
  if (host && DVFindOrganizerPanelByName(name))
    host->setNavigationPanelShown(doc, nameOf(name), show != 0);
}

bool DVPanelTakesEdit(DUAtom focusedPanel, DVPanelView view, DVPanelEdit edit, bool* enabled)
{
  const _t_DVNavigationPanelRec* rec = DVFindNavigationPanelByName(focusedPanel);
  // An unregistered panel gets an empty pair, so it is treated like a registered one without this
  // action.
  const EditPair pair = rec ? pairOf(rec->procs, edit) : EditPair{};
  if (!pair.action)
    return false;
  // Written only when the panel takes the command; on a false answer the caller's value is
  // untouched.
  if (enabled)
    *enabled = !pair.can || pair.can(view) != 0;
  return true;
}

bool DVPanelDoEdit(DUAtom focusedPanel, DVPanelView view, DVPanelEdit edit)
{
  const _t_DVNavigationPanelRec* rec = DVFindNavigationPanelByName(focusedPanel);
  const EditPair pair = rec ? pairOf(rec->procs, edit) : EditPair{};
  if (!pair.action)
    return false;
  // The enabling procedure is not asked here, so a caller that cares must first ask
  // DVPanelTakesEdit.
  pair.action(view);
  return true;
}

void DVPanelActivate(DUAtom name, DVPanelView view, bool activated)
{
  const _t_DVNavigationPanelRec* rec = DVFindNavigationPanelByName(name);
  // An unregistered name or a record without the procedure is passed over silently.
  if (rec && rec->procs.Activate)
    rec->procs.Activate(view, activated ? 1 : 0);
}
