/*
 * Walks the attachment name tree and the linked folder dictionaries of a document, handing each
 * entry found to a callback as a new heap object that the callback must free. Both walks run
 * inside CallInEngineFrame. The member walk ends when its callback answers 0, while the folder
 * walk has no such stop.
 */
#include "Package/PackageEnum.h"

#include "Common/EngineFrame.h"
#include "Package/PackageKeys.h"
#include "Package/PackageObj.h"
#include "Package/PackageUtil.h"

#include <folvane/dab.h>
#include <folvane/dd.h>

#include <vector>

using package::Lookup;

namespace {

struct AttachWalk {
  EnumAttachProc proc;
  void* clientData;
};

DUBool visitMember(DabObj key, DabObj value, void* clientData)
{
  const auto* walk = static_cast<AttachWalk*>(clientData);
  int32_t length = 0;
  // A key that is not a string gives null bytes and length 0, and the member is still reported.
  const char* bytes = DabObjGetType(key) == DAB_T_STRING ? DabStringValue(key, &length) : nullptr;
  return walk->proc(new CAttachItem(value, bytes, length), walk->clientData) != 0;
}

} // namespace

void EnumAllFileAttach(DDDoc doc, EnumAttachProc proc, void* clientData)
{
  CallInEngineFrame([&] {
    const DDNameTree tree = GetEFNameTreeFromDoc(doc, false);
    if (!DDNameTreeIsValid(tree))
      return;
    AttachWalk walk{proc, clientData};
    DDNameTreeEnum(tree, visitMember, &walk);
  });
}

void EnumAllFolder(DDDoc doc, EnumFolderProc proc, void* clientData)
{
  CallInEngineFrame([&] {
    const DabObj root = GetFolderObjFromDoc(doc, false);
    if (!package::IsDict(root))
      return;
    struct Visit {
      DabObj folder;
      DabObj parent;
      int depth;
    };
    package::VisitedFolders visited;
    // Marking the root first means a link leading back to it is skipped, not reported as a folder.
    visited.insert(root);
    std::vector<Visit> pending{{Lookup(root, {package::kChild}), root, 1}};
    // A stack keeps the order of visiting the sibling chain before the
    // children without recursing.
    while (!pending.empty()) {
      const Visit visit = pending.back();
      pending.pop_back();
      // Depth grows only along child links, so long sibling chains are not cut off; the visited
      // set ends cycles among them.
      if (!package::IsDict(visit.folder) || visit.depth > package::kMaxFolderDepth ||
          !visited.insert(visit.folder))
        continue;
      const int32_t id = package::IntegerOf(Lookup(visit.folder, {package::kID}));
      const int32_t parentID = package::IntegerOf(Lookup(visit.parent, {package::kID}));
      proc(new CFolderItem(visit.folder, id, visit.parent), parentID, clientData);
      pending.push_back({Lookup(visit.folder, {package::kChild}), visit.folder, visit.depth + 1});
      // Pushed last and so popped first: A with child a and sibling B with child b are reported as
      // A, B, b, a.
      pending.push_back({Lookup(visit.folder, {package::kNext}), visit.parent, visit.depth});
    }
  });
}
