/*
 * Registers tools, finds them by name and switches the active tool of a document. Tool records
 * live in one application-wide array, while the active and last tool of each document are stored
 * by the DVToolDocHost. When there is no host or no stored tool, the getters fall back on a tool
 * found by name. The application-level functions forward to the active document.
 */
#include "DVAPI/DVTool.h"

#include "DVAPI/DVApp.h"
#include "DVAPI/DVToolDocHost.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSGlobalData.h"
#include "DVAPI/YSKeptRecords.h"
#include "PDF/NoThrow.h"

#include <folvane/du.h>

#include <algorithm>

namespace {

YSPtrArray* tools()
{
  return YSGlobalData::shared().avToolMgr();
}

// How many bytes of a caller's record may be read: the declared size, held
// to the full record. Built-in tools leave the size 0 and hand a full one.
std::size_t readableSize(const _t_DVTool* tool)
{
  if (tool->size == 0)
    return sizeof(_t_DVTool);
  // A size larger than the record known here is cut to that record, so extra fields at the end are
  // ignored.
  return static_cast<std::size_t>(std::min<uint64_t>(tool->size, sizeof(_t_DVTool)));
}

_t_DVTool* toolNamed(const char* name)
{
  return DVAppGetToolByName(DUAtomFromString(name));
}

} // namespace

void DVAppRegisterTool(const _t_DVTool* tool)
{
  // An older, shorter record is never read past its end.
  if (tool)
    YSKeepRecord(tools(), tool, readableSize(tool));
}

_t_DVTool* DVAppGetToolByName(DUAtom type)
{
  return YSKeptRecordOfType<_t_DVTool>(tools(), type);
}

void DVAppEnumTools(DVToolEnumProc proc, void* clientData)
{
  YSEnumKeptRecords<_t_DVTool>(tools(), proc, clientData);
}

_t_DVTool* DVAppGetDefaultTool()
{
  // The preference is read on each call, so a change takes effect at the next request.
  return toolNamed(YSDVPrefs::shared().bUseSelectTool ? "SelectTool" : "Hand");
}

_t_DVTool* DVDocGetActiveTool(DVDoc doc)
{
  DVToolDocHost* host = DVCurrentToolDocHost();
  if (doc && host) {
    // A tool stored for the document wins over the preference below.
    if (_t_DVTool* tool = host->activeTool(doc))
      return tool;
  }
  if (doc && YSDVPrefs::shared().bUseSelectTool) {
    DDDoc pdDoc = host ? host->pdDoc(doc) : nullptr;
    // XFA documents get the hand even when the select tool is preferred. Without a host the kind
    // of document is unknown and the select tool is taken.
    return toolNamed(pdDoc && nPDDocIsXFA(pdDoc) ? "Hand" : "SelectTool");
  }
  return toolNamed("Hand");
}

_t_DVTool* DVDocGetLastActiveTool(DVDoc doc)
{
  DVToolDocHost* host = DVCurrentToolDocHost();
  if (doc && host) {
    if (_t_DVTool* tool = host->lastActiveTool(doc))
      return tool;
  }
  return toolNamed("Hand");
}

void DVDocSetActiveTool(DVDoc doc, _t_DVTool* tool, DUBool persistent)
{
  DVToolDocHost* host = DVCurrentToolDocHost();
  if (!doc || !tool || !host)
    return;
  // This is the stored tool, not the fallback of DVDocGetActiveTool. It is null before the first
  // switch, so even a first switch to the hand runs Activate.
  _t_DVTool* previous = host->activeTool(doc);
  // Setting the active tool again does nothing, even with a different persistent flag, and so the
  // last tool is not overwritten by the active one.
  if (previous == tool)
    return;
  if (tool->ComputeEnabled && !tool->ComputeEnabled(tool->computeEnabledData)) {
    _t_DVTool* fallback = DVAppGetDefaultTool();
    // A disabled tool hands over to the default tool. If that one is disabled too, its own
    // fallback is itself, so the test above ends the recursion and the old tool stays.
    if (fallback && fallback != tool)
      DVDocSetActiveTool(doc, fallback, persistent);
    return;
  }
  // While the old tool's Deactivate runs, the host still holds it as active; the new tool is
  // stored before its Activate runs.
  host->setLastActiveTool(doc, previous);
  if (previous && previous->Deactivate)
    previous->Deactivate(previous);
  host->setActiveTool(doc, tool);
  if (tool->Activate)
    tool->Activate(tool, persistent);
  // Sent last, so that listeners find the switch complete; previous may be null.
  Notify_DVAppToolDidChange(doc, previous, tool);
}

_t_DVTool* DVAppGetActiveTool()
{
  DVDoc doc = DVAppGetActiveDoc();
  return doc ? DVDocGetActiveTool(doc) : toolNamed("Hand");
}

_t_DVTool* DVAppGetLastActiveTool()
{
  DVDoc doc = DVAppGetActiveDoc();
  return doc ? DVDocGetLastActiveTool(doc) : toolNamed("Hand");
}

void DVAppSetActiveTool(_t_DVTool* tool, DUBool persistent)
{
  if (DVDoc doc = DVAppGetActiveDoc())
    DVDocSetActiveTool(doc, tool, persistent);
}

DUAtom DVToolGetType(_t_DVTool* tool)
{
  return tool && tool->GetType ? tool->GetType(tool) : DU_ATOM_NULL;
}

namespace {
DVCloseLoupeWindowProc gCloseLoupeWindow = nullptr;
} // namespace

DVCloseLoupeWindowProc DVSetCloseLoupeWindowProc(DVCloseLoupeWindowProc proc)
{
  const DVCloseLoupeWindowProc previous = gCloseLoupeWindow;
  gCloseLoupeWindow = proc;
  return previous;
}

void DVDocCloseLoupeWindow(DVDoc doc)
{
  if (!gCloseLoupeWindow || !doc)
    return;
  // Atoms stand for names, so comparing them compares the type names.
  if (DVToolGetType(DVDocGetActiveTool(doc)) == DUAtomFromString("Loupe"))
    gCloseLoupeWindow();
}

DUBool DVToolIsEnable(_t_DVTool* tool)
{
  if (!tool)
    return false;
  // A tool without ComputeEnabled counts as enabled.
  return tool->ComputeEnabled ? tool->ComputeEnabled(tool->computeEnabledData) != 0 : true;
}

void DVToolActivate(_t_DVTool* tool, DUBool persistent)
{
  // Runs only the tool's own procedure: the document's stored tool does not change and no
  // notification is sent, unlike DVDocSetActiveTool.
  if (tool && tool->Activate)
    tool->Activate(tool, persistent);
}

void DVToolDeactivate(_t_DVTool* tool)
{
  if (tool && tool->Deactivate)
    tool->Deactivate(tool);
}

DUBool DVToolIsPersistent(_t_DVTool* tool)
{
  // A null tool, or one without the procedure, counts as not persistent.
  return tool && tool->IsPersistent ? tool->IsPersistent(tool) != 0 : false;
}
