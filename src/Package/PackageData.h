// The loaded state of one portfolio tab: the tree under a root standing for
// the root folder, the folder shown, the node opened, the selection, the
// sort and the observers told of changes. Main thread only.
#pragma once

#include "Package/PackageDataNotify.h"
#include "Package/PackageNode.h"
#include "Package/PortfolioCmdDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class YSDoc;

class PackageData {
public:
  using Ptr = PackageNode::Ptr;

  PackageData(YSDoc* containerDoc, std::weak_ptr<PortfolioCmdDelegate> delegate);

  Ptr RootNode() const { return root_; }
  YSDoc* GetContainerDoc() const;
  std::shared_ptr<PortfolioCmdDelegate> GetDelegate() const { return delegate_.lock(); }
  int8_t GetAuth() const { return auth_; }
  void SetAuth(int8_t auth) { auth_ = auth; }

  // Observers in registration order; one registered twice hears twice.
  void RegisterNotify(const std::shared_ptr<PackageDataNotify>& observer);
  void UnRegisterNotify(const PackageDataNotify* observer);

  // Under the folder with that ID, else under the root.
  void AddNode(const Ptr& node, int32_t folderID);
  Ptr FindFolderByID(int32_t id) const;
  Ptr FindAttachByObj(DabObj fileSpec) const;
  // Every node below, folders included, each folder after its contents.
  void GetAllAttachments(std::vector<Ptr>& out) const;
  void GetAllAttachmentsOfFolder(const Ptr& folder, std::vector<Ptr>& out) const;
  void DeleteAllAttachments()
  {
    root_->RemoveAll();
    folderIndex_.clear();
  }
  void DeleteTempFile() { root_->DeleteTempFile(); }
  // The chain from the root to node (node itself left out for a member
  // when foldersOnly); appended to what out holds.
  void GetNodePath(const Ptr& node, std::vector<Ptr>& out, bool foldersOnly) const;

  void SetSelectedNodes(const std::vector<Ptr>& nodes);
  // The current folder's children become the selection.
  void SelectAll();
  void DeSelectAll() { SetSelectedNodes({}); }
  void GetSelectedNodes(std::vector<Ptr>& out) const { out = selected_; }
  int GetSelectedCount() const { return int(selected_.size()); }
  int GetSelectedAttachCount() const;
  Ptr GetSelectedAttachByIndex(int index) const;
  int GetSelectedPDFAttachCount() const;

  Ptr GetCurrentFolder() const { return curFolder_.lock(); }
  Ptr GetCurrentOpenedNode() const { return curOpened_.lock(); }
  void SetCurrentFolder(const Ptr& folder);
  // With followFolder, the opened member's folder becomes the current one.
  void SetCurrentOpenedNode(const Ptr& node, bool followFolder);

  const std::string& GetSortType() const { return sortType_; }
  bool GetSortAscend() const { return sortAscend_; }
  void SetSort(const std::string& key, bool ascending);
  void SortData();

  void NotifyFolderItemsChanged(PackageNode* folder);
  // The controller tells the navigator itself.
  void NotifyNodePropertyChanged(PackageNode*) {}

  // Member thumbnails, made only while the authorisation is nonzero.
  void SetThumbnailSize(int32_t width, int32_t height)
  {
    thumbnailWidth_ = width;
    thumbnailHeight_ = height;
  }
  int32_t GetThumbnailWidth() const { return thumbnailWidth_; }
  int32_t GetThumbnailHeight() const { return thumbnailHeight_; }
  // Deferred: queued, worked off one node per event-loop turn. Otherwise
  // made at once. Either way stored on the node even when none came out,
  // so that it is not tried again, and announced when one did.
  void BeginPrepareThumbnail(const Ptr& node, bool deferred);
  // One queued node.
  void OnPrepareThumbnail();
  // Drops the queue and the scheduled step.
  void CancelAllThumbnailTask();
  size_t GetPendingThumbnailCount() const { return prepareThumbnail_.size(); }
  QImage CreateThumbnail(const PackageNode& node) const;

private:
  template <class Call> void notify(Call call);
  Ptr folderForID(int32_t id) const;

  void scheduleThumbnailStep();
  void storeThumbnail(const Ptr& node, const QImage& image);

  int32_t thumbnailWidth_ = 0;
  int32_t thumbnailHeight_ = 0;
  std::string sortType_;
  bool sortAscend_ = false;
  int8_t auth_ = 0;
  Ptr root_;
  std::weak_ptr<PackageNode> curOpened_;
  std::vector<Ptr> selected_;
  std::weak_ptr<PackageNode> curFolder_;
  std::vector<std::shared_ptr<PackageDataNotify>> notify_;
  QPointer<YSDoc> containerDoc_;
  std::weak_ptr<PortfolioCmdDelegate> delegate_;
  // Folders added here by ID, so loading does not search the tree per node.
  std::unordered_map<int32_t, std::weak_ptr<PackageNode>> folderIndex_;
  std::vector<Ptr> prepareThumbnail_;
  // Scheduled steps run in this object's context: dropping it cancels them.
  std::unique_ptr<QObject> thumbnailContext_;
  bool stepPending_ = false;
};
