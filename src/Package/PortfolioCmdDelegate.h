// What everything in a portfolio tab that is not its controller asks of the
// controller: state, menus and commands. The navigator and its views adopt
// it too and pass calls on to their own delegate, so a command reaches the
// controller from any depth. Every member has a neutral answer (false, 0,
// none, nothing done), so a partial controller, a relaying view or a test
// double overrides only what it serves.
#pragma once

#include "Menu/DVMenuTypes.h"
#include "Package/PackageNode.h"

#include <folvane/types.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PackageData;
class QMimeData;
class QObject;
struct SCollectionField;
struct SPackageInfo;

// Which navigator menu is meant.
enum ContextMenuType : int32_t { kContextMenuRButton = 0, kContextMenuOption = 1 };
// Which navigator view the menu belongs to.
enum ContextMenuFrom : int32_t { kContextMenuFromTile = 0, kContextMenuFromDetail = 1 };

class PortfolioCmdDelegate {
public:
  using NodePtr = PackageNode::Ptr;

  virtual ~PortfolioCmdDelegate() = default;

  // Navigator layout.
  virtual bool IsNavigatorShown() { return false; }
  // Only the navigator shows, no member beside it.
  virtual bool IsDedicatedNavigation() { return false; }
  // The tile view is shown.
  virtual bool IsNavigatorViewShown() { return false; }
  virtual bool IsListViewShown() { return false; }
  virtual bool IsDetailsViewShown() { return false; }
  virtual bool IsCoverPageShown() { return false; }
  virtual void ShowNavigator() {}
  virtual void ShowTileNav() {}
  virtual void ShowDetailsNav() {}
  virtual void ShowCoverPage() {}

  // Stepping through the members of the shown view.
  virtual bool CanOpenPrev() { return false; }
  virtual void OpenPrev() {}
  virtual bool CanOpenNext() { return false; }
  virtual void OpenNext() {}

  // Menus. The flags enable and show the navigator menu items in pairs of
  // bits (PackageMenuFlags.h). The answered menu belongs to the caller.
  virtual uint64_t GetContextMenuFlags(int32_t menuType)
  {
    (void)menuType;
    return 0;
  }
  virtual _t_DVMenu GetMenu(int32_t menuType, int32_t menuFrom)
  {
    (void)menuType;
    (void)menuFrom;
    return nullptr;
  }
  // The options menus of the tool bars are built again.
  virtual void UpdateMenu(int32_t menuType, int32_t menuFrom)
  {
    (void)menuType;
    (void)menuFrom;
  }

  virtual bool HasPermToCreateAnnot() { return false; }
  virtual bool HasWelcomePage() { return false; }
  virtual bool IsWelcomePageShown() { return false; }
  virtual void ShowWelcomePage() {}
  virtual void SaveSelectedItems() {}
  virtual void ChooseInitView() {}
  virtual void ShowEditPortfolio(int32_t what) { (void)what; }
  virtual void ShowEditAttachValue(const SCollectionField& field) { (void)field; }
  virtual void ShowFileProperties() {}
  virtual void ShowPortfolioProperties() {}

  // Sorting and the schema.
  virtual std::string GetSortType() { return {}; }
  virtual bool GetSortAscend() { return false; }
  // With write, the order is stored in the portfolio too.
  virtual void SetSort(const std::string& key, bool ascending, bool write)
  {
    (void)key;
    (void)ascending;
    (void)write;
  }
  virtual bool UpdateSchema(const std::vector<SCollectionField>& fields,
                            const std::optional<std::string>& sortKey, bool ascending)
  {
    (void)fields;
    (void)sortKey;
    (void)ascending;
    return false;
  }
  // reapply: the initial view again; open: the selection is opened.
  virtual void ReloadNavSetting(bool reapply, bool open)
  {
    (void)reapply;
    (void)open;
  }
  virtual void SelectAll() {}
  virtual void DeSelectAll() {}
  virtual int32_t GetSplitDirectionType() { return 0; }
  // Served by the navigator and its views only.
  virtual void OnLayoutChange() {}
  virtual void OnValidateToolButton() {}

  // Adding and deleting. dropIndex: the index, in the current folder, of
  // the item the files were dropped on.
  virtual void AddFileOrDirectory(const QString& path, bool isFolder,
                                  std::optional<int32_t> dropIndex)
  {
    (void)path;
    (void)isFolder;
    (void)dropIndex;
  }
  virtual void AddFiles(QObject* sender) { (void)sender; }
  virtual void AddExistFolder(QObject* sender) { (void)sender; }
  virtual void CreateFolder() {}
  virtual void DeleteSelectedItems() {}

  // Opening members and folders. show: a folder is shown in the content
  // pane instead of being entered; collapse: the navigator shrinks to its
  // strip when a member opens.
  virtual bool OpenAttachment(const NodePtr& node, bool collapse)
  {
    (void)node;
    (void)collapse;
    return false;
  }
  virtual void OpenFolder(const NodePtr& node) { (void)node; }
  virtual void OpenAttachFile(const NodePtr& node, bool show, bool collapse)
  {
    (void)node;
    (void)show;
    (void)collapse;
  }
  virtual void OpenSelectedAttachFile(bool show, bool collapse)
  {
    (void)show;
    (void)collapse;
  }
  virtual void OnOpenAttachFile(const NodePtr& node, bool show, bool collapse)
  {
    (void)node;
    (void)show;
    (void)collapse;
  }
  virtual void OnOpenSelectedAttachFile(bool show, bool collapse)
  {
    (void)show;
    (void)collapse;
  }

  // Editing. Names and values are UTF-8.
  virtual bool CanEditPortfolio() { return false; }
  virtual bool EditNodeName(const NodePtr& node, const std::string& name, bool notify)
  {
    (void)node;
    (void)name;
    (void)notify;
    return false;
  }
  virtual bool EditNodeDescription(const NodePtr& node, const std::string& text, bool notify)
  {
    (void)node;
    (void)text;
    (void)notify;
    return false;
  }
  virtual bool SetFieldValue(const NodePtr& node, const SCollectionField& field,
                             const std::string& value, bool notify)
  {
    (void)node;
    (void)field;
    (void)value;
    (void)notify;
    return false;
  }

  // Dragging nodes inside the navigator: the drag carries the nodes'
  // indexes in the current folder as lines of text.
  virtual void ParseDragingItems(const QString& text, std::vector<NodePtr>& out)
  {
    (void)text;
    out.clear();
  }
  virtual bool ValidateDraging(const NodePtr& target, const QMimeData* drag)
  {
    (void)target;
    (void)drag;
    return false;
  }
  virtual bool DoDragingDrop(const NodePtr& target, const QMimeData* drag)
  {
    (void)target;
    (void)drag;
    return false;
  }

  // The portfolio's parsed collection dictionary; null when not loaded.
  virtual const SPackageInfo* getPackageInfo() { return nullptr; }
  // The tab's tree; null when not loaded.
  virtual PackageData* getPackageData() { return nullptr; }
  // The engine document of a member opened from the file at path.
  virtual DDDoc getOpenedPDDocByPathName(const QString& path)
  {
    (void)path;
    return nullptr;
  }
};
