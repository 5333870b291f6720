/*
 * Builds the context menu of a portfolio navigator and answers its items while it is in use. Each
 * CreateNavMenu makes a new NavMenuBuild with copies of the schema fields, and every item holds a
 * share of it, so the data behind the items' raw pointers lives as long as they do. All builds of
 * one CYPackageNavMenu point to the same Shared block with the delegate, type and state. Init,
 * GetMenu and Clear change that block and so reach menus handed out earlier. The procedures run
 * later than the build, hence their checks for a delegate.
 */
#include "Package/CYPackageNavMenu.h"

#include "Common/LocalizedString.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/YSMenuItem.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <string>

namespace {

// Valid only for items registered with the build as client data; the field items carry a
// SortByItemData and go through recordOf instead.
NavMenuBuild& buildOf(void* data)
{
  return *static_cast<NavMenuBuild*>(data);
}

SortByItemData& recordOf(void* data)
{
  return *static_cast<SortByItemData*>(data);
}

template <int B> DUBool bitSet(void* data)
{
  return buildOf(data).Bit(B);
}

template <int A, int B> DUBool eitherBit(void* data)
{
  return bitSet<A>(data) || bitSet<B>(data);
}

// Asks the delegate; false without one.
template <bool (PortfolioCmdDelegate::*Ask)()> DUBool ask(void* data)
{
  PortfolioCmdDelegate* delegate = buildOf(data).Delegate();
  return delegate && (delegate->*Ask)();
}

template <void (PortfolioCmdDelegate::*Command)()> void send(void* data)
{
  if (PortfolioCmdDelegate* delegate = buildOf(data).Delegate())
    (delegate->*Command)();
}

// Keeps a row in the menu but hidden whatever the state; the reduce-file-size row uses it.
DUBool never(void*)
{
  return 0;
}

void openFile(void* data)
{
  if (PortfolioCmdDelegate* delegate = buildOf(data).Delegate())
    delegate->OpenSelectedAttachFile(true, true);
}

void openFolder(void* data)
{
  if (PortfolioCmdDelegate* delegate = buildOf(data).Delegate())
    delegate->OpenSelectedAttachFile(false, false);
}

void addFiles(void* data)
{
  if (PortfolioCmdDelegate* delegate = buildOf(data).Delegate())
    delegate->AddFiles(nullptr);
}

void addExistFolder(void* data)
{
  if (PortfolioCmdDelegate* delegate = buildOf(data).Delegate())
    delegate->AddExistFolder(nullptr);
}

DUBool endDeleteVisible(void* data)
{
  const NavMenuBuild& build = buildOf(data);
  // Bits 5, 7 and 9 also show the add-files, add-folder and create-folder rows. If only the last
  // of these is shown, the separator needs bit 19, that of the deselect-all row, as well.
  return build.Bit(5) || build.Bit(7) || (build.Bit(9) && build.Bit(19));
}

DUBool welcomeEnabled(void* data)
{
  // The row is visible whenever there is a welcome page, so outside dedicated navigation it shows
  // but is disabled.
  return ask<&PortfolioCmdDelegate::IsDedicatedNavigation>(data) &&
         ask<&PortfolioCmdDelegate::HasWelcomePage>(data);
}

DUBool endWelcomeVisible(void* data)
{
  const NavMenuBuild& build = buildOf(data);
  // Shown if the welcome row above it is, or one of the add, create and delete rows further up.
  return ask<&PortfolioCmdDelegate::HasWelcomePage>(data) || build.Bit(5) || build.Bit(7) ||
         build.Bit(9) || build.Bit(11);
}

DUBool editValueEnabled(void* data)
{
  return ask<&PortfolioCmdDelegate::IsDetailsViewShown>(data) && buildOf(data).Bit(20);
}

DUBool editValueVisible(void* data)
{
  return ask<&PortfolioCmdDelegate::IsDetailsViewShown>(data) && buildOf(data).Bit(21);
}

DUBool endCoverVisible(void* data)
{
  const NavMenuBuild& build = buildOf(data);
  // Needs one of bits 15, 17 and 19 and also bit 21, which shows the attachment-info row below.
  // Bits 17 and 21 together show the separator; bit 21 alone does not.
  return (build.Bit(15) || build.Bit(17) || build.Bit(19)) && build.Bit(21);
}

void coverSheet(void* data)
{
  NavMenuBuild& build = buildOf(data);
  PortfolioCmdDelegate* delegate = build.Delegate();
  if (!delegate)
    return;
  // Bit 18 also enables the deselect-all row. When it is set the selection is dropped first, so
  // the cover page does not appear with members still selected.
  if (build.Bit(18))
    delegate->DeSelectAll();
  delegate->ShowCoverPage();
}

// The field items of the submenus.

const SCollectionField& fieldOf(void* data)
{
  const SortByItemData& record = recordOf(data);
  // The index counts the build's own fields, not the schema, where fields without a key take up
  // places too.
  return record.menu->fields[record.index];
}

PortfolioCmdDelegate* delegateOf(void* data)
{
  return recordOf(data).menu->Delegate();
}

DUBool sortMarked(void* data)
{
  PortfolioCmdDelegate* delegate = delegateOf(data);
  const SortByItemData& record = recordOf(data);
  return delegate && record.menu->fieldsName[record.index] == delegate->GetSortType();
}

// The current sort field chosen again reverses the direction.
void sortBy(void* data)
{
  PortfolioCmdDelegate* delegate = delegateOf(data);
  if (!delegate)
    return;
  const SortByItemData& record = recordOf(data);
  const std::string& key = record.menu->fieldsName[record.index];
  const bool ascending = delegate->GetSortAscend();
  // Another field keeps the current direction. Sorted descending by one field, choosing a second
  // sorts descending by that, and choosing it again turns to ascending.
  delegate->SetSort(key, key == delegate->GetSortType() ? !ascending : ascending, true);
}

DUBool detailsShown(void* data)
{
  PortfolioCmdDelegate* delegate = delegateOf(data);
  return delegate && delegate->IsDetailsViewShown();
}

DUBool viewMarked(void* data)
{
  return fieldOf(data).bVisible != 0;
}

// Shows or hides the field's column: the schema is written again from the
// listed copies with what the schema writer reads.
void toggleColumn(void* data)
{
  SortByItemData& record = recordOf(data);
  SCollectionField& chosen = record.menu->fields[record.index];
  // The build's copy is what viewMarked reads, so the item's mark follows at once, without a new
  // menu.
  chosen.bVisible = chosen.bVisible ? 0 : 1;
  PortfolioCmdDelegate* delegate = delegateOf(data);
  if (!delegate)
    return;
  std::vector<SCollectionField> schema;
  for (const SCollectionField& copy : record.menu->fields) {
    SCollectionField field;
    field.asKey = copy.asKey;
    field.asSubtype = copy.asSubtype;
    field.strName = copy.strName;
    field.nOrder = copy.nOrder;
    field.bVisible = copy.bVisible;
    field.bEditable = copy.bEditable;
    schema.push_back(field);
  }
  // The schema has to be written before the navigator settings are loaded again, or the reload
  // would still find the old columns.
  delegate->UpdateSchema(schema, std::nullopt, false);
  delegate->ReloadNavSetting(false, false);
}

DUBool editFieldEnabled(void* data)
{
  // Takes bit 20 where editFieldVisible takes bit 21, so an editable field can be listed but
  // disabled. A field that is not editable is hidden altogether.
  return detailsShown(data) && recordOf(data).menu->Bit(20) && fieldOf(data).bEditable;
}

DUBool editFieldVisible(void* data)
{
  return detailsShown(data) && recordOf(data).menu->Bit(21) && fieldOf(data).bEditable;
}

void editField(void* data)
{
  if (PortfolioCmdDelegate* delegate = delegateOf(data))
    delegate->ShowEditAttachValue(fieldOf(data));
}

// One row of the menu: its procedures take the build, those of the field
// items a record.
struct Row {
  const char* name;
  const char* titleKey; // null for a separator
  DVExecuteProc execute = nullptr;
  DVComputeStateProc enabled = nullptr;
  DVComputeStateProc visible = nullptr;
  DVComputeStateProc marked = nullptr;
};

_t_DVMenuItem newItem(const char* titleKey, const char* name, _t_DVMenu submenu)
{
  // A row without a title key keeps this dash as its title and so becomes a separator.
  std::string title = "-";
  if (titleKey)
    LoadString(title, titleKey);
  return DVMenuItemNew(title.c_str(), name, submenu, 0, 0, 0, nullptr, gExtensionID);
}

// Adds the item to the end of menu and lets it keep the build alive.
void append(_t_DVMenu menu, _t_DVMenuItem item, const Row& row, void* clientData,
            const std::shared_ptr<NavMenuBuild>& build)
{
  // clientData must be of the type the row's procedures cast to: the build for bitSet, ask or
  // send, a record for sortBy or toggleColumn. The compiler cannot check this, since both pass as
  // void pointers.
  if (row.execute)
    DVMenuItemSetExecuteProc(item, row.execute, clientData);
  if (row.enabled)
    DVMenuItemSetComputeEnabledProc(item, row.enabled, clientData);
  if (row.visible)
    DVMenuItemSetComputeVisibleProc(item, row.visible, clientData);
  if (row.marked)
    DVMenuItemSetComputeMarkedProc(item, row.marked, clientData);
  // clientData is a raw pointer to the build or to a record inside it. This share of the build
  // keeps either one valid for as long as the item exists, even after the CYPackageNavMenu is
  // gone.
  item->keepClientData(build);
  DVMenuAddMenuItem(menu, item, DVMenuGetNumMenuItems(menu));
  // Gives up the reference from DVMenuItemNew, now that the menu has the item.
  DVMenuItemRelease(item);
}

void appendRow(_t_DVMenu menu, const Row& row, const std::shared_ptr<NavMenuBuild>& build)
{
  append(menu, newItem(row.titleKey, row.name, nullptr), row, build.get(), build);
}

// A submenu title item with its submenu, the builder's reference released.
void appendSubmenu(_t_DVMenu menu, _t_DVMenu submenu, const Row& row, void* clientData,
                   const std::shared_ptr<NavMenuBuild>& build)
{
  append(menu, newItem(row.titleKey, row.name, submenu), row, clientData, build);
  DVMenuRelease(submenu);
}

_t_DVMenu newSubmenu(const char* titleKey, const char* name)
{
  std::string title;
  LoadString(title, titleKey);
  return DVMenuNew(title.c_str(), name, gExtensionID);
}

void appendFieldItem(_t_DVMenu menu, const std::string& name, const std::string& title,
                     const Row& row, SortByItemData* record,
                     const std::shared_ptr<NavMenuBuild>& build)
{
  // The title is the field's own name from the document, not a string key, so it does not pass
  // through newItem. The row serves only to carry the procedures.
  append(menu, DVMenuItemNew(title.c_str(), name.c_str(), nullptr, 0, 0, 0, nullptr, gExtensionID),
         row, record, build);
}

std::string numbered(const char* format, size_t i)
{
  return std::string(format) + std::to_string(i);
}

} // namespace

uint64_t NavMenuBuild::MenuState() const
{
  // A state given to GetMenu wins as long as it is not 0. With 0 the delegate is asked anew on
  // each call, so the items follow its current flags; without a delegate no bit is set.
  if (owner->menuState)
    return owner->menuState;
  return owner->delegate ? owner->delegate->GetContextMenuFlags(owner->menuType) : 0;
}

CYPackageNavMenu::CYPackageNavMenu()
    : m_shared(std::make_shared<NavMenuBuild::Shared>()), m_build(std::make_shared<NavMenuBuild>())
{
  // Gives m_build a usable owner even before the first menu is made.
  m_build->owner = m_shared;
}

// Menus still held elsewhere keep their build; they then act on nothing.
CYPackageNavMenu::~CYPackageNavMenu()
{
  Clear();
}

void CYPackageNavMenu::Init(ContextMenuType type, ContextMenuFrom from,
                            std::shared_ptr<PortfolioCmdDelegate> delegate)
{
  m_shared->menuType = type;
  m_shared->menuFrom = from;
  m_shared->delegate = std::move(delegate);
}

void CYPackageNavMenu::Clear()
{
  // With the delegate gone and the state 0, MenuState answers 0 for the menus still in use as
  // well.
  m_shared->delegate.reset();
  m_shared->menuState = 0;
}

_t_DVMenu CYPackageNavMenu::GetMenu(uint64_t state)
{
  // Kept in the shared block, so this state also replaces the one that earlier menus of this
  // object go by.
  m_shared->menuState = state;
  return CreateNavMenu();
}

_t_DVMenu CYPackageNavMenu::CreateNavMenu()
{
  using D = PortfolioCmdDelegate;
  // A new build for each menu leaves the fields and records of earlier menus untouched.
  auto build = std::make_shared<NavMenuBuild>();
  build->owner = m_shared;
  m_build = build;
  // Read once, here: a later Init does not add the view and edit submenus to a menu already made,
  // nor remove them.
  const bool details = m_shared->menuFrom == kContextMenuFromDetail;

  _t_DVMenu menu = DVMenuNew("", "PackageNavMenu::package", gExtensionID);
  _t_DVMenu sortMenu = newSubmenu("IDS_TITLE_PACKAGE_SORT", "PackageNavMenu::sort");
  _t_DVMenu viewMenu =
      details ? newSubmenu("IDS_TITLE_PACKAGE_VIEW", "PackageNavMenu::view") : nullptr;
  _t_DVMenu editMenu =
      details ? newSubmenu("IDS_TITLE_PACKAGE_EDIT", "PackageNavMenu::edit value") : nullptr;

  // The field items; a field without a key is left out, and the names keep
  // each field's place in the schema.
  if (const SPackageInfo* info =
          m_shared->delegate ? m_shared->delegate->getPackageInfo() : nullptr) {
    // With fields A, one without a key, and C, the items are numbered 0 and 2 while their records
    // hold the indexes 0 and 1. The item names thus follow the schema, and the records follow the
    // build's lists.
    for (size_t i = 0; i < info->schema.size(); ++i) {
      const SCollectionField& field = info->schema[i];
      if (field.strKey.empty())
        continue;
      build->fields.push_back(field);
      build->fieldsName.push_back(field.strKey);
      // Each record is allocated separately, so its address stays the same when the vector grows;
      // the items made below keep that address. It points back to the build with a raw pointer, as
      // a shared one would make the build keep itself alive.
      build->sortItemData.push_back(std::make_unique<SortByItemData>(
          SortByItemData{build.get(), int32_t(build->fields.size() - 1)}));
      SortByItemData* record = build->sortItemData.back().get();
      appendFieldItem(sortMenu, numbered("s_szSort_", i), field.strName,
                      {nullptr, nullptr, &sortBy, nullptr, nullptr, &sortMarked}, record, build);
      if (viewMenu)
        appendFieldItem(viewMenu, numbered("s_szView_", i), field.strName,
                        {nullptr, nullptr, &toggleColumn, nullptr, &detailsShown, &viewMarked},
                        record, build);
      if (editMenu)
        appendFieldItem(editMenu, numbered("s_szEditValue_", i), field.strName,
                        {nullptr, nullptr, &editField, &editFieldEnabled, &editFieldVisible},
                        record, build);
    }
  }

  // Where a row takes both states from bitSet, the even bit enables it and the next odd bit shows
  // it, as 4 and 5 do for add files.
  const Row rows[] = {
      {"PackageNavMenu::open file", "IDS_PNM_OPEN_FILE", &openFile, &bitSet<0>, &bitSet<1>},
      {"PackageNavMenu::open folder", "IDS_PNM_OPEN_FOLDER", &openFolder, &bitSet<22>, &bitSet<23>},
      {"PackageNavMenu::save file from portfolio", "IDS_PNM_SAVE_FILE_FROM_PORTFOLIO",
       &send<&D::SaveSelectedItems>, &bitSet<2>, &bitSet<3>},
      {"PackageNavMenu::end save", nullptr, nullptr, nullptr, &eitherBit<3, 1>},
      {"PackageNavMenu::add files", "IDS_PNM_ADD_FILES", &addFiles, &bitSet<4>, &bitSet<5>},
      {"PackageNavMenu::add exist folder", "IDS_PNM_ADD_EXIST_FOLDER", &addExistFolder, &bitSet<6>,
       &bitSet<7>},
      {"PackageNavMenu::create new folder", "IDS_PNM_CREATE_NEW_FOLDER", &send<&D::CreateFolder>,
       &bitSet<8>, &bitSet<9>},
      {"PackageNavMenu::delete", "IDS_PNM_DELETE", &send<&D::DeleteSelectedItems>, &bitSet<10>,
       &bitSet<11>},
      {"PackageNavMenu::end delete", nullptr, nullptr, nullptr, &endDeleteVisible},
      {"PackageNavMenu::welcomepage", "IDS_PNM_SHOW_WELCOME", &send<&D::ShowWelcomePage>,
       &welcomeEnabled, &ask<&D::HasWelcomePage>, &ask<&D::IsWelcomePageShown>},
      {"PackageNavMenu::end welcomepage", nullptr, nullptr, nullptr, &endWelcomeVisible},
  };
  // append adds at the end, so the menu's order is simply the order of these steps: first rows,
  // submenus, tail.
  for (const Row& row : rows)
    appendRow(menu, row, build);

  appendSubmenu(menu, sortMenu, {"PackageNavMenu::sort", "IDS_TITLE_PACKAGE_SORT"}, build.get(),
                build);
  // Both submenus are made under the same condition, so testing viewMenu covers editMenu too.
  if (viewMenu) {
    // Opening the menu from the details view only puts this submenu in; whether it shows is asked
    // of the delegate each time.
    const Row viewRow{"PackageNavMenu::view", "IDS_TITLE_PACKAGE_VIEW", nullptr, nullptr,
                      &ask<&D::IsDetailsViewShown>};
    appendSubmenu(menu, viewMenu, viewRow, build.get(), build);
    const Row editRow{"PackageNavMenu::edit value", "IDS_TITLE_PACKAGE_EDIT", nullptr,
                      &editValueEnabled, &editValueVisible};
    appendSubmenu(menu, editMenu, editRow, build.get(), build);
  }

  const Row tail[] = {
      {"PackageNavMenu::end sort", nullptr, nullptr, nullptr, &eitherBit<13, 25>},
      {"PackageNavMenu::reduce file size", "IDS_PNM_REDUCE_FILE_SIZE", nullptr, &bitSet<14>,
       &never},
      {"PackageNavMenu::select all", "IDS_PNM_SELECT_ALL", &send<&D::SelectAll>, &bitSet<16>,
       &bitSet<17>},
      {"PackageNavMenu::deselect all", "IDS_PNM_DESELECT_ALL", &send<&D::DeSelectAll>, &bitSet<18>,
       &bitSet<19>},
      {"PackageNavMenu::end deselect", nullptr},
      {"PackageNavMenu::cover sheet", "IDS_PNM_COVER_SHEET", &coverSheet, &bitSet<26>, &bitSet<27>,
       &ask<&D::IsCoverPageShown>},
      {"PackageNavMenu::end cover sheet", nullptr, nullptr, nullptr, &endCoverVisible},
      {"PackageNavMenu::attachinfo", "IDS_PNM_ATTACHMENT_INFO", &send<&D::ShowFileProperties>,
       &bitSet<20>, &bitSet<21>},
      {"PackageNavMenu::properties", "IDS_PNM_PROPERTIES", &send<&D::ShowPortfolioProperties>},
  };
  for (const Row& row : tail)
    appendRow(menu, row, build);
  // Unlike the items and submenus, the menu itself is not released here, so that reference passes
  // to the caller.
  return menu;
}
