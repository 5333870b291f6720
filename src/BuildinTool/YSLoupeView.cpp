/*
 * Renders the area around a page point at the loupe's zoom and marks the matching area on the page
 * view with a tracking rectangle. A new spot, zoom, size or page content goes through
 * updateLoupeView(), which drops both bitmaps so that the next paint starts a fresh engine draw
 * into ripContext_. If the first step does not complete it, one timer continues the draw while a
 * second copies the partial result to image_, the bitmap that is painted. drawHandle_ is non-null
 * while a draw is open, and finishDraw() must close it before ripContext_ is dropped.
 */
#include "BuildinTool/YSLoupeView.h"

#include "Common/EngineFrame.h"
#include "Common/RealMatrix.h"
#include "Common/YSTimerSource.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/RipDeviceInfo.h"
#include "DVAPI/YSDVPrefs.h"
#include "Document/YSPageViewDoc.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSPageView.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kStepBudget = 50;
// Four draw steps fall between two copies to the screen (0.2 / 0.05), so a slow page fills in
// visibly without a full bitmap copy after each step.
constexpr double kDrawPeriod = 0.05;
constexpr double kUpdatePeriod = 0.2;
constexpr uint32_t kPageSetChanges =
    kYSDocPagesInserted | kYSDocPagesDeleted | kYSDocPagesMoved | kYSDocPagesReplaced;

// A status above DD_DRAW_STATUS_DONE counts as unfinished just as DD_DRAW_STATUS_MORE does, so the
// timers keep running for it.
bool isComplete(int16_t code)
{
  return code <= DD_DRAW_STATUS_DONE && code != DD_DRAW_STATUS_MORE;
}

bool loupeToolActive(DVPageView view)
{
  _t_DVTool* tool = DVDocGetActiveTool(DVPageViewGetDVDoc(view));
  return tool && DVToolGetType(tool) == DUAtomFromString("Loupe");
}

// Holds an engine page for the length of a scope; acquiring and releasing each run in their own
// engine frame. page_ can be null, so test it before use. Copying is barred because two holders
// would release the same page twice.
struct PageHold {
  PageHold(DDDoc doc, int32_t page)
  {
    CallInEngineFrame([&] { page_ = DDDocAcquirePage(doc, page); });
  }
  ~PageHold()
  {
    if (page_)
      CallInEngineFrame([&] { DDPageRelease(page_); });
  }
  PageHold(const PageHold&) = delete;
  PageHold& operator=(const PageHold&) = delete;
  DDPage page_ = nullptr;
};

// Maps all four corners rather than two, because a rotated matrix can make any of them the extreme
// one.
QRectF bounding(const _t_DURealMatrix& m, double l, double b, double r, double t)
{
  float xs[] = {float(l), float(r), float(l), float(r)};
  float ys[] = {float(b), float(b), float(t), float(t)};
  for (int i = 0; i < 4; ++i)
    ASRealCoordinateTransform(&m, &xs[i], &ys[i]);
  const auto [x0, x1] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [y0, y1] = std::minmax_element(std::begin(ys), std::end(ys));
  // y up: top() holds the smaller value, bottom() the larger.
  return QRectF(QPointF(*x0, *y0), QPointF(*x1, *y1));
}

} // namespace

YSLoupeView::YSLoupeView(QWidget* parent) : QWidget(parent)
{
  setFocusPolicy(Qt::StrongFocus);
  pageViewsGoing_ = YSDocChanges::observe(
      nullptr, [this](const YSDocChange& change) { pageViewWillGo(change.pageView); },
      kYSDocPageViewWillGo);
}

YSLoupeView::~YSLoupeView()
{
  finishDraw(DD_DRAW_STATUS_STOPPED);
}

// A higher zoom shrinks the marked area as well as enlarging the picture, so both are redone.
void YSLoupeView::setZoom(DUFixed zoom)
{
  zoom_ = zoom;
  updateLoupeRect();
  updateLoupeView();
}

void YSLoupeView::setView(DVPageView view, int32_t pageNum, const _t_DUFixedPoint& point)
{
  // The old rectangle has to go while pageView_ still names the old view, since hideLoupeRect()
  // works on that member. A null view takes this branch too whenever a view was attached.
  if (pageView_ && view != pageView_) {
    hideLoupeRect();
    pageView_ = nullptr;
  }
  if (view) {
    pageView_ = view;
    pageNum_ = pageNum;
    point_ = point;
    observe();
    updateLoupeRect();
  } else {
    changes_.reset();
    observed_ = nullptr;
  }
  updateLoupeView();
}

// Subscribes again only when the document differs or the subscription has ended, so moving the
// loupe within one document keeps the same observer.
void YSLoupeView::observe()
{
  const DDDoc doc = DVDocGetDDDoc(DVPageViewGetDVDoc(pageView_));
  if (doc == observed_ && changes_.active())
    return;
  observed_ = doc;
  changes_ = YSDocChanges::observe(doc, [this](const YSDocChange& c) { onChange(c); });
}

void YSLoupeView::onChange(const YSDocChange& change)
{
  if (!pageView_ || change.doc != observed_)
    return;
  // pageNum_ is not adjusted when pages come, go or move: the loupe stays on the same number,
  // which may now be another page with another crop box, or be out of range. Both rectangle and
  // picture are therefore redone.
  if (change.flags & kPageSetChanges) {
    updateLoupeRect();
    updateLoupeView();
    return;
  }
  // The changed range includes both ends: pages 2 to 4 cover a loupe on page 4. The spot has not
  // moved, so the rectangle is left alone.
  const bool onShownPage = change.firstPage <= pageNum_ && pageNum_ <= change.lastPage;
  if ((change.flags & (kYSDocPageContents | kYSDocAnnots)) && onShownPage)
    updateLoupeView();
}

void YSLoupeView::pageViewWillGo(DVPageView view)
{
  if (view != pageView_)
    return;
  // A listener may delete the loupe.
  const QPointer<YSLoupeView> alive(this);
  emit pageViewWillClose();
  // A listener may already have detached the loupe or moved it to another view; the second test
  // keeps this call from undoing that.
  if (alive && alive->pageView_ == view)
    alive->setView(nullptr, 0, {});
}

void YSLoupeView::updateLoupeView()
{
  // The engine was given a pointer into ripContext_'s pixels, so the draw must end before the
  // bitmap is released.
  finishDraw(DD_DRAW_STATUS_STOPPED);
  ripContext_ = QImage();
  image_ = QImage();
  update();
}

void YSLoupeView::updateLoupeRect()
{
  if (!pageView_ || !loupeToolActive(pageView_))
    return;
  // The callback and this pointer together identify the overlay. If it is already being tracked it
  // is redrawn, otherwise tracking begins with the same pair.
  if (DVPageViewIsTracking(pageView_, &YSLoupeView::drawLoupeRectProc, this))
    DVPageViewTrackingDraw(pageView_, nullptr);
  else
    DVPageViewTrackingBegin(pageView_, &YSLoupeView::drawLoupeRectProc, this);
}

// Ends tracking only if it belongs to this loupe, so another overlay on the same page view is not
// cut off.
void YSLoupeView::hideLoupeRect()
{
  if (pageView_ && DVPageViewIsTracking(pageView_, &YSLoupeView::drawLoupeRectProc, this))
    DVPageViewTrackingEnd(pageView_);
}

bool YSLoupeView::marks(DVPageView view) const
{
  // The cast only fits the void* parameter; the pointer serves as an identity to compare.
  return view && DVPageViewIsTracking(view, &YSLoupeView::drawLoupeRectProc,
                                      const_cast<YSLoupeView*>(this));
}

// Asks for the page count each time, because deleted pages can leave pageNum_ past the end.
bool YSLoupeView::pageInRange() const
{
  return pageView_ && pageNum_ >= 0 && pageNum_ < DVPageViewGetNumPages(pageView_);
}

QRectF YSLoupeView::loupeRect() const
{
  if (!pageInRange())
    return {};
  _t_DUFixedRect crop{};
  {
    PageHold held(DVDocGetDDDoc(DVPageViewGetDVDoc(pageView_)), pageNum_);
    if (held.page_)
      CallInEngineFrame([&] { DDPageGetCropBox(held.page_, &crop); });
  }
  _t_DURealRect limitRect{};
  float cx = 0, cy = 0;
  // Both conversions run with pageNum_ as the page, so crop box and point end up in the same view
  // coordinates.
  DVPageViewOnPage(pageView_, pageNum_, [&] {
    DVPageViewRectToView(pageView_, &crop, &limitRect);
    DVPageViewPointToView(pageView_, &point_, &cx, &cy);
  });
  const double viewZoom = DUFixedToFloat(DVPageViewGetZoom(pageView_));
  // The marked size is the widget's size scaled by view zoom over loupe zoom: with the view at 100
  // per cent and the loupe at 200, q is 0.5 and a widget 280 wide marks 140. A zoom of zero gives
  // an empty size instead of a division by zero.
  const double q = zoom_ > 0 ? viewZoom / DUFixedToFloat(zoom_) : 0;
  const QRectF limit =
      QRectF(QPointF(limitRect.left, limitRect.top), QPointF(limitRect.right, limitRect.bottom))
          .normalized();
  QRectF r(0, 0, width() * q, height() * q);
  r.moveCenter(QPointF(cx, cy));
  // Pushes the rectangle back inside the crop box. Left is tested after right and top after
  // bottom, so a rectangle larger than the page lines up with the page's left and top edges.
  // drawLoupeView() settles the same case the same way, which keeps mark and picture in step.
  if (r.right() > limit.right())
    r.moveRight(limit.right());
  if (r.left() < limit.left())
    r.moveLeft(limit.left());
  if (r.bottom() > limit.bottom())
    r.moveBottom(limit.bottom());
  if (r.top() < limit.top())
    r.moveTop(limit.top());
  return r;
}

void YSLoupeView::drawLoupeRectProc(void*, const _t_DVViewRectD* bounds, void* data)
{
  static_cast<YSLoupeView*>(data)->drawLoupeRect(bounds);
}

void YSLoupeView::drawLoupeRect(const _t_DVViewRectD* bounds)
{
  QPainter* painter = YSCurrentPainter();
  if (!painter || !pageInRange())
    return;
  const QRectF r = loupeRect();
  // With null bounds the rectangle is drawn without this test.
  if (bounds && !r.intersects(QRectF(bounds->x, bounds->y, bounds->width, bounds->height)))
    return;
  // The painter is borrowed, so its pen and brush are put back afterwards.
  painter->save();
  QPen pen(YSDVPrefs::shared().clrLoupeColor);
  pen.setWidthF(2);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(r);
  painter->restore();
}

void YSLoupeView::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  if (!pageInRange()) {
    painter.fillRect(rect(), Qt::gray);
    return;
  }
  // Rendering starts here rather than in the setters, so several changes before one paint cost a
  // single draw. If no draw could be started, image_ stays null, the widget is white and the next
  // paint tries again.
  if (image_.isNull())
    drawLoupeView();
  if (!image_.isNull())
    painter.drawImage(QRectF(rect()), image_);
  else
    painter.fillRect(rect(), Qt::white);
}

void YSLoupeView::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  updateLoupeRect();
  updateLoupeView();
}

void YSLoupeView::drawLoupeView()
{
  // The bitmap is sized in device pixels: a width of 280 at a ratio of 2 gives 560. paintEvent()
  // scales it back to the widget's rectangle.
  const double k = devicePixelRatioF();
  const int w = int(std::ceil(width() * k));
  const int h = int(std::ceil(height() * k));
  if (w <= 0 || h <= 0)
    return;
  ripContext_ = QImage(w, h, QImage::Format_RGBA8888_Premultiplied);
  if (ripContext_.isNull())
    return;
  ripContext_.fill(Qt::white);
  YSPageView* ys = YSPageView::fromHandle(pageView_);
  // Line weights count as shown when the page view or its document object cannot be had.
  const bool lineWeights = !ys || !ys->getDoc() || ys->getDoc()->isShowLineWeights();
  const DUFixed viewZoom = DVPageViewGetZoom(pageView_);
  const int16_t viewRotation = DVPageViewGetRotate(pageView_);
  PageHold held(DVDocGetDDDoc(DVPageViewGetDVDoc(pageView_)), pageNum_);
  if (!held.page_)
    return;
  CallInEngineFrame([&] {
    const double dpi = YSDVPrefs::shared().dpi;
    // Pixels per point at the preferred resolution, cut to a 16.16 value: 96 dpi at 200 per cent
    // gives 174762, about 2.67.
    const DUFixed scaled = DUFixed(std::trunc(dpi * double(zoom_) / 72.0));
    const float s = float(k * DUFixedToFloat(scaled));
    _t_DURealMatrix m{};
    ASRealMatrixIdentity(&m);
    ASRealMatrixScale(&m, s, s);
    // View and page rotation add up and are brought into 0..359, negatives included: 90 + 270
    // gives 0. The matrix then gets the opposite turn, so 90 becomes 270.
    const int turn = ((viewRotation + DDPageGetRotate(held.page_)) % 360 + 360) % 360;
    ASRealMatrixRotate(&m, int16_t((360 - turn) % 360));
    _t_DUFixedRect crop{};
    DDPageGetCropBox(held.page_, &crop);
    const QRectF r = bounding(m, DUFixedToFloat(crop.left), DUFixedToFloat(crop.bottom),
                              DUFixedToFloat(crop.right), DUFixedToFloat(crop.top));
    float px = float(DUFixedToFloat(point_.h)), py = float(DUFixedToFloat(point_.v));
    ASRealCoordinateTransform(&m, &px, &py);
    // y up: bottom is the smaller value.
    double left = px - w / 2.0, right = px + w / 2.0;
    double bottom = py - h / 2.0, top = py + h / 2.0;
    auto shiftX = [&](double d) { left += d, right += d; };
    auto shiftY = [&](double d) { bottom += d, top += d; };
    // The window of w by h pixels starts centred on the point and is shifted to stay on the page.
    // The later test wins on each axis, here left and top.
    if (right > r.right())
      shiftX(r.right() - right);
    if (left < r.left())
      shiftX(r.left() - left);
    if (bottom < r.top())
      shiftY(r.top() - bottom);
    if (top > r.bottom())
      shiftY(r.bottom() - top);
    // Moves the window's lower left corner to the bitmap's origin.
    m.h -= float(left);
    m.v -= float(bottom);
    // The inverse matrix turns the bitmap's area back into page coordinates, which limits the draw
    // to what the loupe shows. back.bottom() is the larger y and so becomes the rectangle's top.
    _t_DURealMatrix inverse{};
    ASRealMatrixInv(&m, &inverse);
    const QRectF back = bounding(inverse, 0, 0, w, h);
    const _t_DUFixedRect update{FloatToDUFixed(back.left()), FloatToDUFixed(back.bottom()),
                                FloatToDUFixed(back.right()), FloatToDUFixed(back.top())};
    _t_RipDeviceInfo device{};
    // The row length is passed in pixels, hence the division by the format's four bytes per pixel.
    FillRipDeviceinfo(&device, w, h, int32_t(ripContext_.bytesPerLine() / 4));
    const int32_t flags = DD_DRAW_ANNOTS | (lineWeights ? 0 : DD_DRAW_HIDE_LINE_WEIGHTS);
    // The last argument is the reciprocal of the view's zoom: at 50 per cent, 0x8000, it is
    // 0x20000.
    drawHandle_ = DDPageDrawBegin(held.page_, &m, flags, &update, 1, &device, ripContext_.bits(),
                                  nullptr, nullptr, DUFixedDiv(0x10000, viewZoom));
  });
  if (!drawHandle_)
    return;
  int16_t code = DD_DRAW_STATUS_ERROR;
  CallInEngineFrame([&] { code = DDPageDrawInterval(drawHandle_, kStepBudget); });
  // A deep copy, because the engine goes on writing into ripContext_; a plain assignment would
  // share those pixels.
  image_ = ripContext_.copy();
  if (isComplete(code)) {
    finishDraw(code);
    ripContext_ = QImage();
  } else {
    startTimer();
  }
}

void YSLoupeView::startTimer()
{
  if (!drawTimer_)
    drawTimer_ = YSStartTimer(kDrawPeriod, true, [this] { drawTimerMethod(); });
  if (!updateTimer_)
    updateTimer_ = YSStartTimer(kUpdatePeriod, true, [this] { updateTimerMethod(); });
}

void YSLoupeView::killDrawTimer()
{
  drawTimer_.reset();
}

void YSLoupeView::killUpdateTimer()
{
  updateTimer_.reset();
}

// Does nothing when no draw is open, so callers need not check. The member is cleared before the
// engine call, so anything reached from there sees no open draw. ripContext_ is left for the
// caller, as drawTimerMethod() still copies from it.
void YSLoupeView::finishDraw(int16_t code)
{
  if (!drawHandle_)
    return;
  void* handle = drawHandle_;
  drawHandle_ = nullptr;
  CallInEngineFrame([&] { DDPageDrawEnd(handle, code); });
  killDrawTimer();
  killUpdateTimer();
}

void YSLoupeView::drawTimerMethod()
{
  if (!drawHandle_) {
    killDrawTimer();
    return;
  }
  int16_t code = DD_DRAW_STATUS_ERROR;
  CallInEngineFrame([&] { code = DDPageDrawInterval(drawHandle_, kStepBudget); });
  if (!isComplete(code))
    return;
  finishDraw(code);
  // The picture is taken after the draw has ended and before ripContext_ is cleared, replacing the
  // last partial copy.
  image_ = ripContext_.copy();
  update();
  ripContext_ = QImage();
}

void YSLoupeView::updateTimerMethod()
{
  if (ripContext_.isNull()) {
    killUpdateTimer();
    return;
  }
  image_ = ripContext_.copy();
  update();
}

void YSLoupeView::keyPressEvent(QKeyEvent* event)
{
  // Angles run counterclockwise from the right; -1 marks a key that goes on to QWidget.
  int angle = -1;
  switch (event->key()) {
  case Qt::Key_Up:
    angle = 90;
    break;
  case Qt::Key_Down:
    angle = 270;
    break;
  case Qt::Key_Left:
    angle = 180;
    break;
  case Qt::Key_Right:
    angle = 0;
    break;
  default:
    break;
  }
  if (angle < 0 || !pageInRange()) {
    QWidget::keyPressEvent(event);
    return;
  }
  moveBy(angle);
}

void YSLoupeView::moveBy(int keyAngle)
{
  PageHold held(DVDocGetDDDoc(DVPageViewGetDVDoc(pageView_)), pageNum_);
  if (!held.page_)
    return;
  int16_t pageRotation = 0;
  _t_DUFixedRect crop{};
  CallInEngineFrame([&] {
    pageRotation = DDPageGetRotate(held.page_);
    DDPageGetCropBox(held.page_, &crop);
  });
  // Ten view pixels in page units: at 200 per cent the point moves by 5, so a key press covers the
  // same distance on screen at any zoom.
  const DUFixed step = DUFixedDiv(FloatToDUFixed(10.0), DVPageViewGetZoom(pageView_));
  // Turns the key's direction into a page direction: Up (90) on a page rotated by 90 gives 180, so
  // h decreases.
  const int angle = ((pageRotation + keyAngle + DVPageViewGetRotate(pageView_)) % 360 + 360) % 360;
  switch (angle) {
  case 0:
    point_.h += step;
    break;
  case 90:
    point_.v += step;
    break;
  case 180:
    point_.h -= step;
    break;
  case 270:
    point_.v -= step;
    break;
  default:
    break;
  }
  // The point stays within the crop box. The box's edges are sorted first because std::clamp needs
  // its lower bound not to exceed the upper.
  point_.h = std::clamp(point_.h, std::min(crop.left, crop.right), std::max(crop.left, crop.right));
  point_.v = std::clamp(point_.v, std::min(crop.bottom, crop.top), std::max(crop.bottom, crop.top));
  updateLoupeRect();
  updateLoupeView();
}
