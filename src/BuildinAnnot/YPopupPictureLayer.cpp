#include "BuildinAnnot/YPopupPictureLayer.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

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
  spares_.clear();
  runs_.push_back(composeRun(pictures, 0, pictures.size()));
  composed_ = pictures;
}

YPopupPictureLayer::Spare YPopupPictureLayer::spareOf(Run&& run) const
{
  Spare spare;
  spare.pictures.assign(composed_.begin() + std::ptrdiff_t(run.first),
                        composed_.begin() + std::ptrdiff_t(run.first + run.count));
  spare.run = std::move(run);
  return spare;
}

// A run composed lately of the same pictures lying the same way to each
// other (a row of windows held to the view's edge again after a scroll
// step back) is taken as it is.
std::optional<YPopupPictureLayer::Run>
YPopupPictureLayer::reuseSpare(const std::vector<Picture>& pictures, size_t first, size_t count)
{
  for (auto spare = spares_.begin(); spare != spares_.end(); ++spare) {
    if (spare->pictures.size() != count || spare->run.image.isNull())
      continue;
    std::optional<QPoint> shift;
    bool same = true;
    for (size_t i = 0; same && i < count; ++i) {
      const Picture& was = spare->pictures[i];
      const Picture& now = pictures[first + i];
      const auto each = shiftOf(was.rect, now.rect, ratio_);
      same = was.pixmap.cacheKey() == now.pixmap.cacheKey() && each && (i == 0 || each == shift);
      shift = each;
    }
    if (!same)
      continue;
    Run run = std::move(spare->run);
    spares_.erase(spare);
    run.first = first;
    run.count = count;
    run.bounds.translate(*shift);
    return run;
  }
  return std::nullopt;
}

// The latest dropped runs are kept, within a few and a size.
void YPopupPictureLayer::keepSpares(std::vector<Spare>&& dropped)
{
  constexpr size_t kMaxSpares = 4;
  for (Spare& spare : dropped)
    if (!spare.run.image.isNull())
      spares_.insert(spares_.begin(), std::move(spare));
  qint64 pixels = 0;
  size_t kept = 0;
  while (kept < spares_.size() && kept < kMaxSpares &&
         (pixels += pixelsOf(spares_[kept].run.bounds, ratio_)) <= kMaxLayerPixels)
    ++kept;
  spares_.resize(kept);
}

// Moves the runs after their pictures. A run whose pictures are all still
// there, one after the other and shifted alike (windows pushed along by a
// scroll), is only moved; the pictures of no such run (new ones, ones
// whose run lost a picture or moved apart) are composed again in parts of
// equal shifts, in drawing order. False when the runs grew too many or too
// large to be worth keeping.
bool YPopupPictureLayer::follow(const std::vector<Picture>& pictures)
{
  std::unordered_map<qint64, size_t> indexOf;
  indexOf.reserve(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i)
    if (!indexOf.emplace(pictures[i].pixmap.cacheKey(), i).second)
      return false;
  // Where each picture was, for the shift of one that is composed again.
  std::vector<std::optional<QPoint>> shifts(pictures.size());
  for (const Picture& old : composed_)
    if (auto it = indexOf.find(old.pixmap.cacheKey()); it != indexOf.end())
      shifts[it->second] = shiftOf(old.rect, pictures[it->second].rect, ratio_);
  std::vector<Run> kept;
  std::vector<Spare> dropped;
  for (Run& run : runs_) {
    const auto it = indexOf.find(composed_[run.first].pixmap.cacheKey());
    if (it == indexOf.end() || it->second + run.count > pictures.size()) {
      dropped.push_back(spareOf(std::move(run)));
      continue;
    }
    const size_t first = it->second;
    bool alike = shifts[first].has_value();
    for (size_t i = 0; alike && i < run.count; ++i)
      alike = pictures[first + i].pixmap.cacheKey() == composed_[run.first + i].pixmap.cacheKey() &&
              shifts[first + i] == shifts[first];
    if (!alike) {
      dropped.push_back(spareOf(std::move(run)));
      continue;
    }
    run.first = first;
    run.bounds.translate(*shifts[first]);
    kept.push_back(std::move(run));
  }
  std::sort(kept.begin(), kept.end(), [](const Run& x, const Run& y) { return x.first < y.first; });
  std::vector<Run> next;
  qint64 pixels = 0;
  auto composeGap = [&](size_t from, size_t to) {
    size_t start = from;
    for (size_t i = from + 1; i <= to; ++i) {
      if (i < to && shifts[i] == shifts[start])
        continue;
      if (std::optional<Run> reused = reuseSpare(pictures, start, i - start))
        next.push_back(std::move(*reused));
      else
        next.push_back(composeRun(pictures, start, i - start));
      pixels += pixelsOf(next.back().bounds, ratio_);
      start = i;
    }
  };
  size_t at = 0;
  for (Run& run : kept) {
    if (run.first < at)
      return false;
    if (run.first > at)
      composeGap(at, run.first);
    at = run.first + run.count;
    pixels += pixelsOf(run.bounds, ratio_);
    next.push_back(std::move(run));
  }
  if (at < pictures.size())
    composeGap(at, pictures.size());
  runs_ = std::move(next);
  composed_ = pictures;
  keepSpares(std::move(dropped));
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
    spares_.clear();
    for (const Picture& picture : pictures)
      drawPicture(painter, picture.pixmap, picture.rect);
    return;
  }
  if (runs_.empty() || ratio != ratio_) {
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
