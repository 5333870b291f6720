// The page view's context menus: the built-in items in order, the
// additions of each menu type in their place, and no trailing separator.
#include "DVAPI/DVAppPageViewProcs.h"
#include "DVAPI/MenuSeparatorTail.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "PageView/YSPageViewMenus.h"
#include "PageView/YSPageViewNotify.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The name also serves as the title. The position 9999 lies far past the end of these menus, so
// items are appended in call order, which the order checks rely on. The local reference is
// released once the item has been added.
void item(_t_DVMenu menu, const char* name)
{
  _t_DVMenuItem it = DVMenuItemNew(name, name, nullptr, 0, 0, 0, nullptr, {});
  DVMenuAddMenuItem(menu, it, 9999);
  DVMenuItemRelease(it);
}

// The makers are plain function pointers that receive only the menu, so the item name has to be
// part of the function's type. A template argument of this kind must have static storage, hence
// the constexpr arrays below in place of string literals.
template <const char* Name> void maker(_t_DVMenu menu)
{
  item(menu, Name);
}

constexpr char kCopy[] = "Copy", kEndGroup[] = "endSelectGroup", kHand[] = "Basic_HandTool",
               kSelect[] = "Basic_SelectTool", kPrint[] = "PageViewPrint",
               kReadOutLoud[] = "ReadOutLoud";

// The addition procedure's client data names the item it adds.
void addition(DUAtom, void* menu, void*, void* data)
{
  // The data pointer is used as a C string each time a menu is built, so it must still be valid
  // then.
  item(static_cast<_t_DVMenu>(menu), static_cast<const char*>(data));
}

Names namesOf(_t_DVMenu menu)
{
  Names names;
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    // Acquiring hands over a reference, so every pass through the loop releases its item.
    _t_DVMenuItem it = DVMenuAcquireMenuItemByIndex(menu, i);
    names.push_back(DUAtomGetString(DVMenuItemGetName(it)));
    DVMenuItemRelease(it);
  }
  return names;
}

// The fixture replaces three things the menu builders depend on: the procedure registry, the
// access to menus used for trimming separators, and the makers of the built-in items. A test then
// builds a menu and compares the item names. The last two are global and are restored in TearDown.
struct PageViewMenus : testing::Test {
  void SetUp() override
  {
    // Makes this fixture's registry the current one, so additions registered by a test land in it
    // and not in another test's registry.
    notify.install();
    // Connects the separator trimming to the real menu functions. The seam deals in untyped
    // pointers, so each entry casts back to the menu or item type; the entries come in the order
    // count, item by index, title, remove, release.
    const DVMenuSeamProcs seam{
        [](void* menu) { return DVMenuGetNumMenuItems(static_cast<_t_DVMenu>(menu)); },
        [](void* menu, int32_t index) -> void* {
          return DVMenuAcquireMenuItemByIndex(static_cast<_t_DVMenu>(menu), index);
        },
        [](void* it, DUText title) {
          DVMenuItemGetTitleAsDUText(static_cast<_t_DVMenuItem>(it), title);
        },
        [](void* it) { DVMenuItemRemove(static_cast<_t_DVMenuItem>(it)); },
        [](void* it) { DVMenuItemRelease(static_cast<_t_DVMenuItem>(it)); }};
    previousSeam = DVInstallMenuSeam(&seam);
    YSPageMenuItemMakers makers;
    makers.copy = &maker<kCopy>;
    // The item's name records whether a title was passed. That way the tests can tell the image
    // menu, which passes one, from the others.
    makers.selectAll = [](_t_DVMenu menu, const char* title) {
      item(menu, title ? "SelectAll (titled)" : "SelectAll");
    };
    makers.deselectAll = [](_t_DVMenu menu, const char*) { item(menu, "DeselectAll"); };
    makers.endSelectGroup = &maker<kEndGroup>;
    makers.handTool = &maker<kHand>;
    makers.selectTool = &maker<kSelect>;
    makers.print = &maker<kPrint>;
    makers.readOutLoud = &maker<kReadOutLoud>;
    previousMakers = YSSetPageMenuItemMakers(makers);
  }
  void TearDown() override
  {
    YSSetPageMenuItemMakers(previousMakers);
    DVInstallMenuSeam(&previousSeam);
  }

  // Builds with a null document. The names are copied out as strings before the menu is released,
  // so the result does not depend on the menu.
  Names build(_t_DVMenu (*builder)(DVDoc))
  {
    _t_DVMenu menu = builder(nullptr);
    Names names = namesOf(menu);
    DVMenuRelease(menu);
    return names;
  }

  YSPageViewNotify notify;
  YSPageMenuItemMakers previousMakers;
  DVMenuSeamProcs previousSeam{};
};

} // namespace

TEST_F(PageViewMenus, BuiltInItemsInOrderWithoutATrailingSeparator)
{
  // Steps whose commands are not there (zoom, pages, images, stop reading)
  // add nothing, and the separators they leave behind stay between items.
  EXPECT_EQ(build(&GetTextMenu), (Names{"Copy", "SelectAll", "DeselectAll", "endSelectGroup",
                                        "separator", "ReadOutLoud"}));
  // No image additions are registered here, so no separator follows "DeselectAll". With an
  // addition, the next test finds one in between.
  EXPECT_EQ(build(&GetImageMenu), (Names{"Copy", "SelectAll (titled)", "DeselectAll"}));
  EXPECT_EQ(build(&GetPageMenu),
            (Names{"SelectAll", "DeselectAll", "endSelectGroup", "Basic_HandTool",
                   "Basic_SelectTool", "separator", "separator", "PageViewPrint", "separator"}));
}

TEST_F(PageViewMenus, AdditionsOfEachTypeTakeTheirPlace)
{
  // The registry is given these addresses and the text is read later, when a menu is built. Static
  // arrays keep it valid throughout, and they are not const because the client data is a plain
  // void pointer.
  static char page[] = "page addition", pageEx[] = "organiser addition", image[] = "image addition";
  DVAppRegisterForContextMenuAddition(DUAtomFromString("Page"), reinterpret_cast<void*>(&addition),
                                      page);
  DVAppRegisterForContextMenuAddition(DUAtomFromString("PageEx"),
                                      reinterpret_cast<void*>(&addition), pageEx);
  DVAppRegisterForContextMenuAddition(DUAtomFromString("Image"), reinterpret_cast<void*>(&addition),
                                      image);

  const Names organiser = build(&GetPageMenuEx);
  ASSERT_FALSE(organiser.empty());
  // The organiser menu takes both types: its own "PageEx" additions come first and the ordinary
  // "Page" additions last.
  EXPECT_EQ(organiser.front(), "organiser addition");
  EXPECT_EQ(organiser.back(), "page addition");
  EXPECT_EQ(build(&GetImageMenu),
            (Names{"Copy", "SelectAll (titled)", "DeselectAll", "separator", "image addition"}));
  EXPECT_EQ(build(&GetPageMenu).back(), "page addition");
  // The text menu has no additions of these types.
  EXPECT_EQ(build(&GetTextMenu).back(), "ReadOutLoud");
}
