/*
 * Forwards note pop-up calls from the layers below to the installed procedure table, which one
 * shared pointer holds. While no table is set, the calls answer null or zero or do nothing, except
 * the open query, which asks the annotation itself. Calls that may raise engine errors at paint
 * time or for plug-ins run inside CallInEngineFrame.
 */
#include "DVAPI/DVPopupProcs.h"

#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"

namespace {

// The table is not copied, so it must stay alive for as long as it is installed.
const DVPopupProcs* gProcs = nullptr;

} // namespace

const DVPopupProcs* DVSetPopupProcs(const DVPopupProcs* procs)
{
  const DVPopupProcs* previous = gProcs;
  gProcs = procs;
  return previous;
}

void* YuFindPopupController(DVPageView view, DDAnnot popup, int16_t root)
{
  return gProcs ? gProcs->find(view, popup, root) : nullptr;
}

void YuDisplayPopupController(void* controller)
{
  // Only display and drawHidden may be null in an installed table; the other entries are called
  // without a test and must be filled.
  if (gProcs && gProcs->display && controller)
    gProcs->display(controller);
}

DUBool YuIsPopupAnnotOpen(DDAnnot popup, DVPageView view)
{
  if (gProcs)
    return gProcs->isOpen(popup, view);
  // Starts as closed, so an error inside the frame leaves that answer. The view plays no part
  // here.
  bool open = false;
  CallInEngineFrame([&] { open = YuIsPopupAnnotInitOpen(popup); });
  return open;
}

void YuPageViewUpdatePopupPos(DVPageView view)
{
  if (gProcs)
    gProcs->pageViewUpdatePos(view);
}

void YuUpdatePopupPos(DDAnnot popup)
{
  if (gProcs)
    gProcs->updatePos(popup);
}

void YuClosePopup(DDAnnot popup)
{
  if (gProcs)
    gProcs->close(popup);
}

void YuCloseAllPopups(DVPageView view)
{
  if (gProcs)
    gProcs->closeAll(view);
}

void YuSetPopupAnnotEditFocus(DDAnnot popup, DVPageView view)
{
  if (gProcs)
    gProcs->setEditFocus(popup, view);
}

void* AVDocGetActivePopWnd(DVDoc doc)
{
  return gProcs ? gProcs->activeEditor(doc) : nullptr;
}

void YuDrawHiddenPopups(DVPageView view, int32_t page, const DVRect* area)
{
  if (gProcs && gProcs->drawHidden)
    CallInEngineFrame([&] { gProcs->drawHidden(view, page, area); });
}

void DVDocEndActivePopupEdit(DVDoc doc)
{
  if (!gProcs)
    return;
  // endEdit gets only an editor that activeEditor has just answered, never null.
  if (void* editor = gProcs->activeEditor(doc))
    gProcs->endEdit(editor);
}

void DVDocOpenPopupAnnot(DVDoc doc, DDAnnot annot, int16_t open, int16_t respectCommentsPanel)
{
  if (gProcs)
    CallInEngineFrame([&] { gProcs->openPopupAnnot(doc, annot, open, respectCommentsPanel); });
}

DUBool DVDocAnnotPopupOpen(DDAnnot annot, DVPageView view)
{
  // Stays 0 when the frame is left before the assignment.
  DUBool open = 0;
  if (gProcs)
    CallInEngineFrame([&] { open = gProcs->annotPopupOpen(annot, view); });
  return open;
}

void DVPageViewAppendPopupAnnotEditMenuItems(DVPageView view, DDAnnot annot, int32_t x, int32_t y,
                                             YSMenu* menu)
{
  if (gProcs)
    CallInEngineFrame([&] { gProcs->appendEditMenuItems(view, annot, x, y, menu); });
}
