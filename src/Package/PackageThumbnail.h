// Member thumbnails: the first page of a PDF member drawn by the engine, an
// image member decoded and scaled here; other members have none. Main
// thread only.
#pragma once

#include <folvane/types.h>

#include <QImage>

#include <memory>

class PackageNode;
class PortfolioCmdDelegate;
class YSDoc;

// What the makers need of the loaded portfolio.
struct PackageThumbnailContext {
  YSDoc* containerDoc = nullptr;
  std::shared_ptr<PortfolioCmdDelegate> delegate;
  int32_t width = 0;
  int32_t height = 0;
};

// A PDF member's first page. It renders from a document the tab has open
// for the member's file, else from the member's recorded file, else from
// a fresh export recorded for the while; password-protected members give
// none.
QImage CreateThumbnailForPDF(const PackageThumbnailContext& ctx, const PackageNode& node);
// An image member scaled within the size; none for other members. The
// exported file goes again once read.
QImage CreateThumbnailForOther(const PackageThumbnailContext& ctx, const PackageNode& node);
// By the member's file name.
QImage CreateThumbnail(const PackageThumbnailContext& ctx, const PackageNode& node);
