// Choosing where a new GoTo-family action leads by going there: the viewer
// layer's entry forwards to the procedure the link actions install at
// start-up; until then a request finishes at once with the null object.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// Called exactly once per request: the source document (null when it is no
// longer open), the new action or the engine's null object, the caller's
// data. The procedure owns the action.
using DVGoToActionDoneProc = void (*)(DVDoc doc, DDAction action, void* clientData);
using DVCreateGoToActionProc = void (*)(DVDoc doc, int16_t showProperty, DVGoToActionDoneProc proc,
                                        void* clientData);
// Answers the previous one; null uninstalls.
DVCreateGoToActionProc DVSetCreateGoToActionProc(DVCreateGoToActionProc proc);

// Nothing for a null document or procedure.
void DVDocCreateGoToAction(DVDoc doc, int16_t showProperty, DVGoToActionDoneProc proc,
                           void* clientData);
