#include "Package/PackageThumbnail.h"

#include "Common/EngineFrame.h"
#include "Common/PageImage.h"
#include "Package/CAttachItem.h"
#include "Package/PackageExport.h"
#include "Package/PackageFiles.h"
#include "Package/PackageNode.h"
#include "Package/PackageTempFile.h"
#include "Package/PackageUtil.h"
#include "Package/PortfolioCmdDelegate.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QFileInfo>
#include <QImageReader>
#include <QString>

#include <string>

namespace {

// Members are opened without asking anyone for a password.
DUBool refuseAuth(DDDoc)
{
  return 0;
}

// Opens the file, draws its first page and closes it; null when it does
// not open, has no pages or the engine raises.
QImage renderFile(const std::string& path, int32_t width, int32_t height)
{
  QImage image;
  DUFileSys fileSys = DUGetDefaultFileSys();
  DUPathName name = nullptr;
  DDDoc doc = nullptr;
  CallInEngineFrame([&] {
    name = DUPathFromPlatformPath(path.c_str());
    doc = DDDocOpen(name, fileSys, &refuseAuth, 0);
    if (doc && DDDocGetNumPages(doc) > 0) {
      DDPageRelease(DDDocAcquirePage(doc, 0));
      image = DrawPageImage(doc, 0, 0, width, height);
    }
  });
  CallInEngineFrame([&] {
    if (doc)
      DDDocClose(doc);
  });
  if (name)
    CallInEngineFrame([&] { DUFileSysReleasePath(fileSys, name); });
  return image;
}

} // namespace

QImage CreateThumbnailForPDF(const PackageThumbnailContext& ctx, const PackageNode& node)
{
  const CAttachItem* member = node.GetAttach();
  if (!member)
    return {};
  const DabObj fileSpec = member->GetFilespecCosObject();
  std::string path = YuFindFileNameByObjEx(fileSpec, nullptr);
  if (!path.empty() && QFileInfo::exists(QString::fromStdString(path))) {
    if (DDDoc open = ctx.delegate
                         ? ctx.delegate->getOpenedPDDocByPathName(QString::fromStdString(path))
                         : nullptr)
      return DrawPageImage(open, 0, 0, ctx.width, ctx.height);
    // The file is held while it is read, so that no release deletes it
    // meanwhile; the use is given back below.
    YuAddObjFileNamePairEx(fileSpec, path.c_str(), false);
  } else {
    path = ExportFSObjToTempFile(ctx.containerDoc, member);
    if (path.empty())
      return {};
    YuAddObjFileNamePairEx(fileSpec, path.c_str(), false);
  }
  const QImage image = renderFile(path, ctx.width, ctx.height);
  YuRemoveObjFilePairEx(fileSpec, path.c_str());
  return image;
}

QImage CreateThumbnailForOther(const PackageThumbnailContext& ctx, const PackageNode& node)
{
  const CAttachItem* member = node.GetAttach();
  if (!member || ctx.width < 1 || ctx.height < 1)
    return {};
  const std::string path = ExportFSObjToTempFile(ctx.containerDoc, member);
  if (path.empty())
    return {};
  // Only decoders inside the program see the content; the reader keeps to
  // its allocation limit, so a huge image gives none.
  QImageReader reader(QString::fromStdString(path));
  QImage image;
  if (reader.canRead()) {
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
      const QSize scaled = full.scaled(ctx.width, ctx.height, Qt::KeepAspectRatio);
      if (full.width() > ctx.width || full.height() > ctx.height)
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
      image = reader.read();
    }
  }
  // A file the member table records belongs to whoever recorded it.
  if (YuFindFileNameByObjEx(member->GetFilespecCosObject(), nullptr) != path)
    DeleteTempFileOfPackage(path.c_str());
  return image;
}

QImage CreateThumbnail(const PackageThumbnailContext& ctx, const PackageNode& node)
{
  const CAttachItem* member = node.GetAttach();
  if (!member)
    return {};
  return IsPDFFileName(member->GetFilename().c_str()) ? CreateThumbnailForPDF(ctx, node)
                                                      : CreateThumbnailForOther(ctx, node);
}
