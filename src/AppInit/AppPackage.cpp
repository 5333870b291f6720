#include "AppInit/AppPackage.h"

#include "BuildinPanel/Attachment/AttachTarget.h"
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "Document/YSDocProcs.h"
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

} // namespace

void AppInstallPackageProcs()
{
  SetPackageExportProc(&exportMember);
  // The close prompt saves a shown member before its portfolio.
  YSDocProcs procs = YSGetDocProcs();
  procs.attachDoc = [](YSDoc* doc) { return YuAVDocGetAttachDoc(doc); };
  procs.isInPackage = [](YSDoc* doc) { return YuAVDocIsInPackage(doc); };
  YSSetDocProcs(procs);
}
