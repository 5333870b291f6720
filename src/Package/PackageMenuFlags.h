// Which navigator menu items a portfolio tab enables and shows. Bits 0 to 29
// in pairs: the lower bit of a pair enables an item, the upper shows it.
#pragma once

#include "Package/PackageNode.h"

#include <cstdint>
#include <vector>

// The item pairs, by their enable bit.
enum : uint64_t {
  kPackageMenuOpenFile = 1ull << 0,
  kPackageMenuSave = 1ull << 2,
  kPackageMenuAddFiles = 1ull << 4,
  kPackageMenuAddFolder = 1ull << 6,
  kPackageMenuCreateFolder = 1ull << 8,
  kPackageMenuDelete = 1ull << 10,
  kPackageMenuEditPortfolio = 1ull << 12,
  kPackageMenuReduceSize = 1ull << 14,
  kPackageMenuSelectAll = 1ull << 16,
  kPackageMenuDeselectAll = 1ull << 18,
  kPackageMenuProperties = 1ull << 20,
  kPackageMenuOpenFolder = 1ull << 22,
  kPackageMenuEditPortfolioMore = 1ull << 24,
  kPackageMenuCoverSheet = 1ull << 26,
  kPackageMenuInitialView = 1ull << 28,
};

// What the flags depend on besides the selection.
struct PackageMenuState {
  // The viewer's answers to permission requests (6, 2), (6, 3) and (6, 4).
  bool permAdd = true;
  bool permDelete = true;
  bool permEdit = true;
  bool external = false;
  bool navigatorShown = true;
  // 0 the context menu, 1 the options menu.
  int menuType = 0;
};

class YSDoc;

// The portfolio document's permission answers and external flag.
PackageMenuState PackageMenuStateOf(YSDoc* portfolio, bool navigatorShown, int menuType);
// Permission requests (6, 2) and (6, 1) on the portfolio document.
bool HasPermToCreateAnnot(YSDoc* portfolio);
bool CanEditPortfolio(YSDoc* portfolio);

// The current folder counts as not selected.
uint64_t GetContextMenuFlags(const std::vector<PackageNode::Ptr>& selected,
                             const PackageNode* currentFolder, const PackageMenuState& state);

inline bool PackageMenuEnabled(uint64_t flags, uint64_t item)
{
  return (flags & item) != 0;
}
inline bool PackageMenuVisible(uint64_t flags, uint64_t item)
{
  return (flags & (item << 1)) != 0;
}
