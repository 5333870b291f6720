// Posts made by the application (viewer events) and by callers that change
// objects themselves, through the engine's registry so plug-ins see them in
// one place.
#include "notify/Registry.h"

#include <folvane/notify.h>

using folvane::notify::post;

// The procedure type is named by hand because the registry holds plain void pointers. It must fit
// what is registered under the index, as the cast in post() checks nothing.
void Notify_DVAppWillQuit(void)
{
  post<NTF_AppWillQuitProc>(NTF_AppWillQuit);
}
// Procedures get doc, error and then their own client data, which post() appends.
void Notify_DVDocDidOpen(DVDoc doc, int32_t error)
{
  post<NTF_DVDocDidOpenProc>(NTF_DVDocDidOpen, doc, error);
}
void Notify_DVDocDidActivate(DVDoc doc)
{
  post<NTF_DVDocProc>(NTF_DVDocDidActivate, doc);
}
void Notify_DVDocDidDeactivate(DVDoc doc)
{
  post<NTF_DVDocProc>(NTF_DVDocDidDeactivate, doc);
}
void Notify_DVDocWillClose(DVDoc doc)
{
  post<NTF_DVDocProc>(NTF_DVDocWillClose, doc);
}
void Notify_DVDocDidClose(DVDoc doc)
{
  post<NTF_DVDocProc>(NTF_DVDocDidClose, doc);
}
// The procedures run before this returns, so a caller that clears the selection afterwards lets
// them see it intact.
void Notify_DVDocWillClearSelection(DVDoc doc, DUAtom type, void* data)
{
  post<NTF_DVDocSelectionProc>(NTF_DVDocWillClearSelection, doc, type, data);
}
void Notify_DVDocDidSetSelection(DVDoc doc, DUAtom type, void* data)
{
  post<NTF_DVDocSelectionProc>(NTF_DVDocDidSetSelection, doc, type, data);
}
void Notify_DVPageViewDidChange(DVPageView view, int16_t flags)
{
  post<NTF_DVPageViewDidChangeProc>(NTF_DVPageViewDidChange, view, flags);
}
void Notify_DVAppOldPrefDidChange(int32_t preference)
{
  post<NTF_DVAppOldPrefDidChangeProc>(NTF_DVAppOldPrefDidChange, preference);
}
// Call this while the view still exists; when it returns, no procedure of this post is still
// running.
void Notify_DVPageViewWillDestroy(DVPageView view)
{
  post<NTF_DVPageViewProc>(NTF_DVPageViewWillDestroy, view);
}
// Both tools are void pointers, so the compiler would not notice them swapped: the previous one
// comes first.
void Notify_DVAppToolDidChange(DVDoc doc, void* previousTool, void* newTool)
{
  post<NTF_DVAppToolDidChangeProc>(NTF_DVAppToolDidChange, doc, previousTool, newTool);
}
void Notify_DVDocWillOpenFromFile(DUPathName path, DUFileSys fs)
{
  post<NTF_DVDocWillOpenFromFileProc>(NTF_DVDocWillOpenFromFile, path, fs);
}
// A separate index from opening by path, so a procedure that wants both kinds of opening has to
// register twice.
void Notify_DVDocWillOpenFromDDDoc(DDDoc doc)
{
  post<NTF_DVDocWillOpenFromDDDocProc>(NTF_DVDocWillOpenFromDDDoc, doc);
}
void Notify_DVDocDidRemoveFromSelection(DVDoc doc, DUAtom type, void* data, void* removedData)
{
  post<NTF_DVDocDidRemoveFromSelectionProc>(NTF_DVDocDidRemoveFromSelection, doc, type, data,
                                            removedData);
}
// The new view comes before the previous one, the reverse of the order in the tool change post.
void Notify_DVDocActivePageViewDidChange(DVDoc doc, DVPageView newView, DVPageView previousView)
{
  post<NTF_DVDocActivePageViewDidChangeProc>(NTF_DVDocActivePageViewDidChange, doc, newView,
                                             previousView);
}
void Notify_DVPageViewAnnotDidPerformOp(DVPageView view, DDAnnot annot, int32_t op)
{
  post<NTF_DVPageViewAnnotDidPerformOpProc>(NTF_DVPageViewAnnotDidPerformOp, view, annot, op);
}
void Notify_DVPageViewWasCreated(DVPageView view)
{
  post<NTF_DVPageViewProc>(NTF_DVPageViewWasCreated, view);
}
// A procedure cannot stop the action from here: post() ignores results and reports engine errors
// and standard exceptions instead of passing them on.
void Notify_DVDocWillPerformAction(DVDoc doc, DDAction action)
{
  post<NTF_DVDocWillPerformActionProc>(NTF_DVDocWillPerformAction, doc, action);
}
void Notify_DVDocDidPerformAction(DVDoc doc, DDAction action, DUErrorCode error)
{
  post<NTF_DVDocDidPerformActionProc>(NTF_DVDocDidPerformAction, doc, action, error);
}
void Notify_DVDocWillPrint(DVDoc doc)
{
  post<NTF_DVDocProc>(NTF_DVDocWillPrint, doc);
}
void Notify_DVDocDidPrint(DVDoc doc)
{
  post<NTF_DVDocProc>(NTF_DVDocDidPrint, doc);
}
// The page range is handed on as given, with no check or reordering.
void Notify_PDDocWillPrintDoc(DDDoc doc, int32_t first, int32_t last)
{
  post<NTF_DDDocWillPrintDocProc>(NTF_DDDocWillPrintDoc, doc, first, last);
}

// Nothing here ties this to the DidChange post; the caller makes both, one on each side of its
// edit.
void DDAnnotNotifyWillChange(DDAnnot annot, DUAtom key)
{
  post<NTF_DDAnnotWillChangeProc>(NTF_DDAnnotWillChange, annot, key);
}
// The error is only forwarded, so a caller can report a failed change too.
void DDAnnotNotifyDidChange(DDAnnot annot, DUAtom key, DUErrorCode error)
{
  post<NTF_DDAnnotDidChangeProc>(NTF_DDAnnotDidChange, annot, key, error);
}
