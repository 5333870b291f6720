// The floating button bars beside text and image selections.
#pragma once

#include <folvane/notify.h>

#include <cstdint>

int32_t CreateTextFloatingMgr();
void DestroyTextFloatingMgr();
int32_t CreateImageFloatingMgr();
void DestroyImageFloatingMgr();

void ShowTextFloatWnd(DVDoc doc);
void ShowFloatingWnd4TextSel(DVDoc doc);
void HideFloatingWnd4TextSel(DVDoc doc);
void HideImageFloatingWnd(DVDoc doc);
