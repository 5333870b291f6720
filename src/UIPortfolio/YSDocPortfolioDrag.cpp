// Moving members and folders between folders by dragging them inside the
// navigator. The drag names the nodes by their index in the current
// folder, one per line.
#include "UIPortfolio/YSDocPortfolioViewController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAlert.h"
#include "Package/PackageData.h"
#include "Package/PackageUtil.h"
#include "UIPortfolio/PortfolioDragSource.h"
#include "UIPortfolio/PortfolioViews.h"

#include <folvane/dd.h>

#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>

#include <algorithm>

// Checks and carries out drops of navigator items onto a folder. DropDragedItems is the way in: it
// accepts only drags from this navigator, then ValidateDraging tests the target and DoDragingDrop
// moves the nodes through CanSetParent and SetParents. Both steps parse the text again with
// ParseDragingItems, so the indexes hold only while the current folder and its order stay the
// same.
void YSDocPortfolioViewController::ParseDragingItems(const QString& text, std::vector<NodePtr>& out)
{
  out.clear();
  const PackageNode::Ptr folder = mData_ ? mData_->GetCurrentFolder() : nullptr;
  if (!folder)
    return;
  static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]"));
  // A "\r\n" pair splits into an empty part, which is skipped. The text "0\r\n2\r\nx" therefore
  // gives children 0 and 2, and "x" is passed over because it is no number.
  for (const QString& part : text.split(lineBreaks, Qt::SkipEmptyParts)) {
    bool number = false;
    const int index = part.trimmed().toInt(&number, 10);
    if (!number)
      continue;
    if (PackageNode::Ptr child = folder->GetChild(index))
      out.push_back(std::move(child));
  }
}

bool YSDocPortfolioViewController::ValidateDraging(const NodePtr& target, const QMimeData* drag)
{
  if (!target || !target->IsFolder() || !drag || !drag->hasText())
    return false;
  std::vector<PackageNode::Ptr> dragged;
  ParseDragingItems(drag->text(), dragged);
  // A node cannot be dropped onto itself or onto the folder it is already in.
  return std::none_of(dragged.begin(), dragged.end(), [&](const PackageNode::Ptr& node) {
    return node == target || node->GetParent() == target;
  });
}

bool YSDocPortfolioViewController::DoDragingDrop(const NodePtr& target, const QMimeData* drag)
{
  if (!target || !drag || !drag->hasText() || !mData_)
    return false;
  std::vector<PackageNode::Ptr> dragged;
  ParseDragingItems(drag->text(), dragged);
  // Names are checked for the whole list before the first move, so one clash leaves all nodes
  // where they were.
  for (const PackageNode::Ptr& node : dragged)
    if (!CanSetParent(node, target))
      return false;
  SetParents(dragged, target);

  const PackageNode::Ptr folder = mData_->GetCurrentFolder();
  std::vector<PackageNode::Ptr> selected;
  mData_->GetSelectedNodes(selected);
  const auto before = selected.size();
  // Takes out of the selection the dragged nodes that have left the current folder. A node whose
  // move did not happen is still a child there and stays selected.
  std::erase_if(selected, [&](const PackageNode::Ptr& node) {
    return std::find(dragged.begin(), dragged.end(), node) != dragged.end() &&
           !(folder && folder->HasChild(node.get()));
  });
  if (selected.size() != before)
    mData_->SetSelectedNodes(selected);
  return true;
}

bool YSDocPortfolioViewController::DropDragedItems(const NodePtr& target, const QDropEvent* event)
{
  if (!event || !PortfolioDragFromNavigator(event, nav_ ? nav_->view() : nullptr))
    return false;
  return ValidateDraging(target, event->mimeData()) && DoDragingDrop(target, event->mimeData());
}

// Asking has a visible effect: a name clash shows an alert before false is returned.
bool YSDocPortfolioViewController::CanSetParent(const NodePtr& node, const NodePtr& target)
{
  if (!node || !target)
    return false;
  const QString name = node->GetName();
  if (target->FindChildByName(name, false)) {
    const QString message =
        LocalizedString::Lookup(QStringLiteral("IDS_PORTFOLIO_FOLDER_EXIST_ALERT"))
            .replace(QStringLiteral("%@"), name);
    DVAlertNote(message.toUtf8().constData());
    return false;
  }
  return true;
}

int YSDocPortfolioViewController::SetParents(const std::vector<NodePtr>& nodes,
                                             const NodePtr& target)
{
  if (!mDoc_ || !mData_ || !target)
    return 0;
  const DDDoc doc = mDoc_->getPDDoc();
  int moved = 0;
  for (const PackageNode::Ptr& node : nodes) {
    const PackageNode::Ptr parent = node->GetParent();
    // A member moves by getting a key made for the target's folder ID, while a folder goes through
    // MoveFolder.
    const bool done = node->GetAttach() ? node->UpdateKey(DDDocGetDabDoc(doc), node->GetAttach(),
                                                          target->GetFolderID(), nullptr)
                                        : MoveFolder(doc, node.get(), parent.get(), target.get());
    // Stops at the first failure; nodes moved before it stay moved and are counted in the result.
    if (!done)
      break;
    if (parent)
      parent->RemoveChild(node.get());
    target->AddChild(node);
    ++moved;
  }
  // Sorting and notifying wait until the whole batch is done, and are left out when nothing moved.
  if (moved > 0) {
    mData_->SortData();
    mData_->NotifyFolderItemsChanged(mData_->GetCurrentFolder().get());
  }
  return moved;
}
