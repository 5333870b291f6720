// What the loaded portfolio and its menus ask of the portfolio tab's
// controller. Every member has a neutral answer, so a partial controller or
// a test double overrides only what it serves.
#pragma once

#include <folvane/types.h>

#include <QString>

struct SPackageInfo;

class PortfolioCmdDelegate {
public:
  virtual ~PortfolioCmdDelegate() = default;

  // The portfolio's parsed collection dictionary; null when not loaded.
  virtual const SPackageInfo* getPackageInfo() { return nullptr; }
  // The engine document of a member opened from the file at path.
  virtual DDDoc getOpenedPDDocByPathName(const QString& path)
  {
    (void)path;
    return nullptr;
  }
};
