#include "BuildinAction/YSPackageQueries.h"

#include <folvane/dab.h>

namespace {

YSPackageQueries* gInstalled = nullptr;

} // namespace

DVDoc YSPackageQueries::packageDoc(DVDoc)
{
  return nullptr;
}

bool YSPackageQueries::isInPackage(DVDoc)
{
  return false;
}

DabObj YSPackageQueries::fileObject(DVDoc)
{
  return DabNewNull();
}

void YSPackageQueries::showPackageObj(DVDoc, DabObj) {}

void YSPackageQueries::addObjFileNamePair(DabObj, const QString&) {}

void YSPackageQueries::removeObjFilePair(DabObj, const QString&) {}

YSPackageQueries& YSGetPackageQueries()
{
  static YSPackageQueries none;
  return gInstalled ? *gInstalled : none;
}

YSPackageQueries* YSSetPackageQueries(YSPackageQueries* queries)
{
  YSPackageQueries* previous = gInstalled;
  gInstalled = queries;
  return previous;
}
