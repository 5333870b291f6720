/*
 * Adapts the member walk of EnumAllFileAttach to visitors of attachment entries: visitMember runs
 * each member through the installed procedure, and an answer of 0 ends the walk.
 */
#include "Package/PackageAttachItems.h"

#include "Package/CAttachItem.h"
#include "Package/PackageEnum.h"

#include <memory>

namespace {

PackageAttachItemProc gAttachItem = nullptr;

struct Walk {
  AttachItemProc visit;
  void* clientData;
};

uint16_t visitMember(CAttachItem* item, void* data)
{
  // The walk hands over a newly allocated item, which is freed here once the visit returns.
  std::unique_ptr<CAttachItem> owned(item);
  const Walk& walk = *static_cast<Walk*>(data);
  return gAttachItem(*owned, walk.visit, walk.clientData);
}

} // namespace

void SetPackageAttachItemProc(PackageAttachItemProc proc)
{
  gAttachItem = proc;
}

void EnumAllFileAttachItems(DDDoc doc, AttachItemProc visit, void* clientData)
{
  if (!doc || !visit || !gAttachItem)
    return;
  Walk walk{visit, clientData};
  EnumAllFileAttach(doc, &visitMember, &walk);
}
