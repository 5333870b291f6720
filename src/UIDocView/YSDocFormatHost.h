// The viewer layer's format-panel entry points: each call goes to the
// format panels of the document's presenter.
#pragma once

#include "Format/OVFormatPanel.h"

class YSDocFormatHost final : public OVFormatDocHost {
public:
  static YSDocFormatHost& shared();

  void* formatPanelView(DVDoc doc, uint32_t type) override;
  void* formatPanelViewController(DVDoc doc, uint32_t type) override;
  void showFormatPanel(DVDoc doc, uint32_t type, bool force) override;
  void hideFormatPanel(DVDoc doc) override;
  void disableFormatPanel(DVDoc doc) override;
  uint32_t currentFormatPanel(DVDoc doc) const override;
  void enumFormatPanel(DVDoc doc, uint32_t type, bool onlyActive, OVFormatPanelEnumProc proc,
                       void* clientData) override;
  bool canShowFormatPanel(DVDoc doc, uint32_t type) const override;
  void showArrangeTool(DVDoc doc, bool show, bool selected) override;
};
