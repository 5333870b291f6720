/*
 * Supplies the text bar's name, button filler and menu to the shared code in CYFloatingMgr.
 */
#include "BuildinSelection/CYTextFloatingMgr.h"

#include "BuildinSelection/TextSelServer.h"
#include "DVAPI/DVDocView.h"

CYTextFloatingMgr::CYTextFloatingMgr() : CYFloatingMgr("TextFloatingWnd") {}

void CYTextFloatingMgr::OnShowMoreExecute(COVFloatingInfo* bar)
{
  showMoreMenu(bar, &TextSelMenu);
}

void CYTextFloatingMgr::HideFloatingWnd(DVDoc doc)
{
  const int32_t windows = DVDocGetNumWindows(doc);
  // A window without the bar is passed over, since GetFloatingWnd finds nothing there.
  for (int32_t i = 0; i < windows; ++i)
    HideFloatingWnd(DVDocGetNthWindow(doc, i));
}

int32_t CYTextFloatingMgr::CreateFloatingWnd(DVWindow window)
{
  return makeFloatingWnd(window, &InitTextFloatingBtns);
}
