// What the link actions ask about portfolios: the portfolio whose tab shows
// a document, showing one of its members again, and keeping a member's
// temporary file alive. The default answers as if no document were shown
// in a portfolio; the portfolio feature installs the real answers.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

class YSPackageQueries {
public:
  virtual ~YSPackageQueries() = default;

  // The portfolio document whose tab shows doc, or null.
  virtual DVDoc packageDoc(DVDoc doc);
  // doc is a member shown inside a portfolio tab other than its own.
  virtual bool isInPackage(DVDoc doc);
  // The member's file specification object; the null object outside one.
  virtual DabObj fileObject(DVDoc doc);
  // Shows the member again in the portfolio's tab.
  virtual void showPackageObj(DVDoc package, DabObj fileSpec);
  // One use more or less of a member exported to a temporary file.
  virtual void addObjFileNamePair(DabObj fileSpec, const QString& path);
  virtual void removeObjFilePair(DabObj fileSpec, const QString& path);
};

YSPackageQueries& YSGetPackageQueries();
// Null restores the default; answers the previous one (null for the default).
YSPackageQueries* YSSetPackageQueries(YSPackageQueries* queries);
