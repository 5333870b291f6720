/*
 * Connects the note windows with the rest of the viewer. Lower layers reach them through the table
 * gProcs, whose entries look up a controller in the shared YPopupMgr or forward to the Popup
 * functions. In the other direction, document changes arrive at observe, which closes windows
 * before a save and passes annotation changes on to the live editors. InitBuildinAnnot sets up
 * both paths.
 */
#include "BuildinAnnot/BuildinAnnot.h"

#include "BuildinAnnot/PopupAnnotHandler.h"
#include "BuildinAnnot/YPopupAnnotReplyViewController.h"
#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPopupProcs.h"
#include "DVAPI/YuAnnotView.h"
#include "Notification/YSDocChanges.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {

YPopupMgr& mgr()
{
  return YPopupMgr::sharedInstance();
}

// Looks a window up by page view and pop-up; with root set, the answer is the window at the top of
// its thread. Null when the view has no window for the pop-up.
void* findProc(DVPageView view, DDAnnot popup, int16_t root)
{
  YPopupAnnotBaseViewController* found = nullptr;
  CallInEngineFrame([&] { found = mgr().findPopupControllerWithPageView(view, popup); });
  if (found && root)
    return found->rootPopupController();
  return found;
}

DUBool isOpenProc(DDAnnot popup, DVPageView view)
{
  return PopupIsOpen(popup, view);
}

void pageViewUpdatePosProc(DVPageView view)
{
  CallInEngineFrame([&] { mgr().updatePopupPosWithPageView(view); });
}

void closeAllProc(DVPageView view)
{
  CallInEngineFrame([&] { mgr().closeAllPopupsWithPageView(view); });
}

void setEditFocusProc(DDAnnot popup, DVPageView view)
{
  YPopupAnnotBaseViewController* found = nullptr;
  CallInEngineFrame([&] { found = mgr().findPopupControllerWithPageView(view, popup); });
  if (found && found->contentEdit())
    found->contentEdit()->setFocus(Qt::OtherFocusReason);
}

// The first active editor whose page view belongs to the document wins. Editors without a page
// view are passed over, since there is no document to compare.
void* activeEditorProc(DVDoc doc)
{
  if (!doc)
    return nullptr;
  for (YPopupAnnotBaseViewController* editor :
       YPopupAnnotBaseViewController::getActivePopupWndDict()) {
    const DVPageView view = editor->pageView();
    if (view && DVPageViewToImpl(view)->doc() == doc)
      return editor;
  }
  return nullptr;
}

// The pointer must not be null and must have started out as a YPopupAnnotBaseViewController*, as
// activeEditorProc returns it, because a void* carries no type to check.
void endEditProc(void* editor)
{
  static_cast<YPopupAnnotBaseViewController*>(editor)->endEditing();
}

void appendEditMenuItemsProc(DVPageView view, DDAnnot annot, int32_t x, int32_t y, YSMenu* menu)
{
  if (DDAnnotGetSubtype(annot) != DUAtomFromString("Popup"))
    return;
  YPopupAnnotBaseViewController* controller = mgr().getPopupControllerWithPageView(view, annot);
  if (!controller)
    return;
  DVPageLayoutImpl* layout = DVPageViewToImpl(view)->pageLayout();
  if (!layout)
    return;
  // The point arrives in device coordinates and goes through view coordinates to the screen
  // position that the menu items are given.
  const QPointF point = layout->devicePointToView(x, y);
  const QPoint screen = DVPageViewToImpl(view)->viewPointToScreen(point).toPoint();
  controller->appendEditMenuItems(menu, screen);
}

void displayProc(void* found)
{
  auto* controller = static_cast<YPopupAnnotBaseViewController*>(found);
  QWidget* view = controller->view();
  if (!view)
    return;
  // The annotation services store a note's text announcing only its date:
  // a text that came that way (an undo of it too) shows here.
  controller->refreshContent();
  // Updating a hidden widget paints nothing. A hidden note is seen as a picture on the page, so it
  // is the pictures that have to be renewed.
  if (view->isHidden())
    controller->notePicturesChanged();
  else
    view->update();
}

// Filled by position, so the order must follow the fields of DVPopupProcs. The compiler would not
// notice a swap of two entries with the same signature, such as pageViewUpdatePosProc and
// closeAllProc.
const DVPopupProcs gProcs = {
    &findProc,        &isOpenProc,         &pageViewUpdatePosProc, &PopupUpdatePos,
    &PopupClose,      &closeAllProc,       &setEditFocusProc,      &activeEditorProc,
    &endEditProc,     &PopupOpenForPlugin, &PopupAnnotHasWindow,   &appendEditMenuItemsProc,
    &PopupDrawHidden, &displayProc,
};

// Every note window of the document closes, its text saved, before the
// engine writes the file; the open ones come back at the next draw.
void willSave(DDDoc pd)
{
  // A document that is not open in the viewer has no page views, hence no windows to close.
  const DVDoc doc = DVDocFromDDDoc(pd);
  if (!doc)
    return;
  for (int64_t i = 0; i < DVDocGetNumPageViews(doc); ++i)
    mgr().destroyPopupsWithPageView(DVDocGetNthPageView(doc, i), true);
}

bool editorOfDoc(YPopupAnnotBaseViewController* editor, DDDoc pd)
{
  DDDoc own = nullptr;
  CallInEngineFrame([&] { own = YuAnnotGetDoc(editor->annot()); });
  return own == pd;
}

void annotsChanged(const YSDocChange& change)
{
  // Handling a change may destroy editors further on in the list. The guarded pointers turn null
  // when that happens, and the loop skips them.
  const QList<YPopupAnnotBaseViewController*> editors =
      YPopupAnnotBaseViewController::liveEditors();
  QList<QPointer<YPopupAnnotBaseViewController>> guarded;
  for (YPopupAnnotBaseViewController* editor : editors)
    guarded.append(editor);
  for (const QPointer<YPopupAnnotBaseViewController>& editor : guarded) {
    if (!editor || !editorOfDoc(editor, change.doc))
      continue;
    // A key means that an entry of one annotation changed: the editor of that very annotation is
    // told, and then only if the change succeeded. The replies are not searched again for it.
    if (change.annotKey != 0) {
      bool own = false;
      CallInEngineFrame([&] { own = DDAnnotEqual(change.annot, editor->annot()); });
      if (own && change.error == 0)
        editor->onAnnotDidChange(change.annotKey);
      continue;
    }
    // An annotation came or went: replies are found again.
    if (auto* window = qobject_cast<YPopupAnnotViewController*>(editor.data()))
      window->syncReplies();
  }
}

void observe(const YSDocChange& change)
{
  // The flags are tested independently, so a change carrying both first closes the windows and
  // then informs the editors that are left.
  if (change.flags & kYSDocWillSave)
    willSave(change.doc);
  if (change.flags & kYSDocAnnots)
    annotsChanged(change);
}

YSDocChangeSubscription& subscription()
{
  // Built on first use and kept for the process. Assigning a new subscription replaces the one
  // held before.
  static YSDocChangeSubscription kept;
  return kept;
}

} // namespace

void InitBuildinAnnot()
{
  RegisterPopupAnnot();
  DVSetPopupProcs(&gProcs);
  subscription() = YSDocChanges::observe(nullptr, &observe);
}
