// The menus of a portfolio's navigator: the context menu of the tile and
// details views and the options menu of their tool bars, built with the
// viewer menu API. Each item asks or commands the tab's controller through
// its command delegate when validated or chosen. Main thread only.
#pragma once

#include "Menu/DVMenuTypes.h"
#include "Package/PackageInfo.h"
#include "Package/PortfolioCmdDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct NavMenuBuild;

// The client data of a field's submenu items: the build it belongs to and
// the field's place among the listed copies.
struct SortByItemData {
  NavMenuBuild* menu = nullptr;
  int32_t index = -1;
};

// What the items of one build read. Items keep their build alive, so a menu
// that outlives its builder, or a later build, still acts on its own fields.
struct NavMenuBuild {
  struct Shared {
    std::shared_ptr<PortfolioCmdDelegate> delegate;
    uint64_t menuState = 0;
    int32_t menuType = kContextMenuRButton;
    int32_t menuFrom = kContextMenuFromTile;
  };
  std::shared_ptr<Shared> owner;
  // Stable addresses: the items point at them.
  std::vector<std::unique_ptr<SortByItemData>> sortItemData;
  std::vector<std::string> fieldsName;
  std::vector<SCollectionField> fields;

  // The state word when set, otherwise the delegate's flags (0 without one).
  uint64_t MenuState() const;
  bool Bit(int bit) const { return (MenuState() >> bit) & 1; }
  PortfolioCmdDelegate* Delegate() const { return owner->delegate.get(); }
};

class CYPackageNavMenu {
public:
  CYPackageNavMenu();
  ~CYPackageNavMenu();
  CYPackageNavMenu(const CYPackageNavMenu&) = delete;
  CYPackageNavMenu& operator=(const CYPackageNavMenu&) = delete;

  void Init(ContextMenuType type, ContextMenuFrom from,
            std::shared_ptr<PortfolioCmdDelegate> delegate);
  // The items of every build then see state 0 and act on nothing.
  void Clear();
  // state 0: each item asks the delegate when validated. The caller owns
  // the answered menu.
  _t_DVMenu GetMenu(uint64_t state);

  uint64_t GetMenuState() const { return m_shared->menuState; }
  // The fields the latest build lists in its submenus.
  const std::vector<SCollectionField>& GetFields() const { return m_build->fields; }

private:
  _t_DVMenu CreateNavMenu();

  std::shared_ptr<NavMenuBuild::Shared> m_shared;
  std::shared_ptr<NavMenuBuild> m_build;
};
