#include "BuildinSelection/CYFloatingMgr.h"

int32_t CreateTextFloatingMgr()
{
  return 1;
}
void DestroyTextFloatingMgr() {}
int32_t CreateImageFloatingMgr()
{
  return 1;
}
void DestroyImageFloatingMgr() {}

void ShowTextFloatWnd(DVDoc) {}
void ShowFloatingWnd4TextSel(DVDoc) {}
void HideFloatingWnd4TextSel(DVDoc) {}
void HideImageFloatingWnd(DVDoc) {}
