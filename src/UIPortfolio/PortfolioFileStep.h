// Stepping from member to member of the current folder, folders skipped,
// and when a details-style file bar shows. Shared by both browsers.
#pragma once

#include "Package/PackageNode.h"

#include <cstdint>

class PackageData;
class PortfolioCmdDelegate;

// The open node's index among folder's children; -1 when none is open or
// it lies elsewhere.
int OpenNodeIndexIn(const PackageData* data, const PackageNode* folder);
// The member before or after the open one; after nothing open comes the
// folder's first member.
PackageNode::Ptr PrevFileIn(const PackageData* data, const PackageNode* folder);
PackageNode::Ptr NextFileIn(const PackageData* data, const PackageNode* folder);
bool CanOpenPrevIn(const PackageData* data, const PackageNode* folder);
bool CanOpenNextIn(const PackageData* data, const PackageNode* folder);
// Selects that member alone and opens it; null when there is none.
PackageNode::Ptr OpenPrevIn(PackageData* data, const PackageNode* folder,
                            PortfolioCmdDelegate* delegate);
PackageNode::Ptr OpenNextIn(PackageData* data, const PackageNode* folder,
                            PortfolioCmdDelegate* delegate);

// The details view's file bar shows an open member in these layouts.
bool DetailsFileBarShown(int32_t layoutType);
