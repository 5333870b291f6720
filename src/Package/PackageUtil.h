// Operations on a portfolio's name tree, folder tree and collection items.
#pragma once

#include "Package/CAttachItem.h"
#include "Package/CFolderItem.h"

#include <folvane/types.h>

#include <string>
#include <vector>

class PackageNode;
struct SCollectionField;
struct SPackageInfo;

// The embedded-files name tree; invalid on an engine error.
DDNameTree GetEFNameTreeFromDoc(DDDoc doc, bool create);
// The root folder, completed when create is set; null object when absent.
DabObj GetFolderObjFromDoc(DDDoc doc, bool create);
// The key bytes of a member named name in folder folderID, counted up
// ("name_001", ...) while the key is taken in tree.
std::string MakeMemberKey(DDNameTree tree, int32_t folderID, const std::string& name);

// A new first child of parent (the root when null); null when no ID is
// left. Runs in the caller's engine frame.
CFolderItem* CreateNewFolder(DDDoc doc, const CFolderItem* parent, const char* name,
                             const SPackageInfo& info);
// A child of parent named name, ignoring the case of A to Z.
bool ExistTheFolder(DDDoc doc, const CFolderItem* parent, const char* name);
// Unlinks folder from the chain that starts at candidate under holder.
bool DeleteFolderFromObjLink(DabObj holder, DabObj candidate, DabObj folder);
bool MoveFolder(DDDoc doc, PackageNode* folder, PackageNode* parent, PackageNode* newParent);
bool DeleteSubFolder(DDDoc doc, PackageNode* parent, PackageNode* folder,
                     std::vector<CAttachItem*>* attachList, std::vector<CFolderItem*>* folderList);
void DeleteSubFile(DDDoc doc, PackageNode* node, std::vector<CAttachItem*>* attachList);
void DeleteAttachment(DDDoc doc, const CAttachItem* item, std::vector<CAttachItem*>* attachList);

bool SetSchemaItemString(DabObj obj, const SCollectionField& field, const char* text, DabDoc doc);
void SetDefaultValueOfXY(DDDoc doc, DabObj obj, const SPackageInfo& info);
bool IsPDFFileName(const char* name);
// The member file's name (/UF, else /F); empty on an engine error.
std::string Wrapper_GetFileNameFromFSObj(DabObj fileSpec);
// The file specification stored under the key bytes; the null object when
// absent.
DabObj Wrapper_GetFSObjFromPDDoc(DDDoc doc, const char* key, int32_t length);
