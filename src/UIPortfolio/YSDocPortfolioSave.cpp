// Saving the selected members, and folders with everything in them, from
// the portfolio tab to the file system.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/YuFileDialog.h"
#include "PDF/DUOwned.h"
#include "Package/PackageData.h"
#include "UIPortfolio/PortfolioDiskTarget.h"
#include "UIPortfolio/PortfolioProgress.h"
#include "UIPortfolio/PortfolioReplace.h"

#include <folvane/dd.h>

#include <QDir>
#include <QFileInfo>

#include <memory>

// Writes members to disk: one selected member goes to a file the user names, anything else into a
// chosen folder, with subfolders followed recursively. SaveSelectedItems runs it all inside one
// engine frame and passes one replace state through all the calls, so that an answer for all, or a
// cancel, reaches the items that follow. saveProgress_ lets the member method report its steps to
// a dialog that lives on the caller's stack. This path is remembered between calls and may name a
// file or a folder.
QString gPortfolioChildSavePath;

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// Where the dialogs start: the first place chosen in this run, else the
// portfolio's own file.
QString startingPath(const YSDoc* portfolio)
{
  if (!gPortfolioChildSavePath.isEmpty())
    return gPortfolioChildSavePath;
  return portfolio ? portfolio->filePath() : QString();
}

QString folderOf(const QString& path)
{
  // Takes either kind of path: "/a/b.pdf" gives "/a", while an existing folder gives itself.
  const QFileInfo info(path);
  return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

// Another place for one member, chosen by the user; empty when cancelled.
QString askOtherPlace(const QString& proposed)
{
  DUPathName chosen = nullptr;
  if (!YuSaveFileDialog(QString(), QString(), proposed, &chosen, 1) || !chosen)
    return {};
  DUOwnedPath owned(chosen);
  return NSStringFromASPath(nullptr, chosen);
}

// Counts files only: a folder with two members and an empty subfolder gives 2. The sum sets the
// length of the progress.
int32_t membersBelow(const PackageNode& node)
{
  if (node.GetAttach())
    return 1;
  int32_t count = 0;
  for (const PackageNode::Ptr& child : node.GetChildren())
    count += membersBelow(*child);
  return count;
}

} // namespace

void YSDocPortfolioViewController::SaveSelectedItems()
{
  if (!mDoc_ || !mData_)
    return;
  const DDDoc doc = mDoc_->pdDoc();
  CallInEngineFrame([&] {
    // Without authorization the frame ends before any dialog opens.
    if (!DDDocFilterAuthorize(doc))
      return;
    std::vector<PackageNode::Ptr> selected;
    mData_->GetSelectedNodes(selected);
    const QString start = startingPath(mDoc_);
    if (selected.size() == 1 && selected.front()->GetAttach()) {
      const CAttachItem* item = selected.front()->GetAttach();
      // The name comes from inside the portfolio, so it is sanitised before it is joined to a
      // folder on this machine.
      const QString name = YuSanitisedFileName(QString::fromStdString(item->GetFilename()));
      const QString proposed = QDir(folderOf(start)).filePath(name);
      // Compared in lower case, so "A.PDF" gets the PDF filter too.
      const bool pdf = QFileInfo(name).suffix().toLower() == QLatin1String("pdf");
      const QString filter = pdf ? text("file_filter_pdf") + QStringLiteral("|pdf") : QString();
      DUPathName chosen = nullptr;
      if (!YuSaveFileDialog(filter, text("ids_save_as"), proposed, &chosen, 1) || !chosen)
        return;
      DUOwnedPath owned(chosen);
      const QString path = NSStringFromASPath(nullptr, chosen);
      if (gPortfolioChildSavePath.isEmpty())
        gPortfolioChildSavePath = path;
      PortfolioWriteMember(item->GetFilespecCosObject(), path);
      return;
    }

    _t_DVOpenSaveDialogParams params{};
    params.size = sizeof(params);
    // The params hold plain pointers, so the owners of title and path must live until the dialog
    // has returned.
    DUOwnedText title(ASTextFromString(text("title_destination_folder")));
    params.windowTitle = title.get();
    DUOwnedPath initial(ASPathNameFromString(folderOf(start)));
    params.initialPath = initial.get();
    DUPathName chosen = nullptr;
    if (DVAppChooseFolderDialog(&params, nullptr, &chosen) != 1 || !chosen)
      return;
    DUOwnedPath owned(chosen);
    const QString folder = NSStringFromASPath(nullptr, chosen);
    if (gPortfolioChildSavePath.isEmpty())
      gPortfolioChildSavePath = folder;
    // A root such as "/" already ends in a slash and must not get a second one.
    const QString dest = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    int32_t count = 0;
    for (const PackageNode::Ptr& node : selected)
      count += membersBelow(*node);
    PortfolioProgress progress(count);
    saveProgress_ = &progress;
    // Starts by asking; AskReplaceExisting receives its address and can change it for the rest of
    // the run.
    int32_t state = kReplaceAskForAll;
    for (const PackageNode::Ptr& node : selected) {
      if (state == kReplaceCancelled)
        break;
      if (node->GetAttach())
        SaveAttachmentToFileSys(node, dest, &state);
      else
        SaveFolderToFileSys(node, dest, &state);
    }
    // The progress object dies at the end of the lambda, so the pointer is cleared while it still
    // exists.
    saveProgress_ = nullptr;
  });
  // Cleared once more, because a frame that ends early may not have reached the line above.
  saveProgress_ = nullptr;
}

bool YSDocPortfolioViewController::SaveAttachmentToFileSys(const PackageNode::Ptr& node,
                                                           const QString& dest, int32_t* state)
{
  const CAttachItem* item = node ? node->GetAttach() : nullptr;
  if (!item || !state)
    return false;
  const QString name = QString::fromStdString(item->GetFilename());
  const QString target = PortfolioTargetIn(dest, name);
  // An empty target means no usable path could be made from the name, and the member is left out.
  if (target.isEmpty())
    return false;
  // Counted before any question or write, so a member the user declines still moves the progress
  // on.
  if (saveProgress_)
    saveProgress_->step(QFileInfo(target).fileName());
  QString path = target;
  switch (PortfolioDiskEntryAt(target)) {
  case PortfolioDiskEntry::kNone:
    break;
  case PortfolioDiskEntry::kFile:
  case PortfolioDiskEntry::kLink:
    // The existing file (or link) is replaced by the rename, never deleted
    // first and never followed.
    if (!AskReplaceExisting(
            state, YSLocalizedFormat("confirm_overwrite_file", {QFileInfo(target).fileName()})))
      return false;
    break;
  default:
    // A folder (or anything else) in the way is kept whole.
    path = askOtherPlace(target);
    // Cancelling here gives up this member only; the state is untouched and the others go on.
    if (path.isEmpty())
      return false;
    break;
  }
  const DabObj spec = item->GetFilespecCosObject();
  if (PortfolioWriteMember(spec, path))
    return true;
  // After a failed write the user may choose one other place; a second failure is final for this
  // member.
  path = askOtherPlace(target);
  return !path.isEmpty() && PortfolioWriteMember(spec, path);
}

bool YSDocPortfolioViewController::SaveFolderToFileSys(const PackageNode::Ptr& node,
                                                       const QString& dest, int32_t* state)
{
  const CFolderItem* folder = node ? node->GetFolder() : nullptr;
  if (!folder || !state)
    return false;
  const QString path = PortfolioTargetIn(dest, QString::fromStdString(folder->GetName()));
  if (path.isEmpty())
    return false;
  // A folder that already exists is used as it is, and its other contents stay. Only a free name
  // leads to mkdir.
  const PortfolioDiskEntry there = PortfolioDiskEntryAt(path);
  // A link is not written through, so nothing lands outside the chosen
  // folder.
  if (there != PortfolioDiskEntry::kFolder &&
      (there != PortfolioDiskEntry::kNone || !QDir().mkdir(path))) {
    DVAlertNote(
        YSLocalizedFormat("IDS_PORTFOLIO_CREATE_FOLDER_ERROR", {path}).toUtf8().constData());
    return false;
  }
  const QString inside = path + QLatin1Char('/');
  for (int i = 0; i < node->GetNumChildren(); ++i) {
    // Tested before each child, since saving the one before may have ended in a cancel.
    if (*state == kReplaceCancelled)
      return false;
    const PackageNode::Ptr child = node->GetChild(i);
    // A member that could not be saved does not stop its siblings, but a failed subfolder ends
    // this folder and those above it. SaveSelectedItems ignores the result and goes on with the
    // next selected node unless the state is cancelled.
    if (child->GetAttach())
      SaveAttachmentToFileSys(child, inside, state);
    else if (!SaveFolderToFileSys(child, inside, state))
      return false;
  }
  return *state != kReplaceCancelled;
}
