// The navigator's context and options menus over a recording delegate:
// which items each build holds, what the state word shows and enables, and
// what the items command.
#include "Common/LocalizedString.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Package/CYPackageNavMenu.h"

#include <folvane/du.h>

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Stands in for the portfolio behind the menus. It answers queries from its public fields, which a
// test may change at any time, and logs commands as text, so that comparing one list checks the
// calls, their arguments and their order. The flag query is logged too, which lets a test prove
// that the delegate was not asked; the other getters leave no trace.
struct Recorder : PortfolioCmdDelegate {
  uint64_t flags = 0;
  bool detailsShown = true;
  std::string sortKey;
  bool ascending = true;
  SPackageInfo info;
  std::vector<std::string> calls;
  std::vector<SCollectionField> schemaWritten;

  uint64_t GetContextMenuFlags(int32_t type) override
  {
    calls.push_back("flags " + std::to_string(type));
    return flags;
  }
  bool IsDetailsViewShown() override { return detailsShown; }
  const SPackageInfo* getPackageInfo() override { return &info; }
  std::string GetSortType() override { return sortKey; }
  bool GetSortAscend() override { return ascending; }
  void SetSort(const std::string& key, bool up, bool write) override
  {
    // The new order is stored as well as logged, so the next command on a sort item sees the
    // result of the one before. The test that sorts twice depends on this.
    sortKey = key;
    ascending = up;
    calls.push_back("sort " + key + (up ? " up" : " down") + (write ? " written" : ""));
  }
  bool UpdateSchema(const std::vector<SCollectionField>& fields,
                    const std::optional<std::string>& key, bool up) override
  {
    // The fields are copied for the test to inspect. The log holds only the optional key and the
    // direction, so a plain "schema" means no key and false.
    schemaWritten = fields;
    calls.push_back(std::string("schema") + (key ? " " + *key : "") + (up ? " up" : ""));
    return true;
  }
  void ReloadNavSetting(bool reapply, bool open) override
  {
    calls.push_back(std::string("reload") + (reapply ? " reapply" : "") + (open ? " open" : ""));
  }
  void DeSelectAll() override { calls.push_back("deselect"); }
  void ShowCoverPage() override { calls.push_back("cover"); }
  void ShowPortfolioProperties() override { calls.push_back("properties"); }
  void OpenSelectedAttachFile(bool show, bool collapse) override
  {
    calls.push_back(std::string("open") + (show ? " show" : "") + (collapse ? " collapse" : ""));
  }
  void AddFiles(QObject* sender) override
  {
    calls.push_back(sender ? "add files from sender" : "add files");
  }
  void ShowEditAttachValue(const SCollectionField& field) override
  {
    calls.push_back("edit " + field.strKey);
  }
};

// Visibility is left at the default of SCollectionField, which the view test finds to be 1.
SCollectionField field(const char* key, const char* name, uint16_t editable = 0)
{
  SCollectionField f;
  f.asKey = DUAtomFromString(key);
  f.strKey = key;
  f.strName = name;
  f.bEditable = editable;
  return f;
}

// The menu's items by name, submenus searched too; null when absent.
_t_DVMenuItem findItem(_t_DVMenu menu, const std::string& name)
{
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    // The reference is given back at once and the item still returned, because the menu keeps its
    // items alive. The result is therefore borrowed and must not be used after the menu has been
    // released.
    DVMenuItemRelease(item);
    if (name == DUAtomGetString(DVMenuItemGetName(item)))
      return item;
    // An item is compared before its submenu is searched, so the first match in menu order wins.
    if (_t_DVMenu sub = DVMenuItemAcquireSubmenu(item)) {
      DVMenuRelease(sub);
      if (_t_DVMenuItem inner = findItem(sub, name))
        return inner;
    }
  }
  return nullptr;
}

std::vector<std::string> names(_t_DVMenu menu)
{
  std::vector<std::string> out;
  for (int32_t i = 0; i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    out.push_back(DUAtomGetString(DVMenuItemGetName(item)));
    DVMenuItemRelease(item);
  }
  return out;
}

// Covers the top level only, since names() does not enter submenus. The common prefix is cut off,
// so each name passed here has to begin with it.
std::set<std::string> visibleNames(_t_DVMenu menu)
{
  std::set<std::string> out;
  for (const std::string& name : names(menu)) {
    if (DVMenuItemIsVisible(findItem(menu, name)))
      out.insert(name.substr(std::string("PackageNavMenu::").size()));
  }
  return out;
}

class NavMenu : public testing::Test {
protected:
  void SetUp() override
  {
    delegate_ = std::make_shared<Recorder>();
    // The field at index 1 has no key, which leaves a gap in the item numbers, and only the one at
    // index 3 is editable.
    delegate_->info.schema = {field("FileName", "Name"), field("", "Keyless"),
                              field("Size", "Size"), field("Note", "Note", 1)};
  }
  void TearDown() override
  {
    // Each menu from GetMenu carries a reference that the caller has to release. Collecting them
    // here frees them also when a test stops at a failed assertion.
    for (_t_DVMenu menu : menus_)
      DVMenuRelease(menu);
  }
  _t_DVMenu build(CYPackageNavMenu& nav, ContextMenuFrom from, uint64_t state,
                  ContextMenuType type = kContextMenuRButton)
  {
    // Init has to come before GetMenu, which otherwise builds a menu without a delegate. A state
    // of 0 makes the items ask the delegate; any other value is kept as a snapshot.
    nav.Init(type, from, delegate_);
    menus_.push_back(nav.GetMenu(state));
    return menus_.back();
  }
  std::shared_ptr<Recorder> delegate_;
  std::vector<_t_DVMenu> menus_;
};

// Separators are named items like the rest, the ones beginning with "end", so their place is
// checked too.
const std::vector<std::string> kTileItems = {
    "open file",         "open folder",      "save file from portfolio",
    "end save",          "add files",        "add exist folder",
    "create new folder", "delete",           "end delete",
    "welcomepage",       "end welcomepage",  "sort",
    "end sort",          "reduce file size", "select all",
    "deselect all",      "end deselect",     "cover sheet",
    "end cover sheet",   "attachinfo",       "properties"};

} // namespace

TEST_F(NavMenu, TheDetailsViewAddsTheViewAndEditSubmenusAfterSort)
{
  for (const ContextMenuFrom from : {kContextMenuFromTile, kContextMenuFromDetail}) {
    CYPackageNavMenu nav;
    std::vector<std::string> expected;
    for (const std::string& name : kTileItems) {
      expected.push_back("PackageNavMenu::" + name);
      // The two submenus come directly after sort, so the details menu has 23 top-level items
      // where the tile menu has 21.
      if (name == "sort" && from == kContextMenuFromDetail) {
        expected.push_back("PackageNavMenu::view");
        expected.push_back("PackageNavMenu::edit value");
      }
    }
    _t_DVMenu menu = build(nav, from, 0x0C0303F0);
    EXPECT_EQ(DUAtomGetString(DVMenuGetName(menu)), std::string("PackageNavMenu::package"));
    EXPECT_EQ(names(menu), expected) << from;
    // Every titled item shows its text, not its key.
    for (const std::string& name : names(menu)) {
      char title[256] = {};
      DVMenuItemGetTitle(findItem(menu, name), title, sizeof title);
      EXPECT_EQ(std::string(title).find("IDS_"), std::string::npos) << name;
    }
  }
}

TEST_F(NavMenu, TheStateWordShowsItsItems)
{
  // In 0x0C0303F0 bits 4 to 9 cover the three adding items, bits 16 and 17 select all, and bits 26
  // and 27 the cover sheet. The sort item, the properties item and some separators show without a
  // bit of their own. The third word sets only show bits, 9 for create new folder and 19 for
  // deselect all. The item welcomepage is in none of the lists, not even with all 30 bits set.
  const struct {
    const char* what;
    uint64_t state;
    std::set<std::string> visible;
  } cases[] = {
      {"nothing selected",
       0x0C0303F0,
       {"add files", "add exist folder", "create new folder", "end delete", "end welcomepage",
        "sort", "view", "select all", "end deselect", "cover sheet", "properties"}},
      {"one member, may edit",
       0x0C3FBFFF,
       {"open file",
        "save file from portfolio",
        "end save",
        "add files",
        "add exist folder",
        "create new folder",
        "delete",
        "end delete",
        "end welcomepage",
        "sort",
        "view",
        "edit value",
        "end sort",
        "select all",
        "deselect all",
        "end deselect",
        "cover sheet",
        "end cover sheet",
        "attachinfo",
        "properties"}},
      {"only create and deselect shown: their separator",
       (1u << 9) | (1u << 19),
       {"create new folder", "end delete", "end welcomepage", "sort", "view", "deselect all",
        "end deselect", "properties"}},
      {"every bit: reduce file size stays hidden",
       0x3FFFFFFF,
       {"open file",         "open folder",  "save file from portfolio",
        "end save",          "add files",    "add exist folder",
        "create new folder", "delete",       "end delete",
        "end welcomepage",   "sort",         "view",
        "edit value",        "end sort",     "select all",
        "deselect all",      "end deselect", "cover sheet",
        "end cover sheet",   "attachinfo",   "properties"}},
  };
  for (const auto& c : cases) {
    // The details menu is used because only it contains the view and edit value items.
    CYPackageNavMenu nav;
    EXPECT_EQ(visibleNames(build(nav, kContextMenuFromDetail, c.state)), c.visible) << c.what;
  }
}

TEST_F(NavMenu, StateZeroAsksTheDelegateAtEachValidation)
{
  CYPackageNavMenu nav;
  _t_DVMenu menu = build(nav, kContextMenuFromTile, 0, kContextMenuOption);
  _t_DVMenuItem select = findItem(menu, "PackageNavMenu::select all");
  EXPECT_FALSE(DVMenuItemIsEnabled(select));
  // The menu is not rebuilt: the new answer must take effect at the next validation. Bit 16
  // enables select all.
  delegate_->flags = 1u << 16;
  EXPECT_TRUE(DVMenuItemIsEnabled(select));
  // The logged 1 is the menu type given to Init, so the delegate can tell the options menu from
  // the context menu.
  EXPECT_EQ(delegate_->calls.back(), "flags 1");

  // A snapshot is kept whatever the delegate answers later.
  CYPackageNavMenu snap;
  // Bit 17 alone shows the item without enabling it. The delegate still answers with bit 16 alone,
  // so asking it would give the opposite on both checks.
  _t_DVMenuItem held =
      findItem(build(snap, kContextMenuFromTile, 1u << 17), "PackageNavMenu::select all");
  EXPECT_TRUE(DVMenuItemIsVisible(held));
  EXPECT_FALSE(DVMenuItemIsEnabled(held));
}

TEST_F(NavMenu, WithoutDelegateOnlySortTheLastSeparatorAndPropertiesShow)
{
  CYPackageNavMenu nav;
  // Init was not called, so there is no delegate to ask and only the items that need no bit
  // remain. Executing one of them must do nothing.
  _t_DVMenu menu = nav.GetMenu(0);
  menus_.push_back(menu);
  EXPECT_EQ(visibleNames(menu), (std::set<std::string>{"sort", "end deselect", "properties"}));
  DVMenuItemExecute(findItem(menu, "PackageNavMenu::properties"));

  // A cleared menu acts on nothing, also one built before and still held.
  CYPackageNavMenu cleared;
  _t_DVMenu held = build(cleared, kContextMenuFromDetail, 0);
  // With every bit granted, a menu still tied to the delegate would show far more than these three
  // items.
  delegate_->flags = 0x3FFFFFFF;
  cleared.Clear();
  EXPECT_EQ(visibleNames(held), (std::set<std::string>{"sort", "end deselect", "properties"}));
  DVMenuItemExecute(findItem(held, "PackageNavMenu::properties"));
  // Flag queries are logged as well, so the empty list proves that neither showing nor executing
  // reached the delegate after Clear.
  EXPECT_TRUE(delegate_->calls.empty());
}

TEST_F(NavMenu, AMenuOutlivesItsBuilder)
{
  _t_DVMenu menu;
  {
    CYPackageNavMenu nav;
    // The builder is destroyed at the end of this block while the fixture still holds the menu.
    menu = build(nav, kContextMenuFromDetail, 0x3FFFFFFF);
  }
  // All bits are set and the delegate reports the details view as shown, so only the builder's end
  // can hide this item. Executing the others must be harmless and leave no call, although the
  // delegate itself is still alive.
  EXPECT_FALSE(DVMenuItemIsVisible(findItem(menu, "s_szView_0")));
  DVMenuItemExecute(findItem(menu, "s_szSort_0"));
  DVMenuItemExecute(findItem(menu, "PackageNavMenu::cover sheet"));
  EXPECT_TRUE(delegate_->calls.empty());
}

TEST_F(NavMenu, KeylessFieldsHaveNoItemsAndTheOthersKeepTheirPlace)
{
  CYPackageNavMenu nav;
  _t_DVMenu menu = build(nav, kContextMenuFromDetail, 0x3FFFFFFF);
  for (const char* name : {"s_szSort_%d", "s_szView_%d", "s_szEditValue_%d"}) {
    // Cuts off the two characters "%d", so that an index can be appended.
    const std::string stem = std::string(name).substr(0, std::string(name).size() - 2);
    // An item is numbered by its field's place in the schema. The keyless field uses up number 1
    // without getting an item, and Size stays number 2.
    for (const int i : {0, 2, 3})
      EXPECT_TRUE(findItem(menu, stem + std::to_string(i))) << stem << i;
    EXPECT_FALSE(findItem(menu, stem + "1")) << stem;
  }
  // The keyless field is dropped from this list, so positions here differ from item numbers: Size
  // is item 2 but field 1.
  ASSERT_EQ(nav.GetFields().size(), 3u);
  char title[64] = {};
  DVMenuItemGetTitle(findItem(menu, "s_szSort_2"), title, sizeof title);
  EXPECT_STREQ(title, "Size");

  // Only the editable field has an edit item to show, and only while the
  // details view shows with the properties item allowed.
  EXPECT_FALSE(DVMenuItemIsVisible(findItem(menu, "s_szEditValue_0")));
  EXPECT_TRUE(DVMenuItemIsVisible(findItem(menu, "s_szEditValue_3")));
  DVMenuItemExecute(findItem(menu, "s_szEditValue_3"));
  EXPECT_EQ(delegate_->calls.back(), "edit Note");
  // The snapshot covers the state word only. Whether the details view shows is asked again at each
  // validation, so this menu loses its items without being rebuilt.
  delegate_->detailsShown = false;
  for (const char* name :
       {"s_szEditValue_3", "s_szView_0", "PackageNavMenu::view", "PackageNavMenu::edit value"})
    EXPECT_FALSE(DVMenuItemIsVisible(findItem(menu, name))) << name;

  // The tile view's menus have neither submenu.
  CYPackageNavMenu tile;
  _t_DVMenu tileMenu = build(tile, kContextMenuFromTile, 0x3FFFFFFF);
  EXPECT_TRUE(findItem(tileMenu, "s_szSort_0"));
  EXPECT_FALSE(findItem(tileMenu, "s_szView_0"));
  EXPECT_FALSE(findItem(tileMenu, "s_szEditValue_3"));
}

TEST_F(NavMenu, SortingByTheCurrentFieldTwiceReturnsToTheFirstDirection)
{
  CYPackageNavMenu nav;
  _t_DVMenu menu = build(nav, kContextMenuFromTile, 0);
  delegate_->sortKey = "FileName";
  delegate_->ascending = true;
  EXPECT_TRUE(DVMenuItemIsMarked(findItem(menu, "s_szSort_0")));
  EXPECT_FALSE(DVMenuItemIsMarked(findItem(menu, "s_szSort_2")));
  // The first command finds FileName already sorted upwards and turns it down; the second finds it
  // down and turns it up again. Size is not the current field, so it takes over the upward
  // direction unchanged.
  DVMenuItemExecute(findItem(menu, "s_szSort_0"));
  DVMenuItemExecute(findItem(menu, "s_szSort_0"));
  // Another field keeps the direction.
  DVMenuItemExecute(findItem(menu, "s_szSort_2"));
  EXPECT_EQ(delegate_->calls,
            (std::vector<std::string>{"sort FileName down written", "sort FileName up written",
                                      "sort Size up written"}));
}

TEST_F(NavMenu, AViewItemTogglesItsColumnAndReloads)
{
  CYPackageNavMenu nav;
  _t_DVMenu menu = build(nav, kContextMenuFromDetail, 0x3FFFFFFF);
  _t_DVMenuItem size = findItem(menu, "s_szView_2");
  // The mark stands for a visible column, so executing the item must clear it at once in the same
  // menu.
  EXPECT_TRUE(DVMenuItemIsMarked(size));
  DVMenuItemExecute(size);
  EXPECT_FALSE(DVMenuItemIsMarked(size));
  // The schema is written before the reload, and both calls get false for their flags.
  EXPECT_EQ(delegate_->calls, (std::vector<std::string>{"schema", "reload"}));
  ASSERT_EQ(delegate_->schemaWritten.size(), 3u);
  // Size is at index 1 because the keyless field is left out of the written schema. The neighbours
  // are checked too: writing one column must keep their visibility and editability.
  EXPECT_EQ(delegate_->schemaWritten[1].asKey, DUAtomFromString("Size"));
  EXPECT_EQ(delegate_->schemaWritten[1].bVisible, 0);
  EXPECT_EQ(delegate_->schemaWritten[2].bEditable, 1);
  EXPECT_EQ(delegate_->schemaWritten[0].bVisible, 1);
}

TEST_F(NavMenu, ItemsCommandTheDelegate)
{
  // Bit 18 enables deselect all; with it the cover sheet command first clears the selection,
  // without it the page is shown directly. Opening a file passes true for both arguments, opening
  // a folder false for both. The states are not 0, so no flag query gets into the lists.
  const struct {
    const char* item;
    uint64_t state;
    std::vector<std::string> calls;
  } cases[] = {
      {"cover sheet", (1u << 18) | (1u << 26), {"deselect", "cover"}},
      {"cover sheet", 1u << 26, {"cover"}},
      {"open file", 1u, {"open show collapse"}},
      {"open folder", 1u << 22, {"open"}},
      {"add files", 1u << 4, {"add files"}},
  };
  for (const auto& c : cases) {
    // The delegate is shared by all cases, so the calls of the previous one have to go first.
    delegate_->calls.clear();
    CYPackageNavMenu nav;
    DVMenuItemExecute(findItem(build(nav, kContextMenuFromTile, c.state),
                               std::string("PackageNavMenu::") + c.item));
    EXPECT_EQ(delegate_->calls, c.calls) << c.item << " " << c.state;
  }
}
