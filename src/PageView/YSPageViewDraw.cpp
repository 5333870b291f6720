// Painting the page view: composites the imagery that exists (the view's
// draw caches, then the shared page-image cache), fills the rest white and
// queues what is missing for the renderer. Nothing renders here. During a
// smooth operation stale images are stretched and remembered, to be drawn
// sharply when the operation ends.
#include "PageView/YSPageView.h"

#include "Common/StartupDeferral.h"
#include "Common/StartupTrace.h"
#include "Common/TimingLog.h"

#include "DVAPI/DVPopupProcs.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSLogicalPageScope.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSRenderClock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kDelayDrawMs = 50;
// A paint waits for pages rendered ahead at most this long in all: about
// two renders of a light page; longer would stall the window.
constexpr int kPaintWaitMs = 30;

double area(const QRectF& r)
{
  return r.isEmpty() ? 0.0 : r.width() * r.height();
}

} // namespace

void YSPageView::paintEvent(QPaintEvent* event)
{
  QPainter painter(viewport());
  painter.translate(-origin_);
  const QRectF dirty = QRectF(event->rect()).translated(origin_);
  YSPainterScope scope(&painter);
  drawRect(painter, dirty);
  if (StartupTrace::active() || StartupDeferral::pending())
    noteFirstPaint(dirty);
}

// The launch's trace ends, and its deferred work starts, at the first paint
// that shows page 1 finished: nothing of it left to draw, stretched or put off.
void YSPageView::noteFirstPaint(const QRectF& dirty) const
{
  StartupTrace::mark("pageview-first-paint");
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout || layout->numPages() == 0 || inSmoothOperation())
    return;
  const QRectF page = layout->getPageRect(0) & clientRect();
  if (page.isEmpty() || !dirty.intersects(page))
    return;
  // A page drawn from a finished image keeps an entry only for its
  // annotations; one still to be drawn needs another paint.
  for (const auto& entry : dirtyPages_)
    if (entry->pageNum == 0 && (entry->needsDisplay || entry->pageImage.isNull()))
      return;
  for (const auto* rects : {&blurryRects_, &delayDrawRects_})
    for (const QRectF& r : *rects)
      if (r.intersects(page))
        return;
  // The page's size in device pixels, for launchers that compare.
  const QSizeF pixels = layout->getPageRect(0).size() * devicePixelRatioF();
  const QByteArray detail = QByteArray("page=") + QByteArray::number(qRound(pixels.width())) + 'x' +
                            QByteArray::number(qRound(pixels.height()));
  StartupTrace::mark(StartupTrace::kFirstSharpPage, detail.constData());
  StartupDeferral::release();
}

void YSPageView::drawRect(QPainter& painter, const QRectF& dirty)
{
  // Printing contexts get nothing here; a grab of the window paints into a
  // pixmap and gets what the screen shows.
  if (painter.device() && painter.device()->devType() == QInternal::Printer)
    return;
  const double start = clock_->now();
  paintWaitDue_ = QDeadlineTimer(kPaintWaitMs);
  painter.save();
  const YSPageLayout* layout = pageLayout_.get();
  int64_t first = 0, last = -1;
  if (layout && layout->numPages() > 0) {
    last = layout->numPages() - 1;
    if (layout->isPageMode()) {
      first = std::max<int64_t>(layout->firstVisiblePage, 0);
      last = std::min(layout->lastVisiblePage, layout->numPages() - 1);
    }
  }
  // The opaque copies of pages cover their areas: the background goes only
  // around them. A later page's copy may move the kept ones, so each is
  // asked for again when drawn (it is ready by then).
  std::vector<bool> covered(size_t(last - first + 1), false);
  QRegion background(dirty.toAlignedRect());
  for (int64_t page = first; page <= last; ++page) {
    const QRectF gray = layout->getPageGrayRect(page);
    const NotePageCopy* copy = gray.intersects(dirty) ? notePageCopy(page, gray) : nullptr;
    if (copy && copy->image.format() == QImage::Format_RGB32) {
      const QRect inner(
          QPoint(int(std::ceil(gray.left())), int(std::ceil(gray.top()))),
          QPoint(int(std::floor(gray.right())) - 1, int(std::floor(gray.bottom())) - 1));
      background -= inner;
      covered[size_t(page - first)] = true;
    }
  }
  for (const QRect& r : background)
    painter.fillRect(QRectF(r) & dirty, backgroundColor());
  if (last >= first) {
    const QRectF client = clientRect();
    for (int64_t page = first; page <= last; ++page) {
      const QRectF g = layout->getPageGrayRect(page) & dirty;
      if (g.isEmpty())
        continue;
      const NotePageCopy* copy = notePageCopy(page, layout->getPageGrayRect(page));
      if (!copy && covered[size_t(page - first)])
        painter.fillRect(g, backgroundColor());
      if (copy) {
        drawImage(painter, copy->image, true, copy->rect, g);
        addDirtyRectIfExists(page, g);
        notePicturesWanted_ = NotePictures::EdgeHeld;
        drawPageAux(painter, page, g);
        notePicturesWanted_ = NotePictures::All;
      } else if (!inSmoothOperation() || g.intersects(client)) {
        drawRect(painter, page, g);
        drawPageAux(painter, page, g);
      } else {
        painter.fillRect(g & layout->getPageRect(page), Qt::white);
        addDelayDrawRect(g);
      }
    }
  }
  if (layout && layout->numPages() > 0)
    pagesShown_ = true;
  startDrawTimer();
  startDelayDrawTimer();
  if (neighboursAfterPaint_) {
    neighboursAfterPaint_ = false;
    if (dirtyPages_.empty())
      prepareNeighbours();
  }
  prepareAfterScroll();
  painter.restore();
  lastPaintDuration_ = clock_->now() - start;
  if (lastPaintDuration_ > kSlowPaint)
    qCDebug(lcTiming, "YSPageView.drawRect : %.3f", lastPaintDuration_);
}

void YSPageView::notePicturesChanged(const QRectF& area)
{
  notePictures_ = true;
  const QRect changed = area.toAlignedRect();
  for (NotePageCopy& copy : noteCopies_)
    copy.stale += changed & copy.rect;
}

// What the page shows sharp, as one key: its finished page image, or tiles
// all finished that together cover the page. Zero when it is not sharp.
qint64 YSPageView::sharpRenderKey(int64_t page)
{
  const YSPageDrawCache* cache = findDrawCache(page);
  if (!cache || cache->isBlurry)
    return 0;
  if (cache->tiles.empty())
    return cache->pageImage.isNull() ? 0 : cache->pageImage.cacheKey();
  const QRectF p = pageLayout_->getPageRect(page);
  double covered = 0;
  quint64 key = 1469598103934665603ull;
  for (const YSPageTile& t : cache->tiles) {
    if (t.dirty || t.image.isNull())
      return 0;
    const QRectF r = tileCurrentRect(t, page);
    if (r.size() != t.rect.size())
      return 0;
    covered += area(r & p);
    key = (key ^ quint64(t.image.cacheKey())) * 1099511628211ull;
    key = (key ^ quint64(qint64(std::lround(r.left())))) * 1099511628211ull;
    key = (key ^ quint64(qint64(std::lround(r.top())))) * 1099511628211ull;
  }
  if (covered < area(p))
    return 0;
  return qint64(key | 1);
}

// The copy is made only once note pictures were shown (a view without any
// paints as it always did), for a sharp page outside smooth operations, and
// within a size; one per visible page is kept. Where pictures changed, only
// that part of it is drawn again.
const YSPageView::NotePageCopy* YSPageView::notePageCopy(int64_t page, const QRectF& gray)
{
  constexpr qint64 kMaxCopyPixels = 3000 * 3000;
  YSPageLayout* layout = pageLayout_.get();
  if (!notePictures_ || !layout || inSmoothOperation() || gray.isEmpty())
    return nullptr;
  const QRect rect = gray.toAlignedRect();
  const qreal ratio = devicePixelRatioF();
  const QSize size = (QSizeF(rect.size()) * ratio).toSize();
  if (qint64(size.width()) * size.height() > kMaxCopyPixels)
    return nullptr;
  const qint64 renderKey = sharpRenderKey(page);
  if (!renderKey)
    return nullptr;
  auto copy = std::find_if(noteCopies_.begin(), noteCopies_.end(),
                           [&](const NotePageCopy& each) { return each.page == page; });
  if (copy == noteCopies_.end()) {
    std::erase_if(noteCopies_, [&](const NotePageCopy& each) {
      return each.page < layout->firstVisiblePage || each.page > layout->lastVisiblePage;
    });
    noteCopies_.push_back(NotePageCopy{});
    copy = noteCopies_.end() - 1;
  }
  if (copy->page != page || copy->rect != rect || copy->ratio != ratio ||
      copy->renderKey != renderKey) {
    const QColor background = backgroundColor();
    *copy =
        NotePageCopy{page,
                     rect,
                     ratio,
                     renderKey,
                     QRegion(rect),
                     QImage(size, background.alpha() == 255 ? QImage::Format_RGB32
                                                            : QImage::Format_ARGB32_Premultiplied)};
    copy->image.setDevicePixelRatio(ratio);
  }
  if (copy->stale.isEmpty())
    return &*copy;
  const QRect redo = copy->stale.boundingRect();
  QPainter painter(&copy->image);
  painter.translate(-rect.topLeft());
  painter.setClipRect(redo);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(redo, backgroundColor());
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  {
    YSPainterScope scope(&painter);
    drawRect(painter, page, layout->getPageRect(page) & QRectF(redo));
    YSLogicalPageScope logical(layout, page);
    DVRect area{};
    layout->viewRectToDevice(redo, &area);
    notePicturesWanted_ = NotePictures::PageFixed;
    YuDrawHiddenPopups(handle(), int32_t(page), &area);
    notePicturesWanted_ = NotePictures::All;
  }
  copy->stale = QRegion();
  return &*copy;
}

void YSPageView::drawRect(QPainter& painter, int64_t page, const QRectF& dirty)
{
  const YSPageLayout* layout = pageLayout_.get();
  if (!layout)
    return;
  const QRectF p = layout->getPageRect(page);
  const QRectF inPage = dirty & p;
  const bool smooth = inSmoothOperation();
  YSPageDrawCache* cache = findDrawCache(page);

  if (cache && !cache->tiles.empty()) {
    addDirtyRectIfExists(page, dirty);
    bool paintedUnder = inPage.isEmpty();
    bool staleUsed = inPage.isEmpty();
    if (!inPage.isEmpty()) {
      bool covered = false;
      double sum = 0;
      for (const YSPageTile& t : cache->tiles) {
        const QRectF r = tileCurrentRect(t, page);
        if (r.contains(inPage)) {
          covered = true;
          break;
        }
        sum += area(r & inPage);
      }
      if (!covered && sum < area(inPage)) {
        painter.save();
        painter.setClipRect(inPage);
        const bool drawn = drawImage(painter, cache->pageImage, false, p, inPage);
        painter.restore();
        if (!drawn)
          painter.fillRect(inPage, Qt::white);
        paintedUnder = true;
        staleUsed = drawn;
      }
    }
    double coverage = 0;
    for (const YSPageTile& t : cache->tiles) {
      const QRectF r = tileCurrentRect(t, page);
      const QRectF tr = r & dirty;
      if (!tr.isEmpty() && !drawImage(painter, t.image, !t.dirty, r, tr) && !paintedUnder)
        painter.fillRect(r & inPage, Qt::white);
      if (r.contains(dirty)) {
        if (t.dirty) {
          if (smooth)
            addBlurryRect(dirty);
          else
            addDirtyRect(page, dirty, layout->findCache(page), true);
        }
        return;
      }
      if (!t.dirty)
        coverage += area(tr);
    }
    if (coverage >= area(dirty))
      return;
    if (!smooth)
      addDirtyRect(page, dirty, layout->findCache(page), true);
    else if (staleUsed)
      addBlurryRect(dirty);
    else if (!cache->pageImage.isNull() && cache->isBlurry)
      addDelayDrawRect(dirty);
    else
      addDirtyRect(page, dirty, layout->findCache(page), true);
    return;
  }

  if (cache && !cache->pageImage.isNull()) {
    bool drawn = true;
    if (!inPage.isEmpty()) {
      drawn = drawImage(painter, cache->pageImage, !cache->isBlurry, p, inPage);
      if (!drawn)
        painter.fillRect(inPage, Qt::white);
    }
    if (!cache->isBlurry)
      addDirtyRectIfExists(page, dirty);
    else if (!smooth)
      addDirtyRect(page, dirty, QImage(), false);
    else if (drawn)
      addBlurryRect(dirty);
    else
      addDelayDrawRect(dirty);
    return;
  }

  QImage image;
  if (inPage.isEmpty()) {
    image = layout->findCache(page);
  } else {
    bool valid = false;
    QImage found = layout->findCache(page, &valid);
    if (!valid) {
      // The first paint waits for its page; later ones a moment for a page
      // rendered ahead that is nearly done, rather than show it blank or
      // stretched: at a key-repeat rate the keys then wait for the pages.
      const int waitMs = !pagesShown_          ? YSPageRenderer::kRenderWaitMs
                         : inSmoothOperation() ? 0
                                               : int(paintWaitDue_.remainingTime());
      if (QImage ahead = takeRenderedAhead(page, waitMs); !ahead.isNull()) {
        pageLayout_->addCache(page, ahead);
        found = ahead;
        valid = true;
      }
    }
    if (!found.isNull()) {
      if (!drawImage(painter, found, valid, p, inPage))
        painter.fillRect(inPage, Qt::white);
      if (valid)
        image = found;
    } else {
      painter.fillRect(inPage, Qt::white);
    }
  }
  addDirtyRect(page, dirty, image, false);
}

bool YSPageView::drawImage(QPainter& painter, const QImage& image, bool isValid,
                           const QRectF& imageRect, const QRectF& dirtyRect) const
{
  if (image.isNull() || imageRect.isEmpty() || dirtyRect.isEmpty())
    return false;
  const QRectF both = imageRect & dirtyRect;
  if (both.isEmpty())
    return false;
  const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
  if (!isValid) {
    if (!both.intersects(clientRect()))
      return false;
    // Stretched stale images: no interpolation.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  }
  const QPainter::CompositionMode mode = painter.compositionMode();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (dirtyRect.contains(imageRect)) {
    painter.drawImage(imageRect, image);
  } else {
    const double sx = image.width() / imageRect.width();
    const double sy = image.height() / imageRect.height();
    QRectF source = both.translated(-imageRect.topLeft());
    source =
        QRectF(source.left() * sx, source.top() * sy, source.width() * sx, source.height() * sy);
    source = normalizeImageCropRect(image, source);
    const QRectF target(source.left() / sx + imageRect.left(), source.top() / sy + imageRect.top(),
                        source.width() / sx, source.height() / sy);
    painter.drawImage(target, image, source);
  }
  painter.setCompositionMode(mode);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  return true;
}

void YSPageView::warmPaintPath()
{
  static const bool warmed = [] {
    // The same formats and calls as a page's paint, on a few pixels, so the
    // first page shown does not pay the set-up. Narrow but tall: Qt hands
    // fills and draws of many rows to its paint threads, which start here.
    constexpr int kRows = 256;
    QImage page(4, kRows, QImage::Format_RGBA8888_Premultiplied);
    page.fill(Qt::white);
    for (QImage::Format target : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
      QImage screen(8, kRows + 8, target);
      QPainter painter(&screen);
      painter.fillRect(QRectF(0, 0, 8, kRows + 8), Qt::gray);
      painter.drawImage(QRectF(1, 1, 4, kRows), page);
      painter.drawImage(QRectF(2, 2, 3, kRows - 1), page, QRectF(0, 0, 4, kRows));
    }
    return true;
  }();
  (void)warmed;
}

QRectF YSPageView::normalizeImageCropRect(const QImage& image, const QRectF& rect)
{
  // Integral outward, then clamped to the image's pixels.
  const QRect r = rect.toAlignedRect();
  const int left = std::max(0, r.left());
  const int top = std::max(0, r.top());
  const int right = std::min(image.width(), r.left() + r.width());
  const int bottom = std::min(image.height(), r.top() + r.height());
  return QRectF(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void YSPageView::redrawBlurryRects()
{
  cancelDrawBlurryPage();
  for (const QRectF& r : blurryRects_)
    setNeedsDisplayInRect(r);
  blurryRects_.clear();
}

void YSPageView::startDelayDrawTimer()
{
  if (delayDrawRects_.empty() || delayDrawTimer_)
    return;
  delayDrawTimer_ = new QTimer(this);
  delayDrawTimer_->setSingleShot(true);
  connect(delayDrawTimer_, &QTimer::timeout, this, &YSPageView::delayDrawTimerMethod);
  delayDrawTimer_->start(kDelayDrawMs);
}

void YSPageView::killDelayDrawTimer()
{
  stopTimerLater(delayDrawTimer_);
}

void YSPageView::delayDrawTimerMethod()
{
  for (const QRectF& r : delayDrawRects_)
    setNeedsDisplayInRect(r);
  delayDrawRects_.clear();
  killDelayDrawTimer();
}
