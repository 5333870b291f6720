// Which navigator menu items the selection, the permissions and the
// navigator's state leave enabled and visible.
#include "Package/CAttachItem.h"
#include "Package/CFolderItem.h"
#include "Package/PackageMenuFlags.h"
#include "PackageTestEnv.h"

#include <folvane/dab.h>

#include <memory>
#include <vector>

using namespace tessarin::test;

namespace {

using Ptr = PackageNode::Ptr;

// The even bits 0 to 28. An item has a pair of bits: the even one enables it and the odd one above
// it shows it.
constexpr uint64_t kEnableBits = 0x15555555;

class MenuFlags : public PortfolioTest {
protected:
  Ptr member(const char* name)
  {
    // The node owns its item. These tests never look a member up by key, so one key serves them
    // all.
    return std::make_shared<PackageNode>(
        std::make_unique<CAttachItem>(fx().addMember(0, name), "k", 1));
  }
  Ptr folder(int32_t id)
  {
    return std::make_shared<PackageNode>(
        std::make_unique<CFolderItem>(fx().addFolder(fx().root(), id, "f"), id, DabNewNull()));
  }
};

} // namespace

TEST_F(MenuFlags, SelectionGivesTheBaseItems)
{
  const Ptr current = folder(1);
  const Ptr sub = folder(2);
  const Ptr a = member("a.pdf");
  const Ptr b = member("b.pdf");
  PackageMenuState noEdit;
  noEdit.permEdit = false;
  // A default state permits editing, which adds bits 12 and 13 with nothing selected (0x0C0303F0
  // becomes 0x0C0333F0) and bit 15 as well for one member. Bits 0 and 1 need a single member, bits
  // 22 and 23 a single folder. The current folder does not count as selected, so it gives the same
  // word as an empty selection. The external case works out to 0x0C3F000F: bits 4 to 15 are gone.
  const struct {
    const char* what;
    std::vector<Ptr> selected;
    PackageMenuState state;
    uint64_t expected;
  } cases[] = {
      {"nothing", {}, noEdit, 0x0C0303F0},
      {"the current folder", {current}, noEdit, 0x0C0303F0},
      {"one folder", {sub}, noEdit, 0x0CFF0FFC},
      {"one member", {a}, noEdit, 0x0C3F0FFF},
      {"one member beside the current folder", {current, a}, noEdit, 0x0C3F0FFF},
      {"one member, may edit", {a}, {}, 0x0C3FBFFF},
      {"several", {a, sub, b}, noEdit, 0x0C0F0FFC},
      {"nothing, may edit", {}, {}, 0x0C0333F0},
      {"one member, external", {a}, {.external = true}, 0x0C3F8FFF & 0x0CFF000F},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetContextMenuFlags(c.selected, current.get(), c.state), c.expected) << c.what;
}

TEST_F(MenuFlags, PermissionsNavigatorAndOptionsMenuTakeItemsAway)
{
  const std::vector<Ptr> one{member("a.pdf")};
  // The selection stays the same and all else is permitted by default, so a missing item is due to
  // the one value a call sets.
  const auto flags = [&](PackageMenuState state) {
    return GetContextMenuFlags(one, nullptr, state);
  };
  const uint64_t adding[] = {kPackageMenuAddFiles, kPackageMenuAddFolder, kPackageMenuCreateFolder};
  for (uint64_t item : adding) {
    EXPECT_FALSE(PackageMenuVisible(flags({.permAdd = false}), item));
    EXPECT_TRUE(PackageMenuVisible(flags({}), item));
    EXPECT_FALSE(PackageMenuVisible(flags({.menuType = 1}), item)) << "left to the tool bar";
  }
  EXPECT_FALSE(PackageMenuVisible(flags({.permDelete = false}), kPackageMenuDelete));
  EXPECT_TRUE(PackageMenuVisible(flags({}), kPackageMenuDelete));
  EXPECT_FALSE(PackageMenuVisible(flags({.permEdit = false}), kPackageMenuEditPortfolio));
  EXPECT_TRUE(PackageMenuEnabled(flags({}), kPackageMenuEditPortfolio));
  EXPECT_FALSE(PackageMenuVisible(flags({.menuType = 1}), kPackageMenuSave));
  EXPECT_TRUE(PackageMenuVisible(flags({.menuType = 1}), kPackageMenuOpenFile));

  // Collapsed: everything stays as visible as before, little stays enabled.
  for (const std::vector<Ptr>& selected : {std::vector<Ptr>{}, one}) {
    // The comparison is split by mask: the show bits must be equal in both words, while of the
    // enable bits only those of reduce size and cover sheet may survive. It runs with and without
    // a selection because the two start from different words.
    const uint64_t shown = GetContextMenuFlags(selected, nullptr, {});
    const uint64_t collapsed = GetContextMenuFlags(selected, nullptr, {.navigatorShown = false});
    EXPECT_EQ(collapsed & ~kEnableBits, shown & ~kEnableBits);
    EXPECT_EQ(collapsed & kEnableBits & ~(kPackageMenuReduceSize | kPackageMenuCoverSheet), 0u);
    EXPECT_TRUE(PackageMenuEnabled(collapsed, kPackageMenuCoverSheet));
  }
}
