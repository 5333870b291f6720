/*
 * Finds the file before or after the open one in a folder, and opens it on request. The can-open
 * queries and the open functions use the same search, so they agree on whether there is a file to
 * step to.
 */
#include "UIPortfolio/PortfolioFileStep.h"

#include "Package/PackageData.h"
#include "Package/PortfolioCmdDelegate.h"

int OpenNodeIndexIn(const PackageData* data, const PackageNode* folder)
{
  if (!data || !folder)
    return -1;
  const PackageNode::Ptr open = data->GetCurrentOpenedNode();
  // The folder's searches receive this -1 as it stands, so they have to accept it as a starting
  // place.
  return open ? folder->IndexOfChild(open.get()) : -1;
}

PackageNode::Ptr PrevFileIn(const PackageData* data, const PackageNode* folder)
{
  return folder ? folder->GetPrevFileOf(OpenNodeIndexIn(data, folder)) : nullptr;
}

PackageNode::Ptr NextFileIn(const PackageData* data, const PackageNode* folder)
{
  return folder ? folder->GetNextFileOf(OpenNodeIndexIn(data, folder)) : nullptr;
}

bool CanOpenPrevIn(const PackageData* data, const PackageNode* folder)
{
  return PrevFileIn(data, folder) != nullptr;
}

bool CanOpenNextIn(const PackageData* data, const PackageNode* folder)
{
  return NextFileIn(data, folder) != nullptr;
}

namespace {

PackageNode::Ptr openAlone(PackageData* data, PackageNode::Ptr node, PortfolioCmdDelegate* delegate)
{
  if (!node || !data)
    return nullptr;
  // The selection changes before the file is opened. Without a delegate nothing is opened, but the
  // node is still selected and returned.
  data->SetSelectedNodes({node});
  if (delegate)
    delegate->OpenAttachFile(node, true, false);
  return node;
}

} // namespace

PackageNode::Ptr OpenPrevIn(PackageData* data, const PackageNode* folder,
                            PortfolioCmdDelegate* delegate)
{
  return openAlone(data, PrevFileIn(data, folder), delegate);
}

PackageNode::Ptr OpenNextIn(PackageData* data, const PackageNode* folder,
                            PortfolioCmdDelegate* delegate)
{
  return openAlone(data, NextFileIn(data, folder), delegate);
}

bool DetailsFileBarShown(int32_t layoutType)
{
  return layoutType == 1 || layoutType == 4 || layoutType == 5 || layoutType == 6;
}
