/*
 * Holds one replaceable set of portfolio answers behind a global pointer, with a do-nothing
 * default used while the pointer is null. The pointer does not own its object, so an installed one
 * must live until it is replaced.
 */
#include "BuildinAction/YSPackageQueries.h"

#include "Common/YSHookRegistry.h"

#include <folvane/dab.h>

namespace {

YSPackageQueries* gInstalled = nullptr;

// The installed answers are a hook start-up checks like the others.
class InstalledQueries final : public YSHookSlot {
public:
  using YSHookSlot::YSHookSlot;
  bool installed() const override { return gInstalled != nullptr; }
  std::function<void()> withdraw() override
  {
    // The capture runs at once and uninstalls the answers; the returned function puts the same
    // ones back when called.
    return [kept = YSSetPackageQueries(nullptr)] { YSSetPackageQueries(kept); };
  }
};
InstalledQueries gSlot("PackageQueries");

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
