// The grid of page thumbnails of one document, the document view of the
// thumbnail panel: each page image with its label underneath, drawn from
// the shared thumbnail cache and rendered in the background when missing
// or stale; it follows the page view's current page.
#pragma once

#include "BuildinPanel/Thumbnail/YSThumbnailLayout.h"
#include "BuildinPanel/Thumbnail/YSThumbnailRenderQueue.h"
#include "Common/YSPageLabels.h"

#include <folvane/notify.h>

#include <QFont>
#include <QWidget>

#include <cstdint>

class YSThumbnailView : public QWidget, public YSThumbnailRenderHost {
  Q_OBJECT
public:
  static constexpr const char* kPrefSection = "ThumbnailPanel";
  static constexpr const char* kPrefSizeIndex = "ThumbSizeIndex";

  explicit YSThumbnailView(DVDoc doc, QWidget* parent = nullptr);
  ~YSThumbnailView() override;

  DVDoc doc() const { return doc_; }
  DDDoc pdDoc() const;
  bool isR2L() const { return layout_.rightToLeft(); }
  int indexOfThumbSize() const { return layout_.sizeIndex(); }
  int numCols() const { return layout_.numCols(); }
  int32_t curPageNo() const { return curPageNo_; }
  YSThumbnailRenderQueue& renderQueue() { return queue_; }

  // Stops listening and rendering; also run when the document closes.
  void willClose();

  // Geometry, in view coordinates.
  QSizeF getThumbSize() const;
  QRectF getThumbRect(int32_t page) const;
  // The fitted page image size; zero when the page has no area or the
  // engine raised.
  QSizeF getPageSize(int32_t page) const;
  QRectF getPageRect(const QRectF& cell, const QSizeF& pageSize) const;
  QRectF getPageRect(int32_t page) const;
  QRectF getLabelRect(const QRectF& pageRect, const QSizeF& pageSize, int32_t page) const;
  bool getPageRange(const QRectF& r, int32_t* first, int32_t* last) const;
  bool getVisiblePage(int32_t* first, int32_t* last) const;
  // The visible part of the view; empty outside a scroll area.
  QRectF clientRect() const;
  int32_t numPages() const;
  int32_t getCurPageNo() const;
  int16_t getPageViewRotate() const;
  int16_t getPageRotate(int32_t page) const;
  int32_t pageNumFromPoint(const QPointF& point) const;
  QString labelText(int32_t page) const;
  // The label as drawn in its frame: cut with "…" when too wide.
  QString labelShown(int32_t page, const QRectF& labelRect) const;

  // Layout.
  void onSize();
  void showPage(int32_t page);
  // 0 larger, 1 smaller.
  bool thumbnailCanResize(int direction) const;
  void thumbnailResize(int direction);

  // Redisplay.
  void invalidatePage(int32_t page);
  void invalidateAnnotPage(int32_t page);
  void updatePanel();
  void updatePanelWithPageNumber();
  void updateTrackRect();
  void updateCurPage();

  // Selection; the selection server and its overlay come with the view's
  // mouse and key handling.
  void gettingSelection() {}
  void losingSelection() {}
  void selectAll() {}

  // Rendering.
  void cancelDrawThumb(bool redraw = true);
  void cancelDrawThumbOutOfRect(const QRectF& rect);

  // YSThumbnailRenderHost.
  DDDoc renderDoc() const override { return pdDoc(); }
  QSize bitmapSize(int32_t page) const override;
  int16_t renderRotation(int32_t page) const override;
  void rendered(int32_t page, const QImage& image, bool dirty) override;

  // Engine notifications, with the view as client data.
  static void docWillClose(DVDoc doc, void* view);
  static void prefDidChange(int32_t preference, void* view);
  static void pageViewDidChange(DVPageView pageView, int16_t flags, void* view);
  static void didChangePages(DDDoc doc, uint16_t op, int32_t first, int32_t last, DUErrorCode error,
                             void* view);
  static void didSave(DDDoc doc, DUErrorCode error, void* view);
  static void twFlagSet(DDDoc doc, void* view);
  static void didAddAnnot(DDPage page, DDAnnot annot, DUErrorCode error, void* view);
  static void willRemoveAnnot(DDPage page, int32_t index, void* view);
  static void contentsDidChange(DDPage page, void* view);
  static void annotDidChange(DDAnnot annot, DUAtom key, DUErrorCode error, void* view);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void listen(bool on);
  void pageChanged(DDPage page);
  double scale() const;

  DVDoc doc_;
  YSThumbnailLayout layout_;
  YSThumbnailRenderQueue queue_;
  YSPageLabels pageLabels_;
  QFont labelFont_;
  int32_t curPageNo_ = -1;
  bool listening_ = false;
  bool startQueued_ = false;
};
