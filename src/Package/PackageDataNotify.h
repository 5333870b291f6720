// An observer of a loaded portfolio; every member is optional.
#pragma once

class PackageNode;

class PackageDataNotify {
public:
  virtual ~PackageDataNotify() = default;
  virtual void OnCurrentFolderChange() {}
  virtual void OnCurrentOpenNodeChange() {}
  virtual void OnSelectedNodesChange() {}
  virtual void OnThumbnailReady(PackageNode* node) { (void)node; }
  virtual void OnSortTypeChange() {}
  virtual void OnNodePropertyChanged(PackageNode* node) { (void)node; }
  virtual void OnFolderItemsChanged(PackageNode* folder) { (void)folder; }
};
