/*
 * Holds the node tree of one portfolio and tells registered observers when the folder shown, the
 * opened node, the selection, the sort or a thumbnail changes. Setters store the new value before
 * they notify, so an observer that reads back sees it. Add a folder before its contents, because
 * AddNode puts a node whose folder is not found under the root. Deferred thumbnails wait in a
 * queue that a zero-delay timer works off, each step scheduling the next while nodes remain.
 */
#include "Package/PackageData.h"

#include "Document/YSDoc.h"
#include "Package/PackageInfo.h"
#include "Package/PackageThumbnail.h"
#include "Package/PackageUtil.h"

#include <QTimer>

#include <algorithm>
#include <utility>

// curFolder_ is initialised from root_, so root_ must stay declared before it in the class.
PackageData::PackageData(YSDoc* containerDoc, std::weak_ptr<PortfolioCmdDelegate> delegate)
    : root_(std::make_shared<PackageNode>()), curFolder_(root_), containerDoc_(containerDoc),
      delegate_(std::move(delegate))
{}

YSDoc* PackageData::GetContainerDoc() const
{
  // The QPointer turns null when the document is destroyed, so callers must expect null here.
  return containerDoc_.data();
}

template <class Call> void PackageData::notify(Call call)
{
  // An observer may unregister while it hears.
  const auto observers = notify_;
  // The copied list also shares ownership, so an observer that unregisters itself is not destroyed
  // in the middle of its own call.
  for (const auto& observer : observers)
    call(*observer);
}

void PackageData::RegisterNotify(const std::shared_ptr<PackageDataNotify>& observer)
{
  if (observer)
    notify_.push_back(observer);
}

void PackageData::UnRegisterNotify(const PackageDataNotify* observer)
{
  std::erase_if(notify_, [&](const auto& o) { return o.get() == observer; });
}

PackageData::Ptr PackageData::folderForID(int32_t id) const
{
  // The index is only a shortcut: an expired entry locks to null, a detached one never reaches
  // root_, and both fall through to the full tree search.
  const auto it = folderIndex_.find(id);
  if (it != folderIndex_.end()) {
    // Trusted only while it still hangs below the root.
    Ptr found = it->second.lock();
    Ptr up = found;
    while (up && up != root_)
      up = up->GetParent();
    if (up)
      return found;
  }
  return root_->FindFolderByID(id, true);
}

void PackageData::AddNode(const Ptr& node, int32_t folderID)
{
  if (!node)
    return;
  const Ptr folder = folderForID(folderID);
  (folder ? folder : root_)->AddChild(node);
  // try_emplace keeps the first live or expired entry for an ID; a later folder with the same ID
  // is not indexed.
  if (node->GetFolder())
    folderIndex_.try_emplace(node->GetFolderID(), node);
}

PackageData::Ptr PackageData::FindFolderByID(int32_t id) const
{
  return root_->FindFolderByID(id, true);
}

PackageData::Ptr PackageData::FindAttachByObj(DabObj fileSpec) const
{
  return root_->FindAttachByObj(fileSpec, true);
}

void PackageData::GetAllAttachments(std::vector<Ptr>& out) const
{
  GetAllAttachmentsOfFolder(root_, out);
}

void PackageData::GetAllAttachmentsOfFolder(const Ptr& folder, std::vector<Ptr>& out) const
{
  if (!folder)
    return;
  // Post-order without recursion: (node, next child to visit).
  std::vector<std::pair<const PackageNode*, size_t>> stack{{folder.get(), 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    // All children are done. The parent's counter has already moved past this node, so counter
    // minus one finds its Ptr. The starting folder has no parent on the stack and is left out.
    // With children A (holding a) and B the result is a, A, B.
    if (next == node->GetChildren().size()) {
      stack.pop_back();
      if (!stack.empty())
        out.push_back(stack.back().first->GetChildren()[stack.back().second - 1]);
      continue;
    }
    // The counter must advance before emplace_back, which may reallocate the stack and invalidate
    // node and next. child refers into the node's own list and stays valid.
    const Ptr& child = node->GetChildren()[next++];
    stack.emplace_back(child.get(), 0);
  }
}

void PackageData::GetNodePath(const Ptr& node, std::vector<Ptr>& out, bool foldersOnly) const
{
  if (!node)
    return;
  std::vector<Ptr> chain;
  if (!foldersOnly || node->IsFolder())
    chain.push_back(node);
  // A parent chain cannot loop: each node has one parent and the tree is
  // built top down, but a bound keeps a misuse from hanging.
  Ptr parent = node->GetParent();
  for (size_t guard = 0; parent && guard < 1000000; ++guard) {
    chain.push_back(parent);
    parent = parent->GetParent();
  }
  // The chain was gathered from node upwards, so it is appended in reverse to put the root first.
  out.insert(out.end(), chain.rbegin(), chain.rend());
}

void PackageData::SetSelectedNodes(const std::vector<Ptr>& nodes)
{
  selected_ = nodes;
  notify([](PackageDataNotify& o) { o.OnSelectedNodesChange(); });
}

void PackageData::SelectAll()
{
  const Ptr folder = GetCurrentFolder();
  SetSelectedNodes(folder ? folder->GetChildren() : std::vector<Ptr>());
}

int PackageData::GetSelectedAttachCount() const
{
  return int(std::count_if(selected_.begin(), selected_.end(),
                           [](const Ptr& n) { return n && !n->IsFolder(); }));
}

PackageData::Ptr PackageData::GetSelectedAttachByIndex(int index) const
{
  // index counts down on members only: with folder F, then a and b selected, index 1 skips F,
  // drops to 0 at a and answers b. A negative index finds nothing.
  for (const Ptr& node : selected_)
    if (node && !node->IsFolder() && index-- == 0)
      return node;
  return nullptr;
}

int PackageData::GetSelectedPDFAttachCount() const
{
  return int(std::count_if(selected_.begin(), selected_.end(), [](const Ptr& n) {
    return n && !n->IsFolder() && IsPDFFileName(n->GetName().toUtf8().constData());
  }));
}

void PackageData::SetCurrentFolder(const Ptr& folder)
{
  curFolder_ = folder;
  notify([](PackageDataNotify& o) { o.OnCurrentFolderChange(); });
}

void PackageData::SetCurrentOpenedNode(const Ptr& node, bool followFolder)
{
  curOpened_ = node;
  // Observers hear of the opened node before any change of folder that follows from it.
  notify([](PackageDataNotify& o) { o.OnCurrentOpenNodeChange(); });
  if (!followFolder || !node || node->IsFolder())
    return;
  const Ptr parent = node->GetParent();
  if (parent && parent != GetCurrentFolder())
    SetCurrentFolder(parent);
}

void PackageData::SetSort(const std::string& key, bool ascending)
{
  // An unchanged sort does nothing, so nodes added later need a direct call of SortData.
  if (key == sortType_ && ascending == sortAscend_)
    return;
  sortType_ = key;
  sortAscend_ = ascending;
  SortData();
  notify([](PackageDataNotify& o) { o.OnSortTypeChange(); });
}

void PackageData::SortData()
{
  const auto delegate = GetDelegate();
  const SPackageInfo* info = delegate ? delegate->getPackageInfo() : nullptr;
  // Stands in when there is no delegate or it has no package info, so the tree is still sorted.
  static const SPackageInfo none;
  root_->Sort(sortType_, sortAscend_, info ? *info : none);
}

void PackageData::NotifyFolderItemsChanged(PackageNode* folder)
{
  notify([folder](PackageDataNotify& o) { o.OnFolderItemsChanged(folder); });
}

QImage PackageData::CreateThumbnail(const PackageNode& node) const
{
  PackageThumbnailContext ctx;
  ctx.containerDoc = GetContainerDoc();
  ctx.delegate = GetDelegate();
  ctx.width = thumbnailWidth_;
  ctx.height = thumbnailHeight_;
  return ::CreateThumbnail(ctx, node);
}

void PackageData::storeThumbnail(const Ptr& node, const QImage& image)
{
  node->SetThumbnail(image);
  if (!image.isNull())
    notify([&](PackageDataNotify& o) { o.OnThumbnailReady(node.get()); });
}

void PackageData::BeginPrepareThumbnail(const Ptr& node, bool deferred)
{
  if (!auth_ || !node || node->IsFolder())
    return;
  if (!deferred) {
    storeThumbnail(node, CreateThumbnail(*node));
    return;
  }
  prepareThumbnail_.push_back(node);
  scheduleThumbnailStep();
}

void PackageData::scheduleThumbnailStep()
{
  // One step at a time, so that whatever arrives meanwhile runs in between.
  if (stepPending_)
    return;
  if (!thumbnailContext_)
    thumbnailContext_ = std::make_unique<QObject>();
  stepPending_ = true;
  // The context object belongs to this instance, so destroying either drops the pending step
  // before it could use a dead this.
  QTimer::singleShot(0, thumbnailContext_.get(), [this] {
    // Cleared before the work, otherwise OnPrepareThumbnail could not schedule the next step.
    stepPending_ = false;
    OnPrepareThumbnail();
  });
}

void PackageData::OnPrepareThumbnail()
{
  if (prepareThumbnail_.empty())
    return;
  const Ptr node = prepareThumbnail_.front();
  // Removes every queued copy of the node: a, b, a leaves just b. The local Ptr keeps the node
  // alive after the queue lets go.
  std::erase(prepareThumbnail_, node);
  // An image already stored is reused but still announced.
  QImage image = node->GetThumbnailRaw();
  if (image.isNull()) {
    image = CreateThumbnail(*node);
    node->SetThumbnail(image);
  }
  if (!image.isNull())
    notify([&](PackageDataNotify& o) { o.OnThumbnailReady(node.get()); });
  if (!prepareThumbnail_.empty())
    scheduleThumbnailStep();
}

void PackageData::CancelAllThumbnailTask()
{
  thumbnailContext_.reset();
  // The dropped step can no longer clear this flag, and left set it would block all later
  // scheduling.
  stepPending_ = false;
  prepareThumbnail_.clear();
}
