// The image selection's floating bar "ImageFloatingWnd": Copy Image, Save
// Image As and Save All Images As, and the image menu behind its "more"
// button.
#pragma once

#include "BuildinSelection/CYFloatingMgr.h"

class CYImageFloatingMgr final : public CYFloatingMgr {
public:
  CYImageFloatingMgr();

  using CYFloatingMgr::CreateFloatingWnd;
  using CYFloatingMgr::HideFloatingWnd;
  void OnShowMoreExecute(COVFloatingInfo* bar) override;
  // Only in the document's own window.
  void HideFloatingWnd(DVDoc doc) override;
  int32_t CreateFloatingWnd(DVWindow window) override;
};
