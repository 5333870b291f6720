/*
 * Runs a capture on a frozen picture: a selection is dragged out, adjusted, tagged, then saved or
 * copied. Left-button input goes through press, drag and release. m_bSelectRgn marks a selection
 * being dragged out, m_bSelectOK a finished one, and m_bDrag an adjustment or a tag stroke. The
 * stroke lives in m_CurrTagInfo; on release it joins m_TagList or, for text, becomes
 * m_CurrTextTagInfo, which joins the list through saveTextInfo. Painting and export both draw the
 * picture y down, then flip the painter for the tags.
 */
#include "ScreenShot/CYDlgCaptureScreenView.h"

#include "Common/LocalizedString.h"
#include "Common/RectHitTest.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVSysCursor.h"
#include "DVAPI/ModalRunner.h"
#include "ScreenShot/CScreenShotToolbar.h"
#include "ScreenShot/CTagEditCtrl.h"
#include "ScreenShot/CYCaptureSavePanel.h"
#include "ScreenShot/CYTagPropertyMgr.h"
#include "ScreenShot/CYTextTagInfo.h"
#include "ScreenShot/CaptureEdges.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <cmath>

namespace {

const QColor kOutline(87, 133, 52);
// The alpha of 128 lets the picture show through at about half strength.
const QColor kDimming(182, 227, 235, 128);

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorCross = 1000;
constexpr int32_t kCursorCrossPlus = 1306;

QRectF grown(const QRectF& r, double by)
{
  return r.adjusted(-by, -by, by, by);
}

void alertNotSaved(const QString& path)
{
  DVAlertNote(YSLocalizedFormat("IDS_SCREENSHOT_SAVE_FAILED", {QFileInfo(path).fileName()})
                  .toUtf8()
                  .constData());
}

bool isEmptyRect(const QRectF& r)
{
  return r.width() <= 0 || r.height() <= 0;
}

} // namespace

CYDlgCaptureScreenView::CYDlgCaptureScreenView(const QImage& picture, void* doc, QWidget* parent)
    : QWidget(parent), m_dcMem(picture)
{
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // drawRegion covers the requested area with the picture, so Qt need not erase the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_Toolbar = new CScreenShotToolbar(doc, this);
  m_Toolbar->setHidden(true);
  mouseTip_ = LocalizedString::Lookup(QStringLiteral("IDS_SCREEN_SHOT_MOUSETIP"));
  // The huge bounds keep the hint from being limited while it is measured; mouseTipRect uses this
  // size from then on.
  m_mouseTipSize = QFontMetricsF(font()).boundingRect(QRectF(0, 0, 1e6, 1e6), 0, mouseTip_).size();
}

CYDlgCaptureScreenView::~CYDlgCaptureScreenView() = default;

QPointF CYDlgCaptureScreenView::viewPoint(const QPointF& widgetPos) const
{
  return QPointF(widgetPos.x(), height() - widgetPos.y());
}

// Reflects the rectangle's far edge, because y names the bottom edge on one side and the top edge
// on the other. In a view 100 high, y 70 with height 20 becomes y 10; the same formula turns it
// back.
QRectF CYDlgCaptureScreenView::widgetRect(const QRectF& r) const
{
  return QRectF(r.x(), height() - (r.y() + r.height()), r.width(), r.height());
}

// With y up, QRectF::topLeft() holds the smallest y and so is the selection's lower-left corner.
// With that corner at (100, 50), view point (120, 90) becomes (20, 40).
QPointF CYDlgCaptureScreenView::convertPointToSelection(const QPointF& point) const
{
  return point - m_rectSelect.topLeft();
}

QPointF CYDlgCaptureScreenView::convertPointFromSelection(const QPointF& point) const
{
  return point + m_rectSelect.topLeft();
}

QRectF CYDlgCaptureScreenView::convertRectToSelection(const QRectF& rect) const
{
  return rect.translated(-m_rectSelect.topLeft());
}

QRectF CYDlgCaptureScreenView::convertRectFromSelection(const QRectF& rect) const
{
  return rect.translated(m_rectSelect.topLeft());
}

void CYDlgCaptureScreenView::invalidateView(const QRectF& viewRect)
{
  // toAlignedRect rounds outwards, so pixels only partly covered by a fractional edge are
  // repainted too.
  update(widgetRect(viewRect).toAlignedRect());
}

void CYDlgCaptureScreenView::invalidateTag(const CYTagInfo& tag)
{
  invalidateView(convertRectFromSelection(tag.invalidateRect()));
}

// Tags can reach outside the selection, so this union is what must be repainted when the selection
// changes. It counts the tags in m_TagList, not the open text or the stroke in progress.
void CYDlgCaptureScreenView::updateTagInfoMaxRect()
{
  m_rectTagMax = m_rectSelect;
  for (const auto& tag : m_TagList)
    m_rectTagMax = m_rectTagMax.united(convertRectFromSelection(tag->invalidateRect()));
}

QRectF CYDlgCaptureScreenView::mouseTipRect(const QPointF& point) const
{
  // The hint goes to the right of and below the pointer, then is pushed back inside the view. With
  // a view 800 wide and a hint 100 wide, a pointer at x 750 gives 770, which is cut to 700.
  double x = point.x() + 20;
  double y = point.y() - m_mouseTipSize.height();
  if (x > width() - m_mouseTipSize.width())
    x = width() - m_mouseTipSize.width();
  if (y < 0)
    y = 0;
  return QRectF(QPointF(x, y), m_mouseTipSize);
}

void CYDlgCaptureScreenView::paintEvent(QPaintEvent* event)
{
  QPainter painter(this);
  const QRect r = event->rect();
  // Turns Qt's y-down rectangle into the y-up region that drawRegion expects.
  drawRegion(painter, QRectF(r.x(), height() - r.y() - r.height(), r.width(), r.height()));
}

void CYDlgCaptureScreenView::drawRegion(QPainter& painter, const QRectF& region)
{
  const QRectF bounds(0, 0, width(), height());
  const QRectF area = widgetRect(region).intersected(bounds);
  painter.setClipRect(area);
  // Only the region's part of the picture, which is in its own pixels.
  const double sx = width() > 0 ? m_dcMem.width() / bounds.width() : 1;
  const double sy = height() > 0 ? m_dcMem.height() / bounds.height() : 1;
  // For example, a picture 2000 pixels wide in a view 1000 wide gives sx = 2, so x 100 to 300 of
  // the view reads picture pixels 200 to 600.
  painter.drawImage(area, m_dcMem,
                    QRectF(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy));
  painter.save();
  // From here y runs up, as the selection and tags need. The picture is drawn before this, or it
  // would come out upside down.
  painter.setTransform(QTransform(1, 0, 0, -1, 0, height()), true);
  // An empty rectangle means the extent was reset, as dropSelection does, and has to be worked out
  // again before the test below.
  if (m_rectTagMax.isEmpty())
    updateTagInfoMaxRect();
  if (region.intersects(m_rectTagMax)) {
    painter.save();
    // Tags keep their positions relative to the selection's corner, so moving the origin there
    // places them all.
    painter.translate(m_rectSelect.topLeft());
    if (m_CurrTextTagInfo)
      m_CurrTextTagInfo->draw(painter);
    for (const auto& tag : m_TagList)
      tag->draw(painter);
    if (m_CurrTagInfo)
      m_CurrTagInfo->draw(painter);
    painter.restore();
  }
  const bool selecting = m_bSelectOK || m_bSelectRgn;
  if (selecting || region.intersects(m_rectSelect)) {
    if (selecting) {
      painter.setPen(QPen(kOutline, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(m_rectSelect);
    }
    // With no area selected and no drag under way, the picture stays undimmed. A drag that has
    // only just begun dims it at once.
    if (!(isEmptyRect(m_rectSelect) && !m_bSelectRgn && !m_bDrag)) {
      // The bounds less the selection, as four bands: the same area as
      // an even-odd path of both, without rasterising the whole view.
      const QRectF sel = m_rectSelect.intersected(bounds);
      const double selTop = sel.y() + sel.height();
      // With bounds 100 x 80 and a selection at (20, 10) sized 30 x 40, the bands are 100 x 10
      // below, 100 x 30 above, 20 x 40 left and 50 x 40 right. They must not overlap, because the
      // translucent colour would be darker or denser where painted twice.
      painter.fillRect(QRectF(0, 0, bounds.width(), sel.y()), kDimming);
      painter.fillRect(QRectF(0, selTop, bounds.width(), bounds.height() - selTop), kDimming);
      painter.fillRect(QRectF(0, sel.y(), sel.x(), sel.height()), kDimming);
      painter.fillRect(QRectF(sel.x() + sel.width(), sel.y(),
                              bounds.width() - sel.x() - sel.width(), sel.height()),
                       kDimming);
    }
  }
  // Back to y down before the hint is drawn, since text under the flip would be mirrored.
  painter.restore();
  if (m_bShowMouseTip) {
    const QRectF tip = mouseTipRect(viewPoint(mapFromGlobal(QCursor::pos())));
    if (tip.intersects(region)) {
      // Remembered so that pointerMoved can repaint the place the hint is leaving.
      m_mouseTipRC = tip;
      const QRectF at = widgetRect(tip);
      painter.setPen(Qt::white);
      // Four white copies shifted by one unit form an outline that keeps the black text readable
      // on dark areas.
      for (const QPointF& offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, 1), QPointF(0, -1)})
        painter.drawText(at.translated(offset), 0, mouseTip_);
      painter.setPen(Qt::black);
      painter.drawText(at, 0, mouseTip_);
    }
  }
}

int32_t CYDlgCaptureScreenView::zoneAt(const QPointF& point) const
{
  return HitTest(true, 3, point, grown(m_rectSelect, 1));
}

void CYDlgCaptureScreenView::setCursorNumber(int32_t number)
{
  // When the system gives no cursor for the number, kCursorArrow falls back to Qt's arrow and
  // other numbers to the cross.
  DVCursor cursor = DVSysGetStandardCursor(number);
  setCursor(cursor ? *DVCursorToQCursor(cursor)
                   : QCursor(number == kCursorArrow ? Qt::ArrowCursor : Qt::CrossCursor));
}

void CYDlgCaptureScreenView::mouseMoveEvent(QMouseEvent* event)
{
  const QPointF point = viewPoint(event->position());
  if (event->buttons() & Qt::LeftButton)
    drag(point);
  else
    pointerMoved(point);
}

void CYDlgCaptureScreenView::pointerMoved(const QPointF& point)
{
  if (m_nTagMode != 0 && m_rectSelect.contains(point)) {
    if (m_nTagMode == kCYTagText) {
      // An open text box chooses the cursor first; the tag cursor is set only when the point is
      // not the box's.
      if (!(m_CurrTextTagInfo && m_CurrTextTagInfo->onMouseMove(point)))
        setCursorNumber(kCursorCrossPlus);
    } else {
      setCursorNumber(kCursorCross);
    }
    return;
  }
  if (m_bShowMouseTip) {
    // Both the hint's last drawn place and its new one are repainted, each a unit larger, because
    // the white outline reaches beyond the rectangle.
    invalidateView(grown(m_mouseTipRC, 1));
    invalidateView(grown(mouseTipRect(point), 1));
  }
  if (m_bSelectRgn || m_bDrag)
    return;
  const int32_t zone = zoneAt(point);
  const QPoint at = widgetRect(QRectF(point, QSizeF())).topLeft().toPoint();
  // The tool bar lies outside the selection, where the zone's own cursor would otherwise be shown.
  if (zone == kHitOutside && m_Toolbar->isVisible() && m_Toolbar->geometry().contains(at))
    setCursorNumber(kCursorArrow);
  else
    setCursorNumber(GetCursorId(zone));
}

void CYDlgCaptureScreenView::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::RightButton) {
    emit closeRequested();
    return;
  }
  if (event->button() == Qt::LeftButton)
    press(viewPoint(event->position()));
}

// Chooses what the drag will do: draw a tag when a tag mode is on and the point is in the
// selection, start a new selection when outside it, or adjust the present one otherwise. drag and
// release rely on the state set here.
void CYDlgCaptureScreenView::press(const QPointF& point)
{
  m_bShowMouseTip = false;
  if (m_nTagMode != 0 && m_rectSelect.contains(point)) {
    setCursorNumber(m_nTagMode == kCYTagText ? kCursorCrossPlus : kCursorCross);
    m_bDrag = true;
    m_StartPoint = point;
    // The open text is committed first, so that release can put a new text tag in
    // m_CurrTextTagInfo without destroying typed text.
    saveTextInfo();
    const QPointF at = convertPointToSelection(point);
    switch (m_nTagMode) {
    case kCYTagArrow:
      m_CurrTagInfo = std::make_unique<CYArrowTagInfo>(at);
      break;
    case kCYTagText:
      m_CurrTagInfo = std::make_unique<CYTextTagInfo>(at, this);
      break;
    case kCYTagPencil: {
      auto pencil = std::make_unique<CYPencilTagInfo>();
      // The path's first point is recorded with 0; drag adds the later ones with 1.
      pencil->addPathDataRec({0, at});
      m_CurrTagInfo = std::move(pencil);
      break;
    }
    default:
      m_CurrTagInfo = std::make_unique<CYRectangleTagInfo>(at, m_nTagMode);
      break;
    }
    return;
  }
  const int32_t zone = zoneAt(point);
  if (zone == kHitOutside) {
    // A new selection discards the finished one along with its tags and any open text.
    if (m_bSelectOK)
      dropSelection();
    m_bSelectOK = false;
    m_bSelectRgn = true;
    m_beginPoint = point;
    m_rectSelect = QRectF(point, QSizeF(0, 0));
    update();
    return;
  }
  m_dwDragType = static_cast<uint64_t>(zone);
  m_ptOld = point;
  m_bDrag = true;
  saveTextInfo();
}

// Clears what belongs to the selection, without committing open text. The callers set a new
// m_rectSelect afterwards, and the empty m_rectTagMax makes the next paint or drag work out the
// extent again.
void CYDlgCaptureScreenView::dropSelection()
{
  m_nTagMode = 0;
  m_Toolbar->setHidden(true);
  m_Toolbar->setUndoEnabled(false);
  m_TagList.clear();
  m_CurrTagInfo.reset();
  m_CurrTextTagInfo.reset();
  m_rectTagMax = QRectF();
}

void CYDlgCaptureScreenView::drag(const QPointF& point)
{
  if (m_nTagMode != 0 && m_CurrTagInfo) {
    // Repainted before and after the change, so that a shrinking shape leaves no trace of its old
    // extent.
    invalidateTag(*m_CurrTagInfo);
    const QPointF at = convertPointToSelection(point);
    if (auto* pencil = dynamic_cast<CYPencilTagInfo*>(m_CurrTagInfo.get()))
      pencil->addPathDataRec({1, at});
    else if (auto* shape = dynamic_cast<CYRectangleTagInfo*>(m_CurrTagInfo.get()))
      shape->setEndPoint(at);
    else if (auto* text = dynamic_cast<CYTextTagInfo*>(m_CurrTagInfo.get()))
      text->setEndPoint(at);
    invalidateTag(*m_CurrTagInfo);
    return;
  }
  if (m_bSelectRgn && !m_bSelectOK) {
    invalidateView(grown(m_rectSelect, 1));
    // normalized() keeps the size positive whichever way the pointer goes: from (50, 80) to (20,
    // 30) gives x 20, y 30, width 30, height 50.
    m_rectSelect = QRectF(m_beginPoint, point).normalized();
    invalidateView(grown(m_rectSelect, 1));
    return;
  }
  if (!m_bDrag)
    return;
  if (m_rectTagMax.isEmpty())
    updateTagInfoMaxRect();
  // The old extent is repainted here and the new one below. Tags are stored relative to the
  // selection's corner, so they shift when that corner moves; the extra unit covers the outline.
  invalidateView(grown(m_rectTagMax, 1));
  const QRectF bounds(0, 0, width(), height());
  CaptureDragEdges(m_rectSelect, m_dwDragType, m_ptOld, point, &bounds);
  updateTagInfoMaxRect();
  invalidateView(grown(m_rectTagMax, 1));
  moveToolbar();
}

void CYDlgCaptureScreenView::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    release(viewPoint(event->position()));
}

void CYDlgCaptureScreenView::release(const QPointF& point)
{
  if (m_nTagMode != 0 && m_CurrTagInfo) {
    m_bDrag = false;
    // A click without movement makes no tag, except with the pencil, whose single point is kept.
    if (m_CurrTagInfo->type() != kCYTagPencil && point == m_StartPoint) {
      m_CurrTagInfo.reset();
      return;
    }
    if (m_CurrTagInfo->type() == kCYTagText) {
      // Ownership passes from m_CurrTagInfo to m_CurrTextTagInfo, so the raw pointer stays valid
      // below. The text is not in m_TagList yet; saveTextInfo puts it there when editing ends.
      auto* text = static_cast<CYTextTagInfo*>(m_CurrTagInfo.release());
      m_CurrTextTagInfo.reset(text);
      if (!text->isEditing())
        text->startEdit(m_rectSelect.topLeft());
      invalidateTag(*text);
    } else {
      m_TagList.push_back(std::move(m_CurrTagInfo));
      m_Toolbar->setUndoEnabled(true);
    }
    updateTagInfoMaxRect();
    m_CurrTagInfo.reset();
    return;
  }
  m_bDrag = false;
  // This release ended an adjustment, or no selection was being dragged out, so there is nothing
  // to finish.
  if (m_bSelectOK || !m_bSelectRgn)
    return;
  setCursorNumber(GetCursorId(zoneAt(point)));
  m_bSelectRgn = false;
  // A plain click, or a drag with no width or no height, ends the capture instead of making a
  // selection.
  if (isEmptyRect(m_rectSelect)) {
    emit closeRequested();
    return;
  }
  m_bSelectOK = true;
  moveToolbar();
  m_Toolbar->setHidden(false);
}

// Replaces Qt's default handling, which would treat the second click as another press and could
// start a tag. Inside the selection with a tag mode on, it asks the tool bar to uncheck the tag
// button; elsewhere it accepts the capture.
void CYDlgCaptureScreenView::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (event->button() == Qt::RightButton) {
    emit closeRequested();
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  const QPointF point = viewPoint(event->position());
  if (m_rectSelect.contains(point) && m_nTagMode != 0)
    m_Toolbar->unCheckCurrTagButton();
  else
    onOK();
}

void CYDlgCaptureScreenView::moveToolbar()
{
  if (isEmptyRect(m_rectSelect))
    return;
  const double w = m_Toolbar->width();
  const double h = m_Toolbar->height();
  // The bar is aligned with the selection's right edge and put one unit below it. With a bar 40
  // high and a selection from y 300, y is 259. For a selection from y 20 to 220 that would be -21,
  // so the bar goes above, at 221, and the last check keeps it under the view's top.
  double x = std::max(0.0, m_rectSelect.x() + m_rectSelect.width() - w);
  double y = m_rectSelect.y() - h - 1;
  if (y < 0)
    y = m_rectSelect.y() + m_rectSelect.height() + 1;
  if (y > height() - h)
    y = height() - h;
  m_Toolbar->setScreenShotSize(static_cast<int>(m_rectSelect.width()),
                               static_cast<int>(m_rectSelect.height()));
  m_Toolbar->move(widgetRect(QRectF(x, y, w, h)).topLeft().toPoint());
}

// Closes the open text tag: one with text moves to m_TagList, an empty one is dropped. Does
// nothing when none is open.
void CYDlgCaptureScreenView::saveTextInfo()
{
  if (!m_CurrTextTagInfo)
    return;
  if (m_CurrTextTagInfo->isEditing())
    m_CurrTextTagInfo->endEdit();
  // The tag must be repainted before the move below, which leaves m_CurrTextTagInfo null.
  invalidateTag(*m_CurrTextTagInfo);
  const bool appended = !m_CurrTextTagInfo->isEmpty();
  if (appended)
    m_TagList.push_back(std::move(m_CurrTextTagInfo));
  m_CurrTextTagInfo.reset();
  if (appended) {
    m_Toolbar->setUndoEnabled(true);
    updateTagInfoMaxRect();
  }
}

void CYDlgCaptureScreenView::setTagMode(int32_t mode)
{
  if (mode == m_nTagMode)
    return;
  m_nTagMode = mode;
  // Switching to another tool commits the open text.
  if (mode != kCYTagText)
    saveTextInfo();
}

void CYDlgCaptureScreenView::refreshEdit()
{
  if (m_CurrTextTagInfo && m_CurrTextTagInfo->isEditing())
    m_CurrTextTagInfo->refreshEdit();
}

void CYDlgCaptureScreenView::undo()
{
  // Open text counts as the latest step: it is discarded, and the committed tags stay as they are.
  if (m_CurrTextTagInfo) {
    if (m_CurrTextTagInfo->isEditing())
      m_CurrTextTagInfo->endEdit();
    invalidateTag(*m_CurrTextTagInfo);
    m_CurrTextTagInfo.reset();
    return;
  }
  if (m_TagList.empty())
    return;
  // Held here after leaving the list, because its area is still needed for the repaint.
  std::unique_ptr<CYTagInfo> last = std::move(m_TagList.back());
  m_TagList.pop_back();
  updateTagInfoMaxRect();
  invalidateTag(*last);
  m_Toolbar->setUndoEnabled(!m_TagList.empty());
}

QImage CYDlgCaptureScreenView::createSelectBmp() const
{
  const double dpr = devicePixelRatioF();
  // The image is sized in device pixels but painted in view units: a 200 x 100 selection at ratio
  // 2 gives 400 x 200 pixels, still addressed as 200 x 100.
  QImage image(QSize(qRound(m_rectSelect.width() * dpr), qRound(m_rectSelect.height() * dpr)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  // No clearing first: the picture covers the whole image.
  // The picture is in its own pixels, y down.
  const double sx = width() > 0 ? m_dcMem.width() / double(width()) : 1;
  const double sy = height() > 0 ? m_dcMem.height() / double(height()) : 1;
  const QRectF inView = widgetRect(m_rectSelect);
  const QRectF source(inView.x() * sx, inView.y() * sy, inView.width() * sx, inView.height() * sy);
  QPainter painter(&image);
  // Source mode overwrites the image's uninitialised pixels instead of blending with them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRectF(0, 0, m_rectSelect.width(), m_rectSelect.height()), m_dcMem, source);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Tags are already relative to the selection's lower-left corner, so flipping about the
  // selection's height is enough and no shift is needed.
  painter.setTransform(QTransform(1, 0, 0, -1, 0, m_rectSelect.height()), true);
  for (const auto& tag : m_TagList)
    tag->draw(painter);
  return image;
}

// Writes PNG whatever the path's suffix. QSaveFile puts the file in place only on commit, so a
// failed write leaves a file already at that path untouched.
bool CYDlgCaptureScreenView::writePicture(const QString& path, const QImage& picture) const
{
  // Encoded first: the PNG writer does not report a short write, so the
  // byte count is checked here.
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !QImageWriter(&buffer, "png").write(picture))
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (file.write(png) != png.size() || !file.flush()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool CYDlgCaptureScreenView::saveSelectBmp()
{
  if (!m_bSelectOK || isEmptyRect(m_rectSelect))
    return false;
  saveTextInfo();
  const QImage picture = createSelectBmp();
  // A fresh private file each time, so nobody else can read or swap it.
  const QString path = YuGetTempFilePath(QStringLiteral("ScreenShot_Clipboard.png"));
  if (!path.isEmpty() && writePicture(path, picture)) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Set only after a full write, so tempScreenFilePath never names a failed attempt.
    m_strTempFilePath = path;
    return true;
  }
  if (!path.isEmpty()) {
    QFile::remove(path);
    // rmdir removes only an empty folder, so other files there would keep it.
    QDir().rmdir(QFileInfo(path).absolutePath());
  }
  alertNotSaved(path.isEmpty() ? QStringLiteral("ScreenShot_Clipboard.png") : path);
  return false;
}

bool CYDlgCaptureScreenView::copySelectBmp()
{
  if (!m_bSelectOK || isEmptyRect(m_rectSelect))
    return false;
  saveTextInfo();
  const QImage picture = createSelectBmp();
  auto* mime = new QMimeData;
  mime->setImageData(picture);
  QByteArray tiff;
  QBuffer buffer(&tiff);
  buffer.open(QIODevice::WriteOnly);
  // The clipboard offers the picture as a Qt image and, if the TIFF encoder succeeds, as TIFF
  // bytes too.
  if (QImageWriter(&buffer, "tiff").write(picture))
    mime->setData(QStringLiteral("image/tiff"), tiff);
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  // The clipboard takes ownership of mime, so it is not deleted here.
  clipboard->setMimeData(mime);
  return true;
}

bool CYDlgCaptureScreenView::saveCaptureAsFile()
{
  if (!m_bSelectOK || isEmptyRect(m_rectSelect))
    return false;
  saveTextInfo();
  // The picture is made before the dialog opens. Cancelling the dialog returns true without an
  // alert; false means no usable selection or a failed write.
  const QImage picture = createSelectBmp();
  CYCaptureSavePanel dialog(window());
  if (ModalRunner::current().run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return true;
  const QString path = dialog.selectedFiles().constFirst();
  if (writePicture(path, picture))
    return true;
  alertNotSaved(path);
  return false;
}

void CYDlgCaptureScreenView::setSelectFull()
{
  if (m_bSelectOK)
    dropSelection();
  m_rectSelect = QRectF(0, 0, width(), height());
  // Emptied so that the next paint works out the tag extent from the new selection.
  m_rectTagMax = QRectF();
  update();
}

void CYDlgCaptureScreenView::onOK()
{
  if (!m_bSelectOK)
    return;
  // The capture closes whether or not the save succeeds; a failed save has already shown its
  // alert.
  saveSelectBmp();
  emit closeRequested();
}

void CYDlgCaptureScreenView::cancel()
{
  // Editing is ended before the panel is asked to close, and the text is not committed.
  if (m_CurrTextTagInfo && m_CurrTextTagInfo->isEditing())
    m_CurrTextTagInfo->endEdit();
  emit closeRequested();
}

void CYDlgCaptureScreenView::keyPressEvent(QKeyEvent* event)
{
  switch (event->key()) {
  case Qt::Key_Escape:
    cancel();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // While a text tag is open, Enter does not accept the capture.
    if (m_bSelectOK && !m_CurrTextTagInfo) {
      onOK();
      return;
    }
    break;
  default:
    break;
  }
  // Other keys stop here instead of passing on to the parent panel.
  event->accept();
}

bool CYDlgCaptureScreenView::event(QEvent* event)
{
  // No menu shortcut reaches the application while capturing, unless a
  // text tag is being typed.
  if (event->type() == QEvent::ShortcutOverride && !m_CurrTextTagInfo) {
    // Once ShortcutOverride is accepted, Qt delivers the key as an ordinary press, so it reaches
    // keyPressEvent.
    event->accept();
    return true;
  }
  return QWidget::event(event);
}
