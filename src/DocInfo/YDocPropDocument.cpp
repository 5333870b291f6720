/*
 * Passes the dialog's questions on to the viewer API or the named hooks; only the cloud URL lookup
 * answers a null document itself.
 */
#include "DocInfo/YDocPropDocument.h"

#include "DVAPI/DVDocView.h"

#include <QString>

DVPageView YDocPropPageViewOf(DVDoc doc)
{
  return DVDocGetPageView(doc);
}

CloudItemURL YDocPropCloudURL(DVDoc doc)
{
  return doc ? YDocPropHooks::cloudURL(doc) : CloudItemURL();
}

QString YDocPropCloudName(const CloudItemURL& item)
{
  return YDocPropHooks::cloudName(item);
}

bool YDocPropInPackage(DVDoc doc)
{
  return YDocPropHooks::inPackage(doc);
}
