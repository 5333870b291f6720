// The crop dialog's page image with the crop rectangle over it in blue; the
// rectangle's edges, corners or body are dragged, kept inside the page and
// at least one unit wide and high.
#pragma once

#include "Common/PageImage.h"

#include <folvane/types.h>

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <cstdint>

class YSCropPreviewView : public QWidget {
  Q_OBJECT

public:
  explicit YSCropPreviewView(QWidget* parent = nullptr);

  // Renders again only when the document, page or rotation differ; the crop
  // rectangle is emptied.
  void setPreviewPage(DDDoc doc, int32_t pageNum, int16_t viewRotate);
  void enableDrag(bool enable) { bDragEnabled_ = enable; }
  bool dragEnabled() const { return bDragEnabled_; }
  // View coordinates, y down: top is the smaller y.
  QRectF getPageRect() const { return pageRect_; }
  QRectF getCropRect() const { return cropRect_; }
  void setCropRect(const QRectF& rect);
  const QImage& image() const { return image_; }

  // One drag step of a zone (0 left, 1 top, 2 right, 3 bottom, 4-7 corners,
  // 8 body); then the owner hears marginsDragged.
  void drag(int32_t zone, const QPointF& ptNew, const QPointF& ptOld);
  void dragLeft(const QPointF& pt);
  void dragTop(const QPointF& pt);
  void dragRight(const QPointF& pt);
  void dragBottom(const QPointF& pt);
  void dragMove(const QPointF& ptNew, const QPointF& ptOld);
  int32_t zoneAt(const QPointF& pt) const;

signals:
  void marginsDragged();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // The page fitted 2 pixels inside the view at its device pixel ratio.
  void renderPage();

  DDDoc pdDoc_ = nullptr;
  int32_t pageNum_ = -1;
  int16_t viewRotate_ = 0;
  QImage image_;
  QRectF pageRect_;
  QRectF cropRect_;
  bool bDragEnabled_ = true;
  int32_t dragZone_ = 9;
  QPointF lastPoint_;
};
