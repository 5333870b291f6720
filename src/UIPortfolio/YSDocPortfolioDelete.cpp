// Deleting the selected members and folders of the portfolio tab, as one
// undo step.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocPerm.h"
#include "History/DVUndo.h"
#include "Package/PackageData.h"
#include "Package/PackageHistory.h"
#include "Package/PackageUtil.h"

#include <folvane/dab.h>
#include <folvane/dd.h>

#include <algorithm>

namespace {

// Removes the selected nodes from the document and from the tree, after checking permission and
// asking the user. The question and the removal run inside one CallInEngineFrame call; when that
// does not finish, or the answer is not Yes, the method ends before an undo entry is made. A
// scoped lock covers the removal itself. The neighbour of the opened member is noted by key
// beforehand, because its place among its siblings cannot be asked for once nodes are gone.
constexpr int32_t kPermDocument = 6;
constexpr int32_t kPermDelete = 3;
constexpr int32_t kQuestionIcon = 4;
constexpr int16_t kYes = 1;

// The question before deleting; only Yes deletes, a closed alert too keeps
// everything.
bool confirmDelete(const std::vector<PackageNode::Ptr>& selected)
{
  const QString message =
      selected.size() == 1
          ? YSLocalizedFormat("IDS_DELETE_ATTACHMENT", {selected.front()->GetName()})
          : YSLocalizedFormat("IDS_DELETE_ATTACHMENTS", {QString::number(selected.size())});
  const QByteArray text = message.toUtf8();
  const QByteArray yes = LocalizedString::Lookup(QStringLiteral("generic_yes")).toUtf8();
  const QByteArray no = LocalizedString::Lookup(QStringLiteral("generic_no")).toUtf8();
  return DVAlert(kQuestionIcon, text.constData(), yes.constData(), no.constData(), nullptr, 0) ==
         kYes;
}

// Clears the lock however the deletion ends.
class AttachmentLock {
public:
  explicit AttachmentLock(YSDocPortfolioViewController& tab) : tab_(tab)
  {
    tab_.setAttachmentLock(true);
  }
  ~AttachmentLock() { tab_.setAttachmentLock(false); }
  AttachmentLock(const AttachmentLock&) = delete;
  AttachmentLock& operator=(const AttachmentLock&) = delete;

private:
  // Held by reference, so the tab has to outlive the lock.
  YSDocPortfolioViewController& tab_;
};

} // namespace

void YSDocPortfolioViewController::DeleteSelectedItems()
{
  if (!mDoc_ || !mData_)
    return;
  const DVDoc dvDoc = mDoc_->dvDoc();
  if (!DVDocPermRequest(dvDoc, kPermDocument, kPermDelete) || DVDocIsExternal(dvDoc))
    return;
  std::vector<PackageNode::Ptr> selected;
  mData_->GetSelectedNodes(selected);
  if (selected.empty())
    return;

  const PackageNode::Ptr folder = mData_->GetCurrentFolder();
  const PackageNode::Ptr opened = mData_->GetCurrentOpenedNode();
  // The file after the opened member is preferred, and the one before it is taken only when none
  // follows.
  std::string neighbourKey;
  if (folder) {
    const int index = folder->IndexOfChild(opened.get());
    PackageNode::Ptr neighbour = folder->GetNextFileOf(index);
    if (!neighbour)
      neighbour = folder->GetPrevFileOf(index);
    if (neighbour && neighbour->GetAttach())
      neighbourKey = neighbour->GetAttach()->GetKey();
  }
  if (!folder)
    return;
  // Allocated by hand because on success both lists are handed to the history entry and not freed
  // here. The other way out frees the lists and the items in them.
  auto* attaches = new std::vector<CAttachItem*>;
  auto* folders = new std::vector<CFolderItem*>;
  const DDDoc doc = mDoc_->pdDoc();
  bool confirmed = false;
  // A return inside the lambda leaves only the frame, so confirmed carries the user's answer out
  // to the code below.
  const bool finished = CallInEngineFrame([&] {
    confirmed = confirmDelete(selected);
    if (!confirmed)
      return;
    {
      // The inner block ends the lock before the default document, the tree and the selection are
      // updated.
      AttachmentLock lock(*this);
      mData_->DeSelectAll();
      for (const PackageNode::Ptr& node : selected) {
        if (node->GetAttach())
          DeleteAttachment(doc, node->GetAttach(), attaches);
        else
          DeleteSubFolder(doc, folder.get(), node.get(), attaches, folders);
      }
    }
    // If the default document was among the removed members, its key no longer leads to an object
    // and the setting is cleared.
    const std::string& initial = mPackageInfo_.strKeyDefDoc;
    if (!initial.empty() && DabObjGetType(Wrapper_GetFSObjFromPDDoc(
                                doc, initial.data(), int32_t(initial.size()))) == DAB_T_NULL)
      UpdateDefaultDoc(nullptr, 0);
    for (const PackageNode::Ptr& node : selected)
      folder->RemoveChild(node.get());

    const bool dedicated = IsDedicatedNavigation();
    if (opened || (!neighbourKey.empty() && dedicated)) {
      std::vector<PackageNode::Ptr> all;
      mData_->GetAllAttachments(all);
      // The opened member may have been inside a deleted folder, so it is looked up among all
      // remaining attachments and not in the selection.
      if (opened && std::find(all.begin(), all.end(), opened) == all.end()) {
        ShowPackageCover();
        mData_->SetCurrentOpenedNode(nullptr, false);
      }
      // If the neighbour was deleted as well, no key matches and nothing is selected.
      if (!neighbourKey.empty() && dedicated)
        for (const PackageNode::Ptr& node : all)
          if (node->GetAttach() && node->GetAttach()->GetKey() == neighbourKey) {
            mData_->SetSelectedNodes({node});
            break;
          }
    }
    // The removed objects must not stay behind in an incremental update.
    DDDocSetFlags(doc, DDDocGetFlags(doc) | DD_DOC_NEEDS_FULL_SAVE);
  });
  if (!finished || !confirmed) {
    for (CAttachItem* item : *attaches)
      delete item;
    for (CFolderItem* item : *folders)
      delete item;
    delete attaches;
    delete folders;
    return;
  }
  DVUndoNew(dvDoc, &gPackageUndoHandler,
            new CPackageHistoryEx(doc, attaches, folders, CPackageHistory::kDelete));
  mData_->NotifyFolderItemsChanged(folder.get());
}
