#include "BuildinAnnot/YPopupPictureLayer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

namespace {

// Beyond this many pixels (many windows far apart at a high zoom) the
// pictures are drawn one by one rather than kept composed.
constexpr qint64 kMaxLayerPixels = 2048 * 2048;

} // namespace

void YPopupPictureLayer::drawPicture(QPainter& painter, const QPixmap& pixmap, const QRectF& rect)
{
  painter.save();
  painter.setOpacity(0.75);
  const QRectF source(0, 0, rect.width() * pixmap.devicePixelRatioF(),
                      rect.height() * pixmap.devicePixelRatioF());
  painter.drawPixmap(rect, pixmap, source);
  painter.restore();
}

bool YPopupPictureLayer::sameStack(const std::vector<Picture>& pictures) const
{
  if (pictures.size() != composed_.size())
    return false;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (pictures[i].pixmap.cacheKey() != composed_[i].pixmap.cacheKey())
      return false;
  }
  return true;
}

void YPopupPictureLayer::paint(QPainter& painter, const std::vector<Picture>& pictures)
{
  QRectF united;
  for (const Picture& picture : pictures)
    united |= picture.rect;
  const QRect needed = united.toAlignedRect();
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
  if (needed.isEmpty() ||
      qint64(needed.width()) * needed.height() * ratio * ratio > double(kMaxLayerPixels)) {
    image_ = QImage();
    composed_.clear();
    for (const Picture& picture : pictures)
      drawPicture(painter, picture.pixmap, picture.rect);
    return;
  }
  // The image keeps its bounds while the pictures stay inside them, so that
  // windows pushed along by a scroll only have their areas composed again.
  if (image_.isNull() || !bounds_.contains(needed) || ratio != ratio_ || !sameStack(pictures)) {
    const QRect bounds = image_.isNull() || ratio != ratio_ ? needed : needed | bounds_;
    if (bounds != bounds_ || ratio != ratio_ || image_.isNull()) {
      image_ =
          QImage((QSizeF(bounds.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
      image_.setDevicePixelRatio(ratio);
      bounds_ = bounds;
      ratio_ = ratio;
    }
    compose(pictures, QRegion(bounds_));
  } else {
    // Same pictures in the same order: only where one moved changes.
    QRegion moved;
    for (size_t i = 0; i < pictures.size(); ++i) {
      if (pictures[i].rect != composed_[i].rect) {
        moved += composed_[i].rect.toAlignedRect();
        moved += pictures[i].rect.toAlignedRect();
      }
    }
    if (!moved.isEmpty())
      compose(pictures, moved & bounds_);
  }
  if (!image_.isNull())
    painter.drawImage(QRectF(bounds_), image_);
}

void YPopupPictureLayer::compose(const std::vector<Picture>& pictures, const QRegion& area)
{
  composed_ = pictures;
  if (image_.isNull())
    return;
  QPainter painter(&image_);
  painter.translate(-bounds_.topLeft());
  painter.setClipRegion(area);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(area.boundingRect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (const Picture& picture : pictures) {
    if (area.intersects(picture.rect.toAlignedRect()))
      drawPicture(painter, picture.pixmap, picture.rect);
  }
}
