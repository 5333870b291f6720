// Note pop-ups as the layers below them reach them. The pop-up feature
// installs one procedure table at start-up; until then no pop-up has a
// window, a pop-up is open by its "Open" entry alone and the rest does
// nothing.
#pragma once

#include "Common/DeviceGeometry.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

class YSMenu;

struct DVPopupProcs {
  // The note window, or the reply section, of the pop-up in the view; with
  // root, the note window that holds it. Null when there is none.
  void* (*find)(DVPageView view, DDAnnot popup, int16_t root);
  DUBool (*isOpen)(DDAnnot popup, DVPageView view);
  void (*pageViewUpdatePos)(DVPageView view);
  void (*updatePos)(DDAnnot popup);
  void (*close)(DDAnnot popup);
  void (*closeAll)(DVPageView view);
  void (*setEditFocus)(DDAnnot popup, DVPageView view);
  // The first editor of the document whose edit is in progress, or null.
  void* (*activeEditor)(DVDoc doc);
  // Ends that editor's edit, saving its text, when its text has the focus.
  void (*endEdit)(void* editor);
  void (*openPopupAnnot)(DVDoc doc, DDAnnot annot, int16_t open, int16_t respectCommentsPanel);
  DUBool (*annotPopupOpen)(DDAnnot annot, DVPageView view);
  void (*appendEditMenuItems)(DVPageView view, DDAnnot annot, int32_t x, int32_t y, YSMenu* menu);
  // Paints the kept pictures of the page's hidden note windows over the
  // device area, on the current painter in view coordinates.
  void (*drawHidden)(DVPageView view, int32_t page, const DVRect* area);
  // Shows the note again from its annotation in the window of the
  // controller (an answer of find), shown or kept as a picture.
  void (*display)(void* controller);
};

// Kept by pointer; null uninstalls. Answers the previous table.
const DVPopupProcs* DVSetPopupProcs(const DVPopupProcs* procs);

void* YuFindPopupController(DVPageView view, DDAnnot popup, int16_t root);
// Marks the view of a controller that YuFindPopupController answered for
// display; nothing for null or while no table is installed.
void YuDisplayPopupController(void* controller);
// view may be null: open in any page view of the document.
DUBool YuIsPopupAnnotOpen(DDAnnot popup, DVPageView view);
void YuPageViewUpdatePopupPos(DVPageView view);
void YuUpdatePopupPos(DDAnnot popup);
void YuClosePopup(DDAnnot popup);
void YuCloseAllPopups(DVPageView view);
void YuSetPopupAnnotEditFocus(DDAnnot popup, DVPageView view);
void* AVDocGetActivePopWnd(DVDoc doc);
// At paint time, over the page's render: a hidden window's picture is never
// part of the render, so that moving it needs no new one.
void YuDrawHiddenPopups(DVPageView view, int32_t page, const DVRect* area);
// Ends the document's active note edit first, so that its text is in the
// document before anyone asks whether to save it.
void DVDocEndActivePopupEdit(DVDoc doc);

// Served to plug-ins; an engine error gives the neutral result.
void DVDocOpenPopupAnnot(DVDoc doc, DDAnnot annot, int16_t open, int16_t respectCommentsPanel);
DUBool DVDocAnnotPopupOpen(DDAnnot annot, DVPageView view);
void DVPageViewAppendPopupAnnotEditMenuItems(DVPageView view, DDAnnot annot, int32_t x, int32_t y,
                                             YSMenu* menu);
