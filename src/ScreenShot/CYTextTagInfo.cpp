/*
 * Carries a text tag through three stages: a dashed box while it is dragged out, a live edit box
 * after startEdit, and painted text after endEdit. Two flags choose what draw and invalidateRect
 * do. The edit box outlives the editing, because its document still holds the text that draw
 * paints.
 */
#include "ScreenShot/CYTextTagInfo.h"

#include "ScreenShot/CTagEditCtrl.h"
#include "ScreenShot/CYTagPropertyMgr.h"

#include <QPainter>
#include <QTextDocument>

#include <memory>

namespace {

// Dashes of 18 drawn and 6 left out, one point wide.
QPen dashedPen(const QColor& color)
{
  QPen pen(color, 1);
  pen.setDashPattern({18, 6});
  pen.setDashOffset(0);
  return pen;
}

} // namespace

CYTextTagInfo::CYTextTagInfo(const QPointF& point, QWidget* view)
    : CYTagInfo(kCYTagText), m_StartPoint(point), m_EndPoint(point), m_view(view)
{}

CYTextTagInfo::~CYTextTagInfo()
{
  // The pointer is null if the view has already deleted the edit box, and deleting null does
  // nothing.
  delete m_Edit.data();
}

QRectF CYTextTagInfo::rect() const
{
  return QRectF(m_StartPoint, m_EndPoint).normalized();
}

bool CYTextTagInfo::isEmpty() const
{
  // Also true before startEdit, when there is no edit box yet.
  return !m_Edit || m_Edit->document()->isEmpty();
}

void CYTextTagInfo::startEdit(const QPointF& origin)
{
  m_bEditing = true;
  m_Edit = new CTagEditCtrl(QRectF(), m_view);
  m_Edit->m_startPoint = origin;
  m_Edit->setStartRect(rect());
  m_Edit->refresh();
}

void CYTextTagInfo::endEdit()
{
  m_bEditing = false;
  m_bEditFinished = true;
  if (!m_Edit)
    return;
  // Kept for draw(), which lays the finished text out in this rectangle.
  m_DrawTextRect = m_Edit->textDrawRect();
  m_Edit->hide();
  // Without a parent the edit box is no longer deleted with the view, so the destructor above has
  // to do it.
  m_Edit->setParent(nullptr);
}

void CYTextTagInfo::refreshEdit()
{
  if (!m_bEditing || !m_Edit)
    return;
  m_Edit->refreshFont();
  m_Edit->setFocus(Qt::OtherFocusReason);
}

bool CYTextTagInfo::onMouseMove(const QPointF& point)
{
  return m_bEditing && m_Edit && m_Edit->onMouseMove(point);
}

void CYTextTagInfo::draw(QPainter& painter) const
{
  if (m_bEditing && m_Edit) {
    painter.save();
    painter.setPen(dashedPen(QColor(0, 0, 233)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_Edit->windowDrawRect());
    painter.restore();
    return;
  }
  if (!m_bEditFinished) {
    painter.save();
    painter.setPen(dashedPen(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect());
    painter.restore();
    return;
  }
  if (!m_Edit)
    return;
  // The painter maps y up; the text is laid out y down from the top edge.
  std::unique_ptr<QTextDocument> text(m_Edit->document()->clone());
  const double margin = text->documentMargin();
  text->setDocumentMargin(0);
  text->setTextWidth(m_DrawTextRect.width());
  painter.save();
  // Puts the origin at the top edge less the old margin, then flips y. With y 100, height 40 and
  // margin 4 the origin is at 136, and text 10 further down lands at 126.
  painter.translate(m_DrawTextRect.x(), m_DrawTextRect.y() + m_DrawTextRect.height() - margin);
  painter.scale(1, -1);
  text->drawContents(&painter, QRectF(0, 0, m_DrawTextRect.width(), m_DrawTextRect.height()));
  painter.restore();
}

QRectF CYTextTagInfo::invalidateRect() const
{
  if (m_Edit && (m_bEditing || m_bEditFinished))
    return m_Edit->windowDrawRect().adjusted(-1, -1, 1, 1);
  // The extra point on each side covers the part of the dashed pen that falls outside the box.
  return rect().adjusted(-1, -1, 1, 1);
}
