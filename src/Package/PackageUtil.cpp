/*
 * Edits a portfolio inside its PDF: the name tree of embedded files, the folder dictionaries and
 * the schema values of an entry. Folders form linked lists, where a parent's kChild leads to its
 * first subfolder and a folder's kNext to the following one, so creating, moving and deleting are
 * relinking, with DeleteFolderFromObjLink as the shared unlink step. GetEFNameTreeFromDoc and
 * GetFolderObjFromDoc are the ways into the document; their create flag decides whether missing
 * structures are added or an invalid or null result comes back. Deletions hand the removed items
 * to the caller's lists.
 */
#include "Package/PackageUtil.h"

#include "Common/EngineFrame.h"
#include "Common/TString.h"
#include "DVAPI/DVDocOpen.h"
#include "Package/PackageInfo.h"
#include "Package/PackageKeys.h"
#include "Package/PackageNode.h"
#include "Package/PackageObj.h"
#include "Package/PackageTime.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QString>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using package::Lookup;

namespace {

DUAtom atom(const char* key)
{
  return DUAtomFromString(key);
}

DabDoc dabOf(DDDoc doc)
{
  return DDDocGetDabDoc(doc);
}

// Completes a missing entry of a new or found dictionary.
template <class Make> void putMissing(DabObj dict, const char* key, Make&& make)
{
  // make runs only for an absent key, so an existing value is kept and no unused object is
  // created.
  if (!DabDictKnown(dict, atom(key)))
    DabDictPut(dict, atom(key), make());
}

// The dictionary a node's folder is, or the root for none or the root.
DabObj folderOfNode(DDDoc doc, const PackageNode* node)
{
  if (!node || node->IsRoot() || !node->GetFolder())
    return GetFolderObjFromDoc(doc, false);
  return node->GetFolder()->GetFolderObj();
}

bool sameFolder(DabObj a, DabObj b)
{
  return DabObjEqual(a, b);
}

} // namespace

// Gives the document's tree of embedded files. Failure is told by a tree built on the null object,
// so callers test DDNameTreeIsValid before use. Without create the document is not changed; with
// it, a missing names dictionary and a missing tree are added.
DDNameTree GetEFNameTreeFromDoc(DDDoc doc, bool create)
{
  DDNameTree tree = DDNameTreeFromDabObj(DabNewNull());
  const bool ok = CallInEngineFrame([&] {
    const DabDoc dabDoc = dabOf(doc);
    const DabObj catalog = DabDocGetRoot(dabDoc);
    DabObj names = Lookup(catalog, {package::kNames});
    if (!package::IsDict(names)) {
      if (!create)
        return;
      names = DabNewDict(dabDoc, false, 1);
      DabDictPut(catalog, atom(package::kNames), names);
    }
    const DabObj files = Lookup(names, {package::kEmbeddedFiles});
    if (DabObjGetType(files) == DAB_T_NULL && create) {
      tree = DDNameTreeNew(dabDoc);
      DabDictPut(names, atom(package::kEmbeddedFiles), DDNameTreeGetDabObj(tree));
      return;
    }
    tree = DDNameTreeFromDabObj(files);
  });
  // A frame that failed may have set tree already, so the invalid tree is returned instead.
  return ok ? tree : DDNameTreeFromDabObj(DabNewNull());
}

// Gives the root folder's dictionary, or the null object when there is none or the engine raises.
// With create, the collection and the root are added as needed, and a root that was found gets the
// entries it lacks.
DabObj GetFolderObjFromDoc(DDDoc doc, bool create)
{
  DabObj folders = DabNewNull();
  const bool ok = CallInEngineFrame([&] {
    const DabDoc dabDoc = dabOf(doc);
    const DabObj catalog = DabDocGetRoot(dabDoc);
    DabObj collection = Lookup(catalog, {package::kCollection});
    if (!package::IsDict(collection)) {
      if (!create)
        return;
      collection = DabNewDict(dabDoc, false, 1);
      DabDictPut(catalog, atom(package::kCollection), collection);
    }
    DabObj root = Lookup(collection, {package::kFolders});
    if (!package::IsDict(root)) {
      if (!create)
        return;
      root = DabNewDict(dabDoc, false, 5);
      DabDictPut(collection, atom(package::kFolders), root);
    }
    if (create) {
      putMissing(root, package::kType,
                 [&] { return DabNewName(dabDoc, false, atom(package::kFolder)); });
      putMissing(root, package::kID, [&] { return DabNewInteger(dabDoc, false, 0); });
      putMissing(root, package::kName, [&] { return CosStringFromTString(dabDoc, ""); });
      putMissing(root, package::kModDate, [&] { return GetCurrentTimeObj(dabDoc); });
      // The pair holds the next folder ID to give out and the last one allowed; CreateNewFolder
      // advances the first number.
      putMissing(root, package::kFree, [&] {
        const DabObj free = DabNewArray(dabDoc, true, 2);
        DabArrayPut(free, 0, DabNewInteger(dabDoc, false, package::kFirstFolderID));
        DabArrayPut(free, 1, DabNewInteger(dabDoc, false, package::kLastFolderID));
        return free;
      });
    }
    folders = root;
  });
  return ok ? folders : DabNewNull();
}

// Tries the plain key first and then counters from 1 upwards until the tree has no entry for it.
// If the plain key and counter 1 are taken, the key with counter 2 is returned. An invalid tree
// holds no entries, so the plain key is returned at once.
std::string MakeMemberKey(DDNameTree tree, int32_t folderID, const std::string& name)
{
  std::string key = PackageNode::MakeAttachKey(folderID, name);
  auto taken = [&](const std::string& candidate) {
    bool found = false;
    CallInEngineFrame([&] {
      found = DDNameTreeIsValid(tree) &&
              DabObjGetType(DDNameTreeGet(tree, candidate.data(), int32_t(candidate.size()))) !=
                  DAB_T_NULL;
    });
    return found;
  };
  for (int counter = 1; taken(key); ++counter)
    key = PackageNode::MakeAttachKey(folderID, name, counter);
  return key;
}

// Adds a folder as the first child of parent, or of the root when parent is null. The returned
// item is allocated here and belongs to the caller; null means that no root, or no usable ID, was
// found.
CFolderItem* CreateNewFolder(DDDoc doc, const CFolderItem* parent, const char* name,
                             const SPackageInfo& info)
{
  // Called for its effect only: the tree of embedded files exists from here on.
  GetEFNameTreeFromDoc(doc, true);
  const DabObj root = GetFolderObjFromDoc(doc, true);
  if (!package::IsDict(root))
    return nullptr;
  const DabDoc dabDoc = dabOf(doc);
  const DabObj parentObj = parent ? parent->GetFolderObj() : root;
  const DabObj free = Lookup(root, {package::kFree});
  if (DabObjGetType(free) != DAB_T_ARRAY || DabArrayLength(free) < 1 ||
      DabObjGetType(DabArrayGet(free, 0)) != DAB_T_INTEGER)
    return nullptr;
  const int32_t id = DabIntegerValue(DabArrayGet(free, 0));
  // The next ID would not fit: no folder rather than a wrapped ID.
  if (id < 0 || id == package::kLastFolderID)
    return nullptr;
  // The counter moves on before the folder is built, so an ID is not given out twice. With 5 in
  // the first place, this folder gets 5 and the array then holds 6.
  DabArrayPut(free, 0, DabNewInteger(dabDoc, false, id + 1));

  const DabObj folder = DabNewDict(dabDoc, true, 8);
  DabDictPut(folder, atom(package::kType), DabNewName(dabDoc, false, atom(package::kFolder)));
  DabDictPut(folder, atom(package::kID), DabNewInteger(dabDoc, false, id));
  DabDictPut(folder, atom(package::kName), CosStringFromTString(dabDoc, name));
  DabDictPut(folder, atom(package::kCreationDate), GetCurrentTimeObj(dabDoc));
  DabDictPut(folder, atom(package::kModDate), GetCurrentTimeObj(dabDoc));
  const DabObj ci = Lookup(parentObj, {package::kCI});
  if (DabObjGetType(ci) != DAB_T_NULL)
    DabDictPut(folder, atom(package::kCI), ci);
  // The old first child has to be read before kChild is replaced, or the rest of the list would be
  // lost. Parent, A, B becomes parent, new folder, A, B.
  const DabObj firstChild = Lookup(parentObj, {package::kChild});
  if (package::IsDict(firstChild))
    DabDictPut(folder, atom(package::kNext), firstChild);
  DabDictPut(parentObj, atom(package::kChild), folder);
  SetDefaultValueOfXY(doc, folder, info);
  const DabObj parentCopy = DabObjCopy(parentObj, dabDoc, false);
  DabDictPut(folder, atom(package::kParent), parentCopy);
  return new CFolderItem(folder, id, parentCopy);
}

// Looks only at the direct subfolders of parent, or of the root when parent is null. "Reports" and
// "REPORTS" count as the same name. The visited set ends the walk if the kNext links form a loop.
bool ExistTheFolder(DDDoc doc, const CFolderItem* parent, const char* name)
{
  const DabObj parentObj = parent ? parent->GetFolderObj() : GetFolderObjFromDoc(doc, false);
  if (!package::IsDict(parentObj) || !name)
    return false;
  const QByteArray wanted = QByteArray(name).toLower();
  bool found = false;
  CallInEngineFrame([&] {
    package::VisitedFolders visited;
    for (DabObj folder = Lookup(parentObj, {package::kChild});
         package::IsDict(folder) && visited.insert(folder);
         folder = Lookup(folder, {package::kNext})) {
      // QByteArray folds only A to Z.
      if (QByteArray::fromStdString(package::TextOf(Lookup(folder, {package::kName}))).toLower() ==
          wanted) {
        found = true;
        return;
      }
    }
  });
  return found;
}

// Takes folder out of a sibling list. The caller passes the parent as holder and its first child
// as candidate; from then on holder stays one step behind, so it is the dictionary whose link must
// change. To remove B from parent, A, B, C, the walk stops with A as holder and points A's kNext
// at C. False means that folder was not in the list, and nothing was written.
bool DeleteFolderFromObjLink(DabObj holder, DabObj candidate, DabObj folder)
{
  bool unlinked = false;
  CallInEngineFrame([&] {
    package::VisitedFolders visited;
    while (package::IsDict(candidate) && visited.insert(candidate)) {
      if (sameFolder(candidate, folder)) {
        // Read before the entry is removed, since it is the only way to the rest of the list.
        const DabObj next = Lookup(folder, {package::kNext});
        DabDictRemove(folder, atom(package::kNext));
        const bool hasNext = package::IsDict(next);
        // The link is in kChild when folder was the first in the list, otherwise in the previous
        // sibling's kNext.
        if (sameFolder(Lookup(holder, {package::kChild}), folder)) {
          DabDictRemove(holder, atom(package::kChild));
          if (hasNext)
            DabDictPut(holder, atom(package::kChild), next);
        } else if (sameFolder(Lookup(holder, {package::kNext}), folder)) {
          DabDictRemove(holder, atom(package::kNext));
          if (hasNext)
            DabDictPut(holder, atom(package::kNext), next);
        }
        unlinked = true;
        return;
      }
      holder = candidate;
      candidate = Lookup(candidate, {package::kNext});
    }
  });
  return unlinked;
}

// Moves a folder to the front of newParent's list; a null parent on either side means the root. If
// the folder is not found under its old parent, the document is left as it was.
bool MoveFolder(DDDoc doc, PackageNode* folder, PackageNode* parent, PackageNode* newParent)
{
  if (!folder || !folder->GetFolder())
    return false;
  bool moved = false;
  CallInEngineFrame([&] {
    const DabObj source = folderOfNode(doc, parent);
    const DabObj target = folderOfNode(doc, newParent);
    if (!package::IsDict(source) || !package::IsDict(target))
      return;
    const DabObj obj = folder->GetFolder()->GetFolderObj();
    if (!DeleteFolderFromObjLink(source, Lookup(source, {package::kChild}), obj))
      return;
    // Read only after the unlinking. Moving A within its own parent, where the list is A, B, finds
    // B here; read earlier it would find A, whose kNext would then lead to itself.
    const DabObj first = Lookup(target, {package::kChild});
    DabDictRemove(target, atom(package::kChild));
    DabDictPut(target, atom(package::kChild), obj);
    if (package::IsDict(first))
      DabDictPut(obj, atom(package::kNext), first);
    else
      DabDictRemove(obj, atom(package::kNext));
    // The parent entry has to follow the move, since it still describes the old place.
    DabDictPut(obj, atom(package::kParent), DabObjCopy(target, dabOf(doc), false));
    moved = true;
  });
  return moved;
}

// Unlinks the folder from its parent's list and deletes the attachments below it. The nodes
// themselves are not changed here. Either list may be null; what is added to one is newly
// allocated and is left to the list's holder.
bool DeleteSubFolder(DDDoc doc, PackageNode* parent, PackageNode* folder,
                     std::vector<CAttachItem*>* attachList, std::vector<CFolderItem*>* folderList)
{
  if (!folder || !folder->GetFolder())
    return false;
  bool deleted = false;
  CallInEngineFrame([&] {
    const DabObj parentObj = folderOfNode(doc, parent);
    if (!package::IsDict(parentObj))
      return;
    if (!DeleteFolderFromObjLink(parentObj, Lookup(parentObj, {package::kChild}),
                                 folder->GetFolder()->GetFolderObj()))
      return;
    // Comes after the unlinking, so a folder not found under parent loses none of its files.
    DeleteSubFile(doc, folder, attachList);
    if (folderList)
      folderList->push_back(new CFolderItem(*folder->GetFolder()));
    deleted = true;
  });
  return deleted;
}

// Deletes the attachments of node and of the folders below it, without touching the folder
// dictionaries.
void DeleteSubFile(DDDoc doc, PackageNode* node, std::vector<CAttachItem*>* attachList)
{
  if (!node)
    return;
  // Our own tree, built from bounded walks; a stack keeps deep trees safe.
  std::vector<PackageNode*> pending{node};
  while (!pending.empty()) {
    PackageNode* current = pending.back();
    pending.pop_back();
    const auto& children = current->GetChildren();
    // Pushed in reverse so that the first subfolder is popped first. For children F1, a, F2 the
    // order is a, then the files in F1, then those in F2.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if ((*it)->GetAttach())
        continue;
      pending.push_back(it->get());
    }
    for (const auto& child : children)
      if (child->GetAttach())
        DeleteAttachment(doc, child->GetAttach(), attachList);
  }
}

// Removes one attachment in one of three ways: by key from the name tree, through the annotation
// function table when there is one, or straight from the page. attachList may be null; otherwise
// it gets a new item describing what was removed.
void DeleteAttachment(DDDoc doc, const CAttachItem* item, std::vector<CAttachItem*>* attachList)
{
  if (!item)
    return;
  CallInEngineFrame([&] {
    if (!item->IsAnnot()) {
      const std::string& key = item->GetKey();
      const DDNameTree tree = GetEFNameTreeFromDoc(doc, false);
      if (!DDNameTreeIsValid(tree))
        return;
      DDNameTreeRemove(tree, key.data(), int32_t(key.size()));
      if (attachList)
        attachList->push_back(
            new CAttachItem(item->GetFilespecCosObject(), key.data(), int32_t(key.size())));
      return;
    }
    // Slot 2 is used only if both the table and the entry exist; otherwise the page is edited
    // directly below.
    const HFT table = DUGetHFTByNameAndVersion(atom("RARA:Annot"), 1);
    if (table && table[2]) {
      using RemoveProc = void* (*)(DVDoc, int32_t, DabObj);
      void* data = reinterpret_cast<RemoveProc>(table[2])(DVDocFromDDDoc(doc), item->GetPageNum(),
                                                          item->GetAnnotObject());
      if (attachList)
        attachList->push_back(new CAttachItem(data));
      return;
    }
    const DDPage page = DDDocAcquirePage(doc, item->GetPageNum());
    // The position must be taken before the removal, as it is part of the undo record. A negative
    // index means that the annotation is not on this page, and then nothing is removed or
    // recorded.
    const int32_t index = DDPageGetAnnotIndex(page, DDAnnotFromDabObj(item->GetAnnotObject()));
    if (index >= 0) {
      DDPageRemoveAnnot(page, index);
      // Kept so that undo can put the annotation back where it was.
      if (attachList)
        attachList->push_back(new CAttachItem(item->GetAnnotObject(), item->GetPageNum(), index));
    }
    DDPageRelease(page);
  });
}

// Stores text under the field's key in the kCI dictionary, converted by subtype: "D" as a date,
// "N" as a number, anything else as a string. A null text counts as empty, which fails for a date
// and gives 0 for a number.
bool SetSchemaItemString(DabObj obj, const SCollectionField& field, const char* text, DabDoc doc)
{
  const DUAtom subtype = field.asSubtype;
  std::string date;
  // Converted before anything is written, so a date that fails leaves obj unchanged.
  if (subtype == atom("D") && !FlashTimeToPDFTime(text ? text : "", date))
    return false;
  return CallInEngineFrame([&] {
    DabObj ci = Lookup(obj, {package::kCI});
    if (!package::IsDict(ci)) {
      ci = DabNewDict(doc, false, 1);
      DabDictPut(obj, atom(package::kCI), ci);
    }
    DabObj value;
    if (subtype == atom("D"))
      value = CosStringFromTString(doc, date.c_str());
    else if (subtype == atom("N"))
      value = DabNewFloat(doc, false, float(std::atof(text ? text : "")));
    else
      value = CosStringFromTString(doc, text ? text : "");
    DabDictPut(ci, field.asKey, value);
  });
}

// Gives obj a random starting position, but only for those of the two fields that the schema has.
void SetDefaultValueOfXY(DDDoc doc, DabObj obj, const SPackageInfo& info)
{
  struct Row {
    const char* key;
    float lower;
    float upper;
  };
  static constexpr std::array<Row, 2> defaultSchemaFieldValue = {
      Row{"adobe:FreeForm:x", 320, 1600}, Row{"adobe:FreeForm:y", 320, 1800}};
  for (const Row& row : defaultSchemaFieldValue) {
    // The factor of 2 to the power -31 brings the random number into the range 0 to 1, provided
    // rand stays below 2 to the power 31. A draw of 1073741824 gives 0.5, so x is 320 + 1280 * 0.5
    // = 960 and y is 320 + 1480 * 0.5 = 1060.
    const float value =
        row.lower + (row.upper - row.lower) * (float(std::rand()) * std::ldexp(1.0f, -31));
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%f", double(value));
    if (const SCollectionField* field = YuPackageFindSchemaField(info, atom(row.key)))
      SetSchemaItemString(obj, *field, buffer.data(), dabOf(doc));
  }
}

// Judges by the name alone and never reads the content. "Report.PDF" passes, a null name does not.
bool IsPDFFileName(const char* name)
{
  return name && QString::fromUtf8(name).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// Runs the lookup in an engine frame; the name stays empty if the engine raises.
std::string Wrapper_GetFileNameFromFSObj(DabObj fileSpec)
{
  std::string name;
  CallInEngineFrame([&] { name = package::FileNameOf(fileSpec); });
  return name;
}

// Finds a member's file specification by its key of length bytes. A null key, a length below 1, a
// missing tree or a raising engine gives the null object, and the lookup adds nothing to the
// document.
DabObj Wrapper_GetFSObjFromPDDoc(DDDoc doc, const char* key, int32_t length)
{
  DabObj spec = DabNewNull();
  CallInEngineFrame([&] {
    const DDNameTree tree = GetEFNameTreeFromDoc(doc, false);
    if (key && length > 0 && DDNameTreeIsValid(tree))
      spec = DDNameTreeGet(tree, key, length);
  });
  return spec;
}
