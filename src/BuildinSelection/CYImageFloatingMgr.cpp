/*
 * Supplies the image bar's name, button filler and menu to the shared code in CYFloatingMgr.
 */
#include "BuildinSelection/CYImageFloatingMgr.h"

#include "BuildinSelection/ImageFloatingButtons.h"
#include "DVAPI/DVDocView.h"

CYImageFloatingMgr::CYImageFloatingMgr() : CYFloatingMgr("ImageFloatingWnd") {}

void CYImageFloatingMgr::OnShowMoreExecute(COVFloatingInfo* bar)
{
  // Fetched at each click; showMoreMenu accepts a null menu procedure and then shows nothing.
  showMoreMenu(bar, ImageFloatingCommandsInstalled().menu);
}

void CYImageFloatingMgr::HideFloatingWnd(DVDoc doc)
{
  HideFloatingWnd(DVDocGetDVWindow(doc));
}

int32_t CYImageFloatingMgr::CreateFloatingWnd(DVWindow window)
{
  return makeFloatingWnd(window, &InitImageFloatingWndButtons);
}
