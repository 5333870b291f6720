// Walks over a portfolio's members and folders, one new handle per callback;
// the callback owns each handle it receives.
#pragma once

#include "Package/CAttachItem.h"
#include "Package/CFolderItem.h"

#include <cstdint>

using EnumAttachProc = uint16_t (*)(CAttachItem* item, void* clientData);
using EnumFolderProc = uint16_t (*)(CFolderItem* item, int32_t parentID, void* clientData);

// Every name-tree member; a callback answering 0 ends the walk.
void EnumAllFileAttach(DDDoc doc, EnumAttachProc proc, void* clientData);
// Every folder below the root: a folder, then its later siblings (each with
// its subtree), then its own children. A folder met again or nested deeper
// than the limit ends that branch.
void EnumAllFolder(DDDoc doc, EnumFolderProc proc, void* clientData);
