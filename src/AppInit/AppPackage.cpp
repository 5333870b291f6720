#include "AppInit/AppPackage.h"

#include "BuildinPanel/Attachment/AttachTarget.h"
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Document/YSDocumentController.h"
#include "Package/CAttachItem.h"
#include "Package/PackageExport.h"
#include "Package/PackageQuery.h"

#include <QString>

namespace {

std::string exportMember(YSDoc* doc, const CAttachItem& item)
{
  const YSAttachItem entry =
      item.IsAnnot() ? YSAttachItem(item.GetAnnotObject(), item.GetPageNum(), item.GetAnnotIndex())
                     : YSAttachItem(item.GetFilespecCosObject(), item.GetKey().data(),
                                    int32_t(item.GetKey().size()));
  return ExportAttachItemToTempFile(doc, &entry).toStdString();
}

// The portfolio document of a portfolio's own tab.
DVDoc packageDocOf(DVDoc handle)
{
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  return doc && YuAVDocGetPackageDoc(doc) == doc ? handle : nullptr;
}

// The portfolio whose tab shows a member document.
DVDoc hostingPackageOf(DVDoc handle)
{
  YSDoc* doc = YSDoc::fromDVDoc(handle);
  YSDoc* host = YuAVDocIsInPackage(doc) ? YuAVDocGetPackageDoc(doc) : nullptr;
  return host ? host->dvDoc() : nullptr;
}

} // namespace

void AppInstallPackageProcs()
{
  SetPackageExportProc(&exportMember);
  // The close prompt saves a shown member before its portfolio.
  YSDocProcs procs = YSGetDocProcs();
  procs.attachDoc = [](YSDoc* doc) { return YuAVDocGetAttachDoc(doc); };
  procs.isInPackage = [](YSDoc* doc) { return YuAVDocIsInPackage(doc); };
  YSSetDocProcs(procs);
  YSDocumentController::setPackageProcs(&packageDocOf, &hostingPackageOf);
}
