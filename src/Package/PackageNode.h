// A node of the in-memory portfolio tree: the root (no handle), a folder or a
// member. It owns its handle, holds its children in display order and its
// parent weakly, and answers what the navigator shows and sorts by. Main
// thread only.
#pragma once

#include "Document/YSAttachTarget.h"
#include "Package/CAttachItem.h"
#include "Package/CFolderItem.h"

#include <folvane/types.h>

#include <QIcon>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SCollectionField;
struct SPackageInfo;

class PackageNode : public std::enable_shared_from_this<PackageNode> {
public:
  using Ptr = std::shared_ptr<PackageNode>;

  PackageNode() = default;
  explicit PackageNode(std::unique_ptr<CFolderItem> folder) : folder_(std::move(folder)) {}
  explicit PackageNode(std::unique_ptr<CAttachItem> attach) : attach_(std::move(attach)) {}

  CFolderItem* GetFolder() const { return folder_.get(); }
  CAttachItem* GetAttach() const { return attach_.get(); }
  bool IsRoot() const { return !folder_ && !attach_; }
  bool IsFolder() const { return !attach_; }
  // 0 for the root, -1 for a member.
  int32_t GetFolderID() const;

  bool IsPortfolio() const { return isPortfolio_; }
  void SetIsPortfolio(bool value) { isPortfolio_ = value; }
  bool CanOpenDocument() const { return canOpenDocument_; }
  void SetCanOpenDocument(bool value) { canOpenDocument_ = value; }

  // Tree.
  const std::vector<Ptr>& GetChildren() const { return children_; }
  int GetNumChildren() const { return int(children_.size()); }
  Ptr GetChild(int index) const;
  bool HasChild(const PackageNode* node) const;
  int IndexOfChild(const PackageNode* node) const;
  void AddChild(const Ptr& child);
  void RemoveChild(const PackageNode* child);
  // The removed children keep their parent link.
  void RemoveAll() { children_.clear(); }
  Ptr GetParent() const { return parent_.lock(); }
  void SetParent(const Ptr& parent) { parent_ = parent; }

  // Searches below this node (never the node itself); recursive searches
  // take a child's whole subtree before its next sibling.
  Ptr FindFolderByID(int32_t id, bool recursive) const;
  Ptr FindAttachByObj(DabObj fileSpec, bool recursive) const;
  Ptr FindChildByName(const QString& name, bool recursive) const;
  Ptr FindChildByNameAndType(const QString& name, bool isFolder, bool recursive) const;

  // Members around index in this folder, folders stepped over.
  Ptr GetNextFileOf(int index) const;
  Ptr GetPrevFileOf(int index) const;

  // Display texts; empty where the kind has none.
  QString GetName() const;
  QString GetDescription() const;
  QString GetLastModifiedStr() const;
  QString GetCreatedStr() const;
  QString GetSizeStr() const;
  QString GetCompressedSizeStr() const;
  int64_t GetSize() const;
  int64_t GetCompressedSize() const;
  // Seconds since 1970; 0 when there is no date.
  double GetLastModified() const;
  double GetCreated() const;
  static QString FormatFileSize(int64_t bytes);

  // Collection-item values: the node's /CI entry, else its own dictionary.
  int32_t GetValueType(const SCollectionField* field) const;
  QString GetValueInString(const SCollectionField* field) const;
  // Present for a member and a text field.
  std::optional<QString> GetStringValue(const SCollectionField* field) const;
  // Present for a member or folder holding a number in a number field.
  std::optional<double> GetNumberValue(const SCollectionField* field) const;
  // Seconds since 1970 for a member and a date field (0 when missing).
  std::optional<double> GetDateValue(const SCollectionField* field) const;
  QString GetFieldValue(const SCollectionField* field) const;

  // Icons and the thumbnail slot.
  QIcon GetTypeIcon() const;
  QImage GetThumbnailRaw() const { return attach_ ? thumbnail_ : QImage(); }
  QIcon GetThumbnail() const;
  // A null image is stored too, so a failed attempt is not repeated.
  void SetThumbnail(const QImage& image);
  void ClearThumbnail();
  bool NeedPrepareThumbnail() const { return attach_ && !hasSetThumbnail_; }

  // Orders the children by the field, then every folder child's children.
  // Values that are missing (folders' schema values) come first.
  void Sort(const std::string& key, bool ascending, const SPackageInfo& info);

  // Edits of the document.
  // The folder ID of a key's leading "<n>"; none for other keys.
  static std::optional<int32_t> FolderIDOfKey(const std::string& key);
  static std::string MakeAttachKey(int32_t folderID, const std::string& name);
  static std::string MakeAttachKey(int32_t folderID, const std::string& name, int counter);
  // Re-keys a member before writing its names, so both stay together.
  bool SetName(const std::string& name, DDDoc doc);
  // Puts item under the key of name (its current name when null) in folder
  // folderID, counted up when another member holds that key.
  bool UpdateKey(DabDoc doc, CAttachItem* item, int32_t folderID, const char* name);
  void SetDescription(const std::string& text, DDDoc doc);
  void SetFieldValue(const SCollectionField& field, const std::string& value, DDDoc doc);
  bool SetValueInString(const SCollectionField& field, const std::string& text, DDDoc doc);
  // Releases one use of the temporary file of every member below.
  void DeleteTempFile();
  // The step of an open document's attachment path that leads to this
  // member; null when no open document came from it.
  std::optional<YSAttachPosInfo> GetAttachPosInfo() const;

private:
  struct SortKey;
  void sortLevel(const std::function<SortKey(const PackageNode&)>& keyOf, bool ascending);
  DabObj valueOf(const SCollectionField* field) const;
  Ptr findFirst(bool recursive, const std::function<bool(const PackageNode&)>& match) const;

  std::unique_ptr<CAttachItem> attach_;
  std::unique_ptr<CFolderItem> folder_;
  bool isPortfolio_ = false;
  bool canOpenDocument_ = false;
  bool hasSetThumbnail_ = false;
  std::vector<Ptr> children_;
  std::weak_ptr<PackageNode> parent_;
  QImage thumbnail_;
};
