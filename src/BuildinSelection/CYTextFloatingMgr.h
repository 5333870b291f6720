// The text selection's floating bar "TextFloatingWnd": Copy, Select All and
// Deselect All, and the text context menu behind its "more" button.
#pragma once

#include "BuildinSelection/CYFloatingMgr.h"

class CYTextFloatingMgr final : public CYFloatingMgr {
public:
  CYTextFloatingMgr();

  using CYFloatingMgr::CreateFloatingWnd;
  using CYFloatingMgr::HideFloatingWnd;
  void OnShowMoreExecute(COVFloatingInfo* bar) override;
  // In every window of the document.
  void HideFloatingWnd(DVDoc doc) override;
  int32_t CreateFloatingWnd(DVWindow window) override;
};
