// The edit box of a capture text tag: a borderless text view over the
// capture view. Its frame is kept in the capture view's y-up coordinates;
// its border can be dragged to resize it, pasting inserts plain text, and
// its context menu is the viewer menu "tag_menu".
#pragma once

#include "Menu/DVMenuTypes.h"

#include <QPointF>
#include <QRectF>
#include <QTextEdit>

#include <cstdint>

class CTagEditCtrl : public QTextEdit {
  Q_OBJECT

public:
  CTagEditCtrl(const QRectF& frame, QWidget* view);
  ~CTagEditCtrl() override;

  // Where selection (0, 0) was in the view when editing began.
  QPointF m_startPoint;

  // r in selection coordinates: shown there, offset by m_startPoint.
  void setStartRect(const QRectF& r);
  // The frame back in selection coordinates, and the text's part of it.
  QRectF windowDrawRect() const;
  QRectF textDrawRect() const;
  QRectF frameRect() const { return frame_; }
  void refresh();
  // The whole text takes the stored text font, colour and underline.
  void refreshFont();
  // At least 1.2 x the font size high (growing down from its top edge) and
  // 1.1 x wide, then focused.
  void setWindow(const QRectF& r);
  void moveWindow(const QRectF& r);
  // Cursor over the box or its border, point in the view's coordinates;
  // false when the point is not the box's.
  bool onMouseMove(const QPointF& point);
  _t_DVMenu menu() const { return m_muText; }
  bool borderDragging() const { return m_bDrag; }

  // The view's y-up point of a position in this box's viewport.
  QPointF hostPoint(const QPoint& viewportPos) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void createMenu();
  int32_t zoneAt(const QPointF& point) const;
  void setZoneCursor(int32_t zone);

  _t_DVMenu m_muText = nullptr;
  QColor m_fontColor;
  bool m_bDrag = false;
  QPointF m_ptOld;
  uint64_t m_dwDragType = 0;
  QRectF frame_;
};
