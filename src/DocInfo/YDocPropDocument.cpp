#include "DocInfo/YDocPropDocument.h"

#include "DVAPI/DVDocView.h"

#include <QString>

namespace {
YDocPropDocumentProcs& procs()
{
  static YDocPropDocumentProcs current;
  return current;
}
} // namespace

void YDocPropSetDocumentProcs(const YDocPropDocumentProcs& value)
{
  procs() = value;
}

const YDocPropDocumentProcs& YDocPropGetDocumentProcs()
{
  return procs();
}

void YDocPropAlertSetSecurityTip(DVDoc doc)
{
  if (procs().alertSetSecurityTip)
    procs().alertSetSecurityTip(doc);
}

DVPageView YDocPropPageViewOf(DVDoc doc)
{
  return DVDocGetPageView(doc);
}

CloudItemURL YDocPropCloudURL(DVDoc doc)
{
  return doc && procs().cloudURL ? procs().cloudURL(doc) : CloudItemURL();
}

QString YDocPropCloudName(const CloudItemURL& item)
{
  return procs().cloudName ? procs().cloudName(item) : QString();
}

bool YDocPropInPackage(DVDoc doc)
{
  return procs().inPackage && procs().inPackage(doc);
}
