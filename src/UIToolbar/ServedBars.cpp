/*
 * Publishes the notice and floating-bar functions by number in the QuorelView served table. One
 * local array pairs each entry number with a function address, and a single loop installs the
 * pairs, so serving another function takes one more row.
 */
#include "UIToolbar/ServedBars.h"

#include "HFT/HFTInit.h"
#include "UIToolbar/COVFBButtonInfor.h"
#include "UIToolbar/COVFloatingInfo.h"
#include "UIToolbar/CYNoticeInforMgr.h"

void OVServeNoticesAndFloatingBars()
{
  // The numbers are written out because they cannot be derived from a row's position: 74 is
  // followed by 77. The cast to void* drops each function's signature, so the compiler cannot
  // notice when a function's parameters stop matching what callers of that entry pass.
  const struct {
    uint32_t entry;
    void* proc;
  } entries[] = {
      {52, reinterpret_cast<void*>(&OVDocGetNoticeWnd)},
      {53, reinterpret_cast<void*>(&OVNoticeWndAddText)},
      {54, reinterpret_cast<void*>(&OVNoticeWndRemoveText)},
      {55, reinterpret_cast<void*>(&OVNoticeWndAddButton)},
      {56, reinterpret_cast<void*>(&OVNoticeWndRemoveButton)},
      {57, reinterpret_cast<void*>(&OVNoticeWndShow)},
      {58, reinterpret_cast<void*>(&OVNoticeWndShowNoticeIcon)},
      {59, reinterpret_cast<void*>(&OVNoticeWndReplaceText)},
      {60, reinterpret_cast<void*>(&OVFloatingWndNew)},
      {61, reinterpret_cast<void*>(&OVFloatingWndDestroy)},
      {62, reinterpret_cast<void*>(&OVFloatingWndAddBtn)},
      {63, reinterpret_cast<void*>(&OVFloatingWndRemoveBtn)},
      {64, reinterpret_cast<void*>(&OVFloatingWndGetBtnByName)},
      {65, reinterpret_cast<void*>(&OVFloatingWndShow)},
      {66, reinterpret_cast<void*>(&OVFloatingWndHide)},
      {67, reinterpret_cast<void*>(&OVFloatingWndSetBitmap)},
      {68, reinterpret_cast<void*>(&OVFloatingWndSetShowMoreProc)},
      {69, reinterpret_cast<void*>(&OVFloatingWndGetName)},
      {70, reinterpret_cast<void*>(&OVFloatingWndFindByName)},
      {71, reinterpret_cast<void*>(&OVFloatingWndShowCustomDlg)},
      {72, reinterpret_cast<void*>(&OVFloatingWndNewBtn)},
      {73, reinterpret_cast<void*>(&OVFloatingWndNewBtnByName)},
      {74, reinterpret_cast<void*>(&OVFloatingWndSetNoShowHide)},
      {77, reinterpret_cast<void*>(&OVToolButtonSetHelpText)},
      {78, reinterpret_cast<void*>(&OVHideAllFloatingWnd)},
  };
  // Entries are installed in array order, each under its own number.
  for (const auto& e : entries)
    HFTInstallEntry(HFTServedTable::QuorelView, e.entry, e.proc);
}
