#include "DocInfo/YDocPropDocument.h"

#include "DVAPI/DVPageViewImpl.h"
#include "Document/YSCloudDrive.h"
#include "Document/YSDoc.h"
#include "PageView/YSPageView.h"

DVPageView YDocPropPageViewOf(DVDoc doc)
{
  YSDoc* document = YSDoc::fromDVDoc(doc);
  YSPageView* view = document ? document->getPageView() : nullptr;
  return view ? DVPageViewFromImpl(view) : nullptr;
}

CloudItemURL YDocPropCloudURL(DVDoc doc)
{
  YSDoc* document = YSDoc::fromDVDoc(doc);
  return document && document->isCloudDrive() ? document->cloudURL() : CloudItemURL();
}

QString YDocPropCloudName(const CloudItemURL& item)
{
  YSCloudDrive* drive = YSGetCloudDrive();
  return drive ? drive->driveName(item) : QString();
}

bool YDocPropInPackage(DVDoc)
{
  // Portfolio members open in their own controller, which is not built
  // yet: no document is a member.
  return false;
}
