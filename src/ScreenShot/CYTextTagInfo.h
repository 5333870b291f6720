// A capture text tag: dragged out as a dashed box, typed into an edit box
// over the capture view, then drawn as finished text.
#pragma once

#include "ScreenShot/CYTagInfo.h"

#include <QPointer>

class CTagEditCtrl;
class QWidget;

class CYTextTagInfo : public CYTagInfo {
public:
  CYTextTagInfo(const QPointF& point, QWidget* view);
  ~CYTextTagInfo() override;

  void setEndPoint(const QPointF& point) { m_EndPoint = point; }
  QPointF startPoint() const { return m_StartPoint; }
  QPointF endPoint() const { return m_EndPoint; }
  QRectF rect() const;
  bool isEmpty() const;
  bool isEditing() const { return m_bEditing; }
  bool isFinished() const { return m_bEditFinished; }
  // origin: the selection's lower-left corner in view coordinates.
  void startEdit(const QPointF& origin);
  void endEdit();
  void refreshEdit();
  // Point in view coordinates; false unless the open edit box took it.
  bool onMouseMove(const QPointF& point);
  CTagEditCtrl* edit() const { return m_Edit; }

  void draw(QPainter& painter) const override;
  QRectF invalidateRect() const override;

private:
  bool m_bEditFinished = false;
  bool m_bEditing = false;
  QPointer<CTagEditCtrl> m_Edit;
  QRectF m_DrawTextRect;
  QPointF m_StartPoint;
  QPointF m_EndPoint;
  QPointer<QWidget> m_view;
};
