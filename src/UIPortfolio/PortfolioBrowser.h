// One of the navigator's two browsers of the current folder (tiles or
// details). The navigator observes the portfolio model and relays each
// event to the browsers that need it; the browsers talk to the tab's
// controller directly.
#pragma once

#include "Package/PackageDataNotify.h"

#include <cstdint>
#include <string>

class QWidget;

class PortfolioBrowser : public PackageDataNotify {
public:
  ~PortfolioBrowser() override = default;
  virtual QWidget* view() = 0;
  // The button that takes the focus when this browser is shown.
  virtual QWidget* focusButton() = 0;

  virtual void OnLayoutChange() {}
  virtual void OnValidateToolButton() {}
  virtual void OnPackageSchemaChanged() {}
  // key: the field's key text ("Description" after a description edit).
  virtual void OnAttachInfoChanged(PackageNode* node, const std::string& key)
  {
    (void)node;
    (void)key;
  }
  virtual void UpdateMenu(int32_t menuType, int32_t menuFrom)
  {
    (void)menuType;
    (void)menuFrom;
  }
  virtual void onClose() {}

  virtual bool CanOpenPrev() { return false; }
  virtual void OpenPrev() {}
  virtual bool CanOpenNext() { return false; }
  virtual void OpenNext() {}
};
