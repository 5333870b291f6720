#include "BuildinAnnot/YPopupPictureLayer.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {

// Beyond this many pixels (many windows far apart at a high zoom) the
// pictures are drawn one by one rather than kept composed.
constexpr qint64 kMaxLayerPixels = 2048 * 2048;
// Beyond this many runs the pictures are composed into one image again.
constexpr size_t kMaxRuns = 12;

qint64 pixelsOf(const QRect& rect, qreal ratio)
{
  return qint64(double(rect.width()) * rect.height() * ratio * ratio);
}

// How a picture moved, when the move keeps its pixels as they are: the same
// size, by whole device pixels.
std::optional<QPoint> shiftOf(const QRectF& from, const QRectF& to, qreal ratio)
{
  if (from.size() != to.size())
    return std::nullopt;
  const QPointF delta = to.topLeft() - from.topLeft();
  const QPoint whole(int(std::lround(delta.x())), int(std::lround(delta.y())));
  if (QPointF(whole) != delta)
    return std::nullopt;
  const qreal fx = whole.x() * ratio, fy = whole.y() * ratio;
  if (fx != std::round(fx) || fy != std::round(fy))
    return std::nullopt;
  return whole;
}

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

YPopupPictureLayer::Run YPopupPictureLayer::composeRun(const std::vector<Picture>& pictures,
                                                       size_t first, size_t count) const
{
  Run run;
  run.first = first;
  run.count = count;
  QRectF united;
  for (size_t i = first; i < first + count; ++i)
    united |= pictures[i].rect;
  run.bounds = united.toAlignedRect();
  if (run.bounds.isEmpty())
    return run;
  run.image =
      QImage((QSizeF(run.bounds.size()) * ratio_).toSize(), QImage::Format_ARGB32_Premultiplied);
  run.image.setDevicePixelRatio(ratio_);
  run.image.fill(Qt::transparent);
  QPainter painter(&run.image);
  painter.translate(-run.bounds.topLeft());
  for (size_t i = first; i < first + count; ++i)
    drawPicture(painter, pictures[i].pixmap, pictures[i].rect);
  return run;
}

void YPopupPictureLayer::rebuild(const std::vector<Picture>& pictures)
{
  runs_.clear();
  runs_.push_back(composeRun(pictures, 0, pictures.size()));
  composed_ = pictures;
}

// Moves the runs after their pictures: a run whose pictures all shifted
// alike is only moved; one whose pictures moved apart is split where the
// shifts differ and its parts composed again. False when the runs grew too
// many or too large to be worth keeping.
bool YPopupPictureLayer::follow(const std::vector<Picture>& pictures)
{
  std::vector<Run> next;
  qint64 pixels = 0;
  for (Run& run : runs_) {
    std::vector<std::optional<QPoint>> shifts;
    shifts.reserve(run.count);
    bool alike = true;
    for (size_t i = run.first; i < run.first + run.count; ++i) {
      shifts.push_back(shiftOf(composed_[i].rect, pictures[i].rect, ratio_));
      alike = alike && shifts.back() && shifts.back() == shifts.front();
    }
    if (alike) {
      run.bounds.translate(*shifts.front());
      pixels += pixelsOf(run.bounds, ratio_);
      next.push_back(std::move(run));
      continue;
    }
    // Parts of equal shifts, in drawing order; pictures that cannot be
    // shifted go together into one part.
    size_t start = 0;
    for (size_t i = 1; i <= run.count; ++i) {
      if (i < run.count && shifts[i] == shifts[start])
        continue;
      next.push_back(composeRun(pictures, run.first + start, i - start));
      pixels += pixelsOf(next.back().bounds, ratio_);
      start = i;
    }
  }
  runs_ = std::move(next);
  composed_ = pictures;
  return runs_.size() <= kMaxRuns && pixels <= 2 * kMaxLayerPixels;
}

void YPopupPictureLayer::paint(QPainter& painter, const std::vector<Picture>& pictures)
{
  QRectF united;
  for (const Picture& picture : pictures)
    united |= picture.rect;
  const QRect needed = united.toAlignedRect();
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
  if (needed.isEmpty() || pixelsOf(needed, ratio) > kMaxLayerPixels) {
    runs_.clear();
    composed_.clear();
    for (const Picture& picture : pictures)
      drawPicture(painter, picture.pixmap, picture.rect);
    return;
  }
  if (runs_.empty() || ratio != ratio_ || !sameStack(pictures)) {
    ratio_ = ratio;
    rebuild(pictures);
  } else if (!follow(pictures)) {
    rebuild(pictures);
  }
  for (const Run& run : runs_) {
    if (!run.image.isNull())
      painter.drawImage(QRectF(run.bounds), run.image);
  }
}
