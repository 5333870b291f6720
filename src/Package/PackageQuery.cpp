/*
 * Answers questions about portfolios from two sources: the document's own dictionaries and the
 * registered PortfolioHost, which knows tabs and selections. gHost is a shared pointer that is not
 * owned here; while it is null, the tab and selection queries give null, false or 0. The selection
 * calls go through YuAVDocGetPackageDoc first, so they use gHost only once it is known to be set.
 */
#include "Package/PackageQuery.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Package/CAttachItem.h"
#include "Package/PackageEnum.h"
#include "Package/PackageKeys.h"
#include "Package/PackageObj.h"
#include "Package/PackageUtil.h"
#include "Package/PortfolioHost.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <memory>

namespace {

PortfolioHost* gHost = nullptr;

DabObj collectionOf(DDDoc doc)
{
  return package::Lookup(DabDocGetRoot(DDDocGetDabDoc(doc)), {package::kCollection});
}

uint16_t anyPDFMember(CAttachItem* item, void* clientData)
{
  // The callback owns the item it is given, so it is freed on both returns. After the first PDF
  // the answer is settled, hence the 0.
  std::unique_ptr<CAttachItem> owned(item);
  if (!IsPDFFileName(owned->GetFilename().c_str()))
    return 1;
  *static_cast<bool*>(clientData) = true;
  return 0;
}

} // namespace

void SetPortfolioHost(PortfolioHost* host)
{
  gHost = host;
}

PortfolioHost* GetPortfolioHost()
{
  return gHost;
}

bool YuPDDocIsWrapper(DDDoc doc)
{
  // Assigned only as the last step, so an early return or a raising engine leaves false.
  bool is = false;
  if (doc)
    CallInEngineFrame([&] {
      const DabObj collection = collectionOf(doc);
      if (DabObjGetType(collection) == DAB_T_NULL)
        return;
      const DabObj view = package::Lookup(collection, {package::kView});
      // An absent view counts like /H; a view of another name or type rules the cover out.
      const bool cover =
          DabObjGetType(view) == DAB_T_NULL ||
          (DabObjGetType(view) == DAB_T_NAME && DabNameValue(view) == DUAtomFromString("H"));
      const DabObj af = package::Lookup(DabDocGetRoot(DDDocGetDabDoc(doc)), {"AF"});
      is = cover && DabObjGetType(af) == DAB_T_ARRAY;
    });
  return is;
}

bool YuHasAttachPDFFile(DDDoc doc)
{
  bool found = false;
  if (doc)
    EnumAllFileAttach(doc, &anyPDFMember, &found);
  return found;
}

YSDoc* YuAVDocGetAttachDoc(YSDoc* doc)
{
  if (!doc || !gHost)
    return nullptr;
  YSDoc* shown = gHost->activeDocOf(doc);
  return shown == doc ? nullptr : shown;
}

YSDoc* YuAVDocGetPackageDoc(YSDoc* doc)
{
  if (!doc || !gHost)
    return nullptr;
  // The host may be doc itself, which is why YuAVDocIsInPackage compares the two.
  YSDoc* host = gHost->hostDocOf(doc);
  return host && YuPDDocIsPackage(host->pdDoc()) ? host : nullptr;
}

bool YuAVDocIsInPackage(YSDoc* doc)
{
  YSDoc* host = YuAVDocGetPackageDoc(doc);
  return host && host != doc;
}

YSDoc* YuGetActivePackageDoc()
{
  // Without an active view the controller's document is the answer, and it may be no portfolio.
  YSDoc* active = YSDoc::fromDVDoc(DVAppGetActiveDoc());
  if (!active)
    return YSDocumentController::shared().getDocument();
  if (YuPDDocIsPackage(active->pdDoc()))
    return active;
  YSDoc* host = YuAVDocGetPackageDoc(active);
  return host ? host : active;
}

uint32_t YuGetSelectedPDFAttachCount(YSDoc* doc)
{
  YSDoc* host = YuAVDocGetPackageDoc(doc);
  return host ? gHost->selectedPDFAttachCount(host) : 0;
}

uint32_t YuGetSelectedAttachCount(YSDoc* doc)
{
  YSDoc* host = YuAVDocGetPackageDoc(doc);
  return host ? gHost->selectedAttachCount(host) : 0;
}

const CAttachItem* YuGetSelectedAttachByIndex(YSDoc* doc, uint32_t index)
{
  YSDoc* host = YuAVDocGetPackageDoc(doc);
  return host ? gHost->selectedAttachByIndex(host, index) : nullptr;
}
