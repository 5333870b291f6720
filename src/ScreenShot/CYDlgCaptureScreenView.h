// The capture view: the frozen screen picture, the selection dragged out on
// it, the tags drawn inside the selection and the tool bar under it. Its
// coordinates are y up (origin at the bottom-left); tags keep theirs
// relative to the selection's lower-left corner.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CScreenShotToolbar;
class CYTagInfo;
class CYTextTagInfo;

class CYDlgCaptureScreenView : public QWidget {
  Q_OBJECT

public:
  // picture: the screen, scaled into the view; doc: the document whose
  // permissions the tool bar follows (may be null).
  CYDlgCaptureScreenView(const QImage& picture, void* doc, QWidget* parent = nullptr);
  ~CYDlgCaptureScreenView() override;

  QString tempScreenFilePath() const { return m_strTempFilePath; }
  void setTagMode(int32_t mode);
  int32_t tagMode() const { return m_nTagMode; }
  void refreshEdit();
  void undo();
  void moveToolbar();
  // The outputs: each needs a made, non-empty selection and commits the
  // open text tag first. False when nothing was written (alerted).
  bool saveSelectBmp();
  bool copySelectBmp();
  bool saveCaptureAsFile();
  void setSelectFull();
  void onOK();

  QPointF convertPointToSelection(const QPointF& point) const;
  QPointF convertPointFromSelection(const QPointF& point) const;
  QRectF convertRectToSelection(const QRectF& rect) const;
  QRectF convertRectFromSelection(const QRectF& rect) const;
  void invalidateTag(const CYTagInfo& tag);
  void updateTagInfoMaxRect();
  // The selection with its committed tags, at the device pixel ratio.
  QImage createSelectBmp() const;

  // y-up view coordinates of a widget position, and back.
  QPointF viewPoint(const QPointF& widgetPos) const;
  QRectF widgetRect(const QRectF& viewRect) const;

  QRectF selection() const { return m_rectSelect; }
  bool selectionMade() const { return m_bSelectOK; }
  const std::vector<std::unique_ptr<CYTagInfo>>& tags() const { return m_TagList; }
  CYTextTagInfo* openTextTag() const { return m_CurrTextTagInfo.get(); }
  CScreenShotToolbar* toolbar() const { return m_Toolbar; }
  // The hint rectangle for a point in view coordinates.
  QRectF mouseTipRect(const QPointF& point) const;
  void drawRegion(QPainter& painter, const QRectF& region);

signals:
  // Asks the panel to close.
  void closeRequested();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

private:
  int32_t zoneAt(const QPointF& point) const;
  void setCursorNumber(int32_t number);
  void invalidateView(const QRectF& viewRect);
  void pointerMoved(const QPointF& point);
  void press(const QPointF& point);
  void drag(const QPointF& point);
  void release(const QPointF& point);
  void dropSelection();
  void saveTextInfo();
  bool writePicture(const QString& path, const QImage& picture) const;
  void cancel();

  QImage m_dcMem;
  QRectF m_rectSelect;
  QRectF m_rectTagMax;
  QPointF m_beginPoint;
  bool m_bSelectRgn = false;
  bool m_bSelectOK = false;
  bool m_bShowMouseTip = true;
  QSizeF m_mouseTipSize;
  QRectF m_mouseTipRC;
  bool m_bDrag = false;
  QPointF m_ptOld;
  uint64_t m_dwDragType = 0;
  int32_t m_nTagMode = 0;
  std::vector<std::unique_ptr<CYTagInfo>> m_TagList;
  std::unique_ptr<CYTagInfo> m_CurrTagInfo;
  std::unique_ptr<CYTextTagInfo> m_CurrTextTagInfo;
  QPointF m_StartPoint;
  QString m_strTempFilePath;
  CScreenShotToolbar* m_Toolbar = nullptr;
  QString mouseTip_;
};
