/*
 * Passes each request to the installed procedure, or completes it itself when there is none.
 */
#include "DVAPI/DVGoToActionPanel.h"

#include <folvane/dab.h>
#include <folvane/dd.h>

namespace {

DVCreateGoToActionProc gCreate = nullptr;

} // namespace

DVCreateGoToActionProc DVSetCreateGoToActionProc(DVCreateGoToActionProc proc)
{
  DVCreateGoToActionProc previous = gCreate;
  gCreate = proc;
  return previous;
}

void DVDocCreateGoToAction(DVDoc doc, int16_t showProperty, DVGoToActionDoneProc proc,
                           void* clientData)
{
  if (!doc || !proc)
    return;
  // Without an installed procedure, proc runs before this function returns, so clientData must be
  // ready by then.
  if (gCreate)
    gCreate(doc, showProperty, proc, clientData);
  else
    proc(doc, DDActionFromDabObj(DabNewNull()), clientData);
}
