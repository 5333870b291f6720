// The navigator's menus and the selection, sort and settings commands its
// views, tool bars and menus send to the tab.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Package/PackageData.h"
#include "Package/PackageMenuFlags.h"
#include "UIPortfolio/PortfolioViews.h"

#include <vector>

uint64_t YSDocPortfolioViewController::GetContextMenuFlags(int32_t menuType)
{
  std::vector<PackageNode::Ptr> selected;
  PackageNode::Ptr folder;
  if (mData_) {
    mData_->GetSelectedNodes(selected);
    folder = mData_->GetCurrentFolder();
  }
  return ::GetContextMenuFlags(selected, folder.get(),
                               PackageMenuStateOf(mDoc_, IsNavigatorShown(), menuType));
}

// The options menu asks for its flags as it is validated; the context menu
// takes them as they are when it is asked for.
_t_DVMenu YSDocPortfolioViewController::GetMenu(int32_t menuType, int32_t menuFrom)
{
  const bool details = menuFrom == kContextMenuFromDetail;
  if (menuType == kContextMenuOption)
    return (details ? mMenuInfoDetailOption_ : mMenuInfoTileOption_).GetMenu(0);
  CYPackageNavMenu& menu = details ? mMenuInfoDetailRButton_ : mMenuInfoTileRButton_;
  return menu.GetMenu(GetContextMenuFlags(kContextMenuRButton));
}

void YSDocPortfolioViewController::UpdateMenu(int32_t menuType, int32_t menuFrom)
{
  if (nav_)
    nav_->UpdateMenu(menuType, menuFrom);
}

void YSDocPortfolioViewController::clearMenus()
{
  for (CYPackageNavMenu* menu : {&mMenuInfoTileRButton_, &mMenuInfoTileOption_,
                                 &mMenuInfoDetailRButton_, &mMenuInfoDetailOption_})
    menu->Clear();
}

bool YSDocPortfolioViewController::HasPermToCreateAnnot()
{
  return ::HasPermToCreateAnnot(mDoc_);
}

bool YSDocPortfolioViewController::CanEditPortfolio()
{
  return ::CanEditPortfolio(mDoc_);
}

std::string YSDocPortfolioViewController::GetSortType()
{
  return mData_ ? mData_->GetSortType() : std::string();
}

bool YSDocPortfolioViewController::GetSortAscend()
{
  return mData_ && mData_->GetSortAscend();
}

// Storing the order in the portfolio is left to the collection writer;
// the tree follows at once either way.
void YSDocPortfolioViewController::SetSort(const std::string& key, bool ascending, bool write)
{
  if (mData_)
    mData_->SetSort(key, ascending);
  if (write)
    UpdateSort(key, ascending);
}

void YSDocPortfolioViewController::ReloadNavSetting(bool reapply, bool open)
{
  if (reapply)
    SetInitViewType(m_initialViewType_);
  if (open && m_initialViewType_ != kInitialCustom)
    OpenSelectedAttachFile(true, false);
  if (!nav_)
    return;
  nav_->OnPackageSchemaChanged();
  nav_->UpdateMenu(kContextMenuOption, kContextMenuFromTile);
  nav_->UpdateMenu(kContextMenuOption, kContextMenuFromDetail);
}

void YSDocPortfolioViewController::SelectAll()
{
  if (mData_)
    mData_->SelectAll();
}

void YSDocPortfolioViewController::DeSelectAll()
{
  if (mData_)
    mData_->DeSelectAll();
}
