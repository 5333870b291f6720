// A node of the portfolio tree: a folder or a member handle, its children in
// order and a weak link to its parent.
#pragma once

#include "Package/CAttachItem.h"
#include "Package/CFolderItem.h"

#include <memory>
#include <vector>

class PackageNode : public std::enable_shared_from_this<PackageNode> {
public:
  PackageNode() = default;
  explicit PackageNode(std::unique_ptr<CFolderItem> folder) : folder_(std::move(folder)) {}
  explicit PackageNode(std::unique_ptr<CAttachItem> attach) : attach_(std::move(attach)) {}

  CFolderItem* GetFolder() const { return folder_.get(); }
  CAttachItem* GetAttach() const { return attach_.get(); }
  bool IsRoot() const { return root_; }
  void SetRoot(bool root) { root_ = root; }

  const std::vector<std::shared_ptr<PackageNode>>& children() const { return children_; }
  std::shared_ptr<PackageNode> parent() const { return parent_.lock(); }
  void AddChild(const std::shared_ptr<PackageNode>& child)
  {
    child->parent_ = weak_from_this();
    children_.push_back(child);
  }

private:
  std::unique_ptr<CFolderItem> folder_;
  std::unique_ptr<CAttachItem> attach_;
  std::vector<std::shared_ptr<PackageNode>> children_;
  std::weak_ptr<PackageNode> parent_;
  bool root_ = false;
};
