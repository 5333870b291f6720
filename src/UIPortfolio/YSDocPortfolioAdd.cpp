// Adding files and folders from disk to the portfolio tab, and creating
// empty folders.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "BuildinPanel/Attachment/AttachFile.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/PathUtil.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/YuFileDialog.h"
#include "History/DVUndo.h"
#include "PDF/DUOwned.h"
#include "Package/PackageData.h"
#include "Package/PackageHistory.h"
#include "Package/PackageUtil.h"
#include "UIPortfolio/PortfolioDialogs.h"
#include "UIPortfolio/PortfolioDiskTarget.h"
#include "UIPortfolio/PortfolioProgress.h"
#include "UIPortfolio/PortfolioReplace.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// Entries of a folder being added: hidden ones left out, in name order.
QFileInfoList entriesOf(const QString& path)
{
  // The listing itself still holds dot names and special files. Both folder walks drop them
  // afterwards through isHidden and kindOf.
  return QDir(path).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool isHidden(const QFileInfo& entry)
{
  // Only a leading dot counts: ".cache" is hidden, "a.cache" is not.
  return entry.fileName().startsWith(QLatin1Char('.'));
}

// Links are never followed and only regular files are embedded, so a FIFO
// cannot block the import and a link loop cannot recurse.
PortfolioDiskEntry kindOf(const QFileInfo& entry)
{
  return PortfolioDiskEntryAt(entry.filePath());
}

// The file embedded as a member named name under target: keyed with a
// counter when the key is taken, and given to the tree only once the name
// tree holds it. Null when the file could not be embedded or stored.
PackageNode::Ptr embedMember(DDDoc doc, DDNameTree tree, PackageData& data,
                             const PackageNode::Ptr& target, DUPathName path, const QString& name)
{
  const DabDoc dab = DDDocGetDabDoc(doc);
  const DabObj spec = ImportAttachFile(dab, path);
  if (DabObjGetType(spec) == DAB_T_NULL)
    return nullptr;
  std::string key;
  // The key is made and stored in one engine frame. If either call fails, no node is made, so the
  // tree never shows a member that the name tree lacks.
  const bool stored = CallInEngineFrame([&] {
    key = MakeMemberKey(tree, target->GetFolderID(), name.toStdString());
    DDNameTreePut(tree, DabNewString(dab, false, key.data(), int32_t(key.size())), spec);
  });
  if (!stored)
    return nullptr;
  auto node = std::make_shared<PackageNode>(
      std::make_unique<CAttachItem>(spec, key.data(), int32_t(key.size())));
  data.AddNode(node, target->GetFolderID());
  return node;
}

// Frees the items and empties the list but leaves the vector itself, which the caller still holds.
void destroy(std::vector<CAttachItem*>* items)
{
  if (!items)
    return;
  for (CAttachItem* item : *items)
    delete item;
  items->clear();
}

} // namespace

void YSDocPortfolioViewController::AddFiles(QObject*)
{
  DUPathName* paths = nullptr;
  uint16_t count = 0;
  if (!YuOpenFileDialog(QStringLiteral("All Files (*.*)"), QString(), &paths, &count, 3) || !paths)
    return;
  AddAttachments(paths, count, nullptr);
  // The dialog hands over both the paths and their array. Each temporary owner frees one path at
  // the end of its turn, and the array goes last.
  for (uint16_t i = 0; i < count; ++i)
    DUOwnedPath release(paths[i]);
  DUfree(paths);
}

void YSDocPortfolioViewController::AddExistFolder(QObject*)
{
  _t_DVOpenSaveDialogParams params{};
  params.size = sizeof(params);
  DUOwnedText title(ASTextFromString(
      LocalizedString::Lookup(QStringLiteral("IDS_CHOOSE_FOLDER_ADD_TO_PORTFOLIO"))));
  params.windowTitle = title.get();
  DUPathName chosen = nullptr;
  if (!DVAppChooseFolderDialog(&params, nullptr, &chosen) || !chosen)
    return;
  // Owns the chosen path until the folder has been added; chosen stays usable for the call below.
  DUOwnedPath folder(chosen);
  DoAddFiles(&chosen, 1, nullptr, nullptr);
}

void YSDocPortfolioViewController::AddFileOrDirectory(const QString& path, bool isFolder,
                                                      std::optional<int32_t> dropIndex)
{
  if (!mData_)
    return;
  // The drop index counts children of the current folder. A drop on a child folder goes into that
  // folder; on a file, or where there is no child, it goes into the current folder.
  PackageNode::Ptr target = mData_->GetCurrentFolder();
  if (target && dropIndex)
    if (const PackageNode::Ptr onto = target->GetChild(*dropIndex); onto && onto->GetFolder())
      target = onto;
  DUOwnedPath owned(ASPathNameFromString(path));
  DUPathName name = owned.get();
  if (!name)
    return;
  if (isFolder)
    DoAddFiles(&name, 1, nullptr, target);
  else
    AddAttachments(&name, 1, target);
}

void YSDocPortfolioViewController::AddAttachments(const DUPathName* paths, uint16_t count,
                                                  const PackageNode::Ptr& target)
{
  if (!mDoc_)
    return;
  // These lists are handed to the undo records below, so they are on the heap and not freed here
  // once a record has them.
  auto* added = new std::vector<CAttachItem*>;
  // Items replaced by the new files: undoing the add must bring them back.
  auto* replacedAttaches = new std::vector<CAttachItem*>;
  auto* replacedFolders = new std::vector<CFolderItem*>;
  // Set only while DoAddFiles runs, so that IfExistTheNameChildReplace can note what it deletes.
  // They go back to null because the lists may be freed below, and a later add must not write to
  // them.
  replacedAttaches_ = replacedAttaches;
  replacedFolders_ = replacedFolders;
  DoAddFiles(paths, count, added, target);
  replacedAttaches_ = nullptr;
  replacedFolders_ = nullptr;

  const DDDoc doc = mDoc_->pdDoc();
  const DVDoc dvDoc = mDoc_->dvDoc();
  const bool replaced = !replacedAttaches->empty() || !replacedFolders->empty();
  if (replaced) {
    // The deletion and the addition are grouped, so a single undo takes out the new files and
    // brings back the replaced ones. With nothing replaced, the addition stands alone and needs no
    // group.
    DVDocBeginUndoOperation(dvDoc);
    DVUndoNew(
        dvDoc, &gPackageUndoHandler,
        new CPackageHistoryEx(doc, replacedAttaches, replacedFolders, CPackageHistory::kDelete));
  } else {
    delete replacedAttaches;
    delete replacedFolders;
  }
  DVUndoNew(dvDoc, &gPackageUndoHandler, new CPackageHistory(doc, added, CPackageHistory::kAdd, 0));
  if (replaced)
    DVDocEndUndoOperation(dvDoc, nullptr, nullptr);
}

// Adds files and folders under given, or under the current folder when it is null. It first counts
// the files for the progress window, then embeds them in one engine frame, and last sorts the tree
// and tells the views. When added is not null it receives one item for each loose file embedded.
// False means that nothing was started or that the frame failed; a cancel by the user still
// returns true.
bool YSDocPortfolioViewController::DoAddFiles(const DUPathName* paths, uint16_t count,
                                              std::vector<CAttachItem*>* added,
                                              const PackageNode::Ptr& given)
{
  if (!mDoc_ || !mData_)
    return false;
  const PackageNode::Ptr target = given ? given : mData_->GetCurrentFolder();
  if (!target || target->GetFolderID() == -1)
    return false;
  const DDDoc doc = mDoc_->pdDoc();

  // Filled in the order of paths, so index i means the same file in both lists further down.
  std::vector<QString> platformPaths;
  int32_t sum = 0;
  CallInEngineFrame([&] {
    for (uint16_t i = 0; i < count; ++i)
      platformPaths.push_back(QString::fromStdString(ASPathNameToTString(nullptr, paths[i])));
  });
  // Two loose files and a folder holding three countable files give 2 + 3 = 5.
  for (const QString& path : platformPaths)
    sum += QFileInfo(path).isDir() ? GetFolderSubFilesCount(path) : 1;
  std::unique_ptr<PortfolioProgress> progress;
  // Adding only empty folders gives 0, which skips both the authorization and the progress window.
  if (sum >= 1) {
    int32_t authorized = 0;
    CallInEngineFrame([&] { authorized = DDDocFilterAuthorize(doc); });
    if (!authorized)
      return false;
    progress = std::make_unique<PortfolioProgress>(sum);
  }

  // The last loose file embedded, to be shown at the end. Files that come in through a folder do
  // not set it.
  PackageNode::Ptr last;
  const bool finished = CallInEngineFrame([&] {
    const DDNameTree tree = GetEFNameTreeFromDoc(doc, true);
    // The apply-to-all box is offered only when several paths were given; the same state then runs
    // through all of them, folders included.
    int32_t state = platformPaths.size() > 1 ? kReplaceAskForAll : kReplaceAsk;
    for (size_t i = 0; i < platformPaths.size(); ++i) {
      const QString& path = platformPaths[i];
      const QFileInfo info(path);
      if (info.isDir()) {
        AddFolderToPortfolio(target, path, progress.get(), &state);
        // A cancel ends the loop but keeps what was added before it, while a plain No only skips
        // one item.
        if (state == kReplaceCancelled)
          break;
        continue;
      }
      const QString name = info.fileName();
      // Stepped before the replace question, so a skipped file still uses up its share of the
      // total.
      if (progress)
        progress->step(name);
      bool wasOpened = false;
      if (!IfExistTheNameChildReplace(target, name, false, &state, &wasOpened)) {
        if (state == kReplaceCancelled)
          break;
        continue;
      }
      const PackageNode::Ptr node = embedMember(doc, tree, *mData_, target, paths[i], name);
      if (!node)
        continue;
      const CAttachItem* item = node->GetAttach();
      SetDefaultValueOfXY(doc, item->GetFilespecCosObject(), mPackageInfo_);
      const std::string& key = item->GetKey();
      // A new file's key is passed on as the default document only while the portfolio information
      // names none.
      if (mPackageInfo_.strKeyDefDoc.empty())
        UpdateDefaultDoc(key.data(), int32_t(key.size()));
      // The replaced member was on show: its view is closed, and the new file opens in its place.
      if (wasOpened) {
        RemoveActiveView();
        OpenAttachment(node, false);
      }
      // A separate item with the same spec and key, because the node owns its own and the undo
      // list must not share it.
      if (added)
        added->push_back(
            new CAttachItem(item->GetFilespecCosObject(), key.data(), int32_t(key.size())));
      last = node;
    }
  });
  // The progress window closes before the views are refreshed, and on failure too.
  progress.reset();
  if (!finished) {
    // Only the items go; AddAttachments still passes the emptied list to its undo record.
    destroy(added);
    return false;
  }
  // Sorted before the notice, so the views read the children in their final order.
  mData_->SortData();
  mData_->NotifyFolderItemsChanged(target.get());
  if (last && !IsDedicatedNavigation()) {
    const std::string& key = last->GetAttach()->GetKey();
    SetShowByObj(Wrapper_GetFSObjFromPDDoc(doc, key.data(), int32_t(key.size())));
  }
  mData_->DeSelectAll();
  return true;
}

// Adds one disk folder and, by calling itself, the folders inside it. Progress and state are
// shared by all levels, so a cancel deep inside unwinds each level, and DoAddFiles then stops as
// well.
void YSDocPortfolioViewController::AddFolderToPortfolio(const PackageNode::Ptr& parent,
                                                        const QString& path,
                                                        PortfolioProgress* progress, int32_t* state)
{
  if (!parent || !mDoc_ || !mData_ || !QFileInfo(path).isReadable())
    return;
  // The last part of the path: "/a/b/photos" gives "photos".
  const QString name = QDir(path).dirName();
  // Agreeing removes the existing folder with its contents, so the new one starts empty and the
  // two are not merged.
  if (!IfExistTheNameChildReplace(parent, name, true, state, nullptr))
    return;
  const DDDoc doc = mDoc_->pdDoc();
  CFolderItem* made = nullptr;
  CallInEngineFrame([&] {
    made = CreateNewFolder(doc, parent->GetFolder(), name.toUtf8().constData(), mPackageInfo_);
  });
  if (!made)
    return;
  // The node takes ownership of the made folder. It joins the tree before its entries are read,
  // because they are added under its folder ID.
  auto node = std::make_shared<PackageNode>(std::unique_ptr<CFolderItem>(made));
  mData_->AddNode(node, parent->GetFolderID());
  const DDNameTree tree = GetEFNameTreeFromDoc(doc, true);
  for (const QFileInfo& entry : entriesOf(path)) {
    if (isHidden(entry))
      continue;
    const PortfolioDiskEntry kind = kindOf(entry);
    if (kind == PortfolioDiskEntry::kFolder) {
      AddFolderToPortfolio(node, entry.filePath(), progress, state);
      if (*state == kReplaceCancelled)
        return;
      continue;
    }
    // Whatever is neither a folder nor a regular file is passed over without a step, just as the
    // count leaves it out.
    if (kind != PortfolioDiskEntry::kFile)
      continue;
    if (progress)
      progress->step(entry.fileName());
    if (!IfExistTheNameChildReplace(node, entry.fileName(), false, state, nullptr)) {
      if (*state == kReplaceCancelled)
        return;
      continue;
    }
    DUOwnedPath file(ASPathNameFromString(entry.filePath()));
    embedMember(doc, tree, *mData_, node, file.get(), entry.fileName());
  }
}

// Counts with the same hidden and kind tests as AddFolderToPortfolio, so the total fits the steps
// taken later; a change to one walk needs the same change in the other. Folders add only their
// contents: one holding two files and an empty folder gives 2.
int32_t YSDocPortfolioViewController::GetFolderSubFilesCount(const QString& path)
{
  if (path.isEmpty())
    return 0;
  int32_t count = 0;
  for (const QFileInfo& entry : entriesOf(path)) {
    if (isHidden(entry))
      continue;
    const PortfolioDiskEntry kind = kindOf(entry);
    if (kind == PortfolioDiskEntry::kFolder)
      count += GetFolderSubFilesCount(entry.filePath());
    else if (kind == PortfolioDiskEntry::kFile)
      ++count;
  }
  return count;
}

// Clears the way for a new child called name. True means the caller may add it, either because
// nothing was there or because the old item was removed. On false the caller checks state to tell
// a skipped item from a cancel.
bool YSDocPortfolioViewController::IfExistTheNameChildReplace(const PackageNode::Ptr& parent,
                                                              const QString& name, bool isFolder,
                                                              int32_t* state, bool* wasOpened)
{
  if (!parent || !mDoc_ || !mData_)
    return false;
  // Searched by type as well, so a file and a folder of the same name do not clash.
  const PackageNode::Ptr existing = parent->FindChildByNameAndType(name, isFolder, false);
  if (!existing)
    return true;
  const char* key =
      isFolder ? "IDS_ERROR_PORTFOLIO_FOLDER_EXIST" : "IDS_ERROR_PORTFOLIO_FILE_EXIST";
  if (!AskReplaceExisting(state, YSLocalizedFormat(key, {name, name})))
    return false;
  const DDDoc doc = mDoc_->pdDoc();
  if (isFolder) {
    // The replaced lists are null unless AddAttachments is running, and then the deleted items are
    // not collected.
    DeleteSubFolder(doc, parent.get(), existing.get(), replacedAttaches_, replacedFolders_);
    parent->RemoveChild(existing.get());
    return true;
  }
  // Compared before the node is taken out of the tree, while it can still be the opened one.
  if (wasOpened)
    *wasOpened = mData_->GetCurrentOpenedNode() == existing;
  // The local pointer existing keeps the node alive after RemoveChild, so its temporary file can
  // still be deleted.
  DeleteAttachment(doc, existing->GetAttach(), replacedAttaches_);
  parent->RemoveChild(existing.get());
  existing->DeleteTempFile();
  return true;
}

void YSDocPortfolioViewController::CreateFolder()
{
  if (!mDoc_ || !mData_)
    return;
  const PackageNode::Ptr folder = mData_->GetCurrentFolder();
  if (!folder || folder->GetFolderID() == -1)
    return;
  // A set folderNameProc_ takes the place of the dialog. No value or an empty name ends the
  // command without a message.
  const std::optional<QString> name = folderNameProc_
                                          ? folderNameProc_(QString())
                                          : GetPortfolioDialogs().askNewFolderName(QString());
  if (!name || name->isEmpty())
    return;
  const QByteArray utf8 = name->toUtf8();
  const DDDoc doc = mDoc_->pdDoc();
  // Here a name already in use is refused with a note; unlike adding from disk, there is no offer
  // to replace.
  if (ExistTheFolder(doc, folder->GetFolder(), utf8.constData())) {
    DVAlertNote(
        YSLocalizedFormat("IDS_PORTFOLIO_FOLDER_EXIST_ALERT", {*name}).toUtf8().constData());
    return;
  }
  CFolderItem* made = nullptr;
  CallInEngineFrame(
      [&] { made = CreateNewFolder(doc, folder->GetFolder(), utf8.constData(), mPackageInfo_); });
  if (!made)
    return;
  // The new node owns the folder item and goes into the tree first, so that the sort and the
  // notice below include it.
  mData_->AddNode(std::make_shared<PackageNode>(std::unique_ptr<CFolderItem>(made)),
                  folder->GetFolderID());
  mData_->DeSelectAll();
  mData_->SortData();
  mData_->NotifyFolderItemsChanged(folder.get());
}
