// The document model's answers to the viewer layer's selection and tool
// entry points: each call goes to the YSDoc behind the handle. The format
// panels are the presenter's (YSDocFormatHost).
#pragma once

#include "DVAPI/DVSelectionDocHost.h"
#include "DVAPI/DVToolDocHost.h"

class YSDocHosts final : public DVSelectionDocHost, public DVToolDocHost {
public:
  static YSDocHosts& shared();
  // Installs the shared object as the selection and tool hosts.
  static void install();

  DUAtom selectionType(DVDoc doc) const override;
  void* selectionData(DVDoc doc) const override;
  void* selection(DVDoc doc) const override;
  DUBool setSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight) override;
  DUBool addToSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight) override;
  DUBool removeFromSelection(DVDoc doc, DUAtom type, void* data, DUBool highlight) override;
  DUBool clearSelection(DVDoc doc, DUBool highlight) override;
  DUBool deleteSelection(DVDoc doc) override;
  void copySelection(DVDoc doc) override;
  void enumSelection(DVDoc doc, void* proc, void* clientData) override;
  void doSelectionProperties(DVDoc doc) override;
  void showSelection(DVDoc doc) override;
  void enumPageRanges(DVDoc doc, void* proc, void* clientData) override;
  void setAuthSelection(DVDoc doc, void* data) override;

  DDDoc pdDoc(DVDoc doc) const override;
  _t_DVTool* activeTool(DVDoc doc) const override;
  _t_DVTool* lastActiveTool(DVDoc doc) const override;
  void setActiveTool(DVDoc doc, _t_DVTool* tool) override;
  void setLastActiveTool(DVDoc doc, _t_DVTool* tool) override;
};
