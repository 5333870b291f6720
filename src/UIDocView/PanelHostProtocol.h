// What the document body asks of its navigation-panel host, the sidebar
// column of panel buttons and the open panel. Until the panel host is
// installed, the sidebar is an empty column that answers nothing.
#pragma once

#include "Common/YSHookRegistry.h"
#include "UIFrame/YSViewController.h"

#include <QString>

class PanelHostProtocol : public YSViewController {
  Q_OBJECT

public:
  using YSViewController::YSViewController;

  virtual void onClose() {}
  virtual bool isPanelVisibleWithName(const QString&) const { return false; }
  // Shows the named panel's button, selects it and opens the panel area.
  virtual void showPanelWithName(const QString&) {}
  // Creates the panel when needed.
  virtual QWidget* getPanelViewWithName(const QString&) { return nullptr; }
  virtual QWidget* findPanelViewWithName(const QString&) const { return nullptr; }
  // Activates or deactivates the selected panel.
  virtual void activatePanel(bool) {}
  // Turns the selected panel button off; the panel area closes down to
  // the bar.
  virtual void deselectPanelButton() {}
  // Panels live as long as the document view: both do nothing.
  virtual void clearPanels() {}
  virtual void clearPanelWithName(const QString&) {}
  virtual QString getCurrentPanel() const { return QString(); }
  // Width of the panel area in points; the empty column answers the
  // theme's preferred width and keeps its own.
  virtual double getPanelWidth() const;
  virtual void setPanelWidth(double) {}
  // The body's split view resized its panes.
  virtual void didResize() {}
  // The bar's button that brings a hidden notice back.
  virtual void setNoticeButtonHidden(bool) {}
  virtual bool isNoticeButtonHidden() const { return true; }
  // Sets the image of the named panel button; false without that button.
  virtual bool setPanelButtonImage(const QString&, const QString&) { return false; }
  // The attachment panel's button tells whether the document holds
  // attachments; hint marks it whatever the document holds.
  virtual void updateAttachmentPanelIconWithHint(bool) {}
};

namespace YSPanelHostHooks {

// A new panel host the caller owns, made by the panels' side.
inline YSHook<PanelHostProtocol*()> makeHost{"PanelHost.makeHost"};

} // namespace YSPanelHostHooks

// A new host the caller owns; the empty column until the hook is installed.
PanelHostProtocol* YSMakePanelHost();
