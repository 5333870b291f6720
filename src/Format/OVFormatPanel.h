// The viewer functions by which plug-ins reach a document's format panels.
// The document model answers them through the installed host.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>

// Answers 0 to stop; panel is the panel's view controller, or its view
// when it has none.
typedef DUBool (*OVFormatPanelEnumProc)(DVDoc doc, void* panel, void* clientData);

class OVFormatDocHost {
public:
  virtual ~OVFormatDocHost() = default;
  virtual void* formatPanelView(DVDoc doc, uint32_t type) = 0;
  virtual void* formatPanelViewController(DVDoc doc, uint32_t type) = 0;
  virtual void showFormatPanel(DVDoc doc, uint32_t type, bool force) = 0;
  virtual void hideFormatPanel(DVDoc doc) = 0;
  virtual void disableFormatPanel(DVDoc doc) = 0;
  virtual uint32_t currentFormatPanel(DVDoc doc) const = 0;
  virtual void enumFormatPanel(DVDoc doc, uint32_t type, bool onlyActive,
                               OVFormatPanelEnumProc proc, void* clientData) = 0;
  virtual bool canShowFormatPanel(DVDoc, uint32_t) const { return false; }
  // Shows or hides the arrange bar of the document's active view.
  virtual void showArrangeTool(DVDoc, bool, bool) {}
};

// Not owned; null uninstalls. Answers the previous one.
OVFormatDocHost* OVInstallFormatDocHost(OVFormatDocHost* host);

// A null document (or no host) does nothing and answers null, or -1 for
// the current type.
void* OVDocGetFormatPanelView(DVDoc doc, uint32_t type);
void* OVDocGetFormatPanelViewController(DVDoc doc, uint32_t type);
// Type -1 hides the panel.
void OVDocShowFormatPanel(DVDoc doc, uint32_t type, DUBool force);
void OVDocHideFormatPanel(DVDoc doc);
void OVDocDisableFormatPanel(DVDoc doc);
uint32_t OVDocGetCurrentFormatPanel(DVDoc doc);
// Whether a panel of that type is registered for the document.
DUBool OVDocCanShowFormatPanel(DVDoc doc, uint32_t type);
void OVDocShowArrangeTool(DVDoc doc, DUBool show, DUBool selected);
void OVDocEnumFormatPanel(DVDoc doc, uint32_t type, DUBool onlyActive, OVFormatPanelEnumProc proc,
                          void* clientData);
