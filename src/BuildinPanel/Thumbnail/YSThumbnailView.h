// The grid of page thumbnails of one document, the document view of the
// thumbnail panel: each page image with its label underneath, drawn from
// the shared thumbnail cache and rendered in the background when missing
// or stale; it follows the page view's current page.
#pragma once

#include "BuildinPanel/Thumbnail/YSThumbnailLayout.h"
#include "BuildinPanel/Thumbnail/YSThumbnailRenderQueue.h"
#include "Common/YSPageLabels.h"
#include "Notification/YSDocChanges.h"

#include <folvane/notify.h>

#include <QFont>
#include <QWidget>

#include <cstdint>
#include <vector>

class QDropEvent;
class YSThumbnailDropEffectView;
class YSThumbnailSelectionView;
class YSThumbnailTrackingView;
class YSThumbnailTrackRectView;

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

  // The document's "Thumbnail" selection (borrowed), or null.
  std::vector<int32_t>* getThumbSelection() const;
  // Sorted, handed to the document as its selection; empty clears it.
  void setThumbSelection(std::vector<int32_t> pages);
  // The click rule: Shift for a range from the followed page, Ctrl
  // (Command) to toggle, else the page alone.
  void setThumbSelection(int32_t page, Qt::KeyboardModifiers modifiers);
  void clearThumbSelection();
  void selectAll();
  void gettingSelection();
  void losingSelection();
  int32_t shiftPageNo() const { return shiftPageNo_; }
  // The arrow keys' step; Shift extends from the anchor.
  void moveSelection(int32_t step, Qt::KeyboardModifiers modifiers);
  // The page view shows the page with the clicked spot in its middle.
  void scrollPageViewToPage(int32_t page, const QPointF& point);
  // The Delete keys; false when the key was swallowed.
  bool deleteSelectedPages();
  // Home and End: the first or last page becomes the selection, shown in
  // the panel. False with modifiers or without pages.
  bool selectEndPage(bool first, Qt::KeyboardModifiers modifiers);
  // Return and Space: the page view shows the first selected page from its
  // top. False with modifiers or without a selection.
  bool showSelectedPage(Qt::KeyboardModifiers modifiers);

  // Mouse presses and releases in view coordinates.
  void onLButtonDown(const QPointF& point, Qt::KeyboardModifiers modifiers);
  void onLButtonUp(const QPointF& point, Qt::KeyboardModifiers modifiers);
  void onRButtonDown(const QPointF& point);
  // The rubber band from a press outside the pages.
  void dragRectSelect(const QPointF& start);
  void trackingBegin();
  void trackingDraw(const QRectF& rect);
  void trackingEnd();
  // The band while one is dragged, else null.
  QRectF trackingRect() const;

  // The pan box: the visible part of the page view's current page on its
  // thumbnail; null without one.
  QRectF getTrackRect() const;
  // The box shown now, or null.
  QRectF shownTrackRect() const;
  // 4 to 7 the corner squares, 8 inside, 9 no hit.
  int32_t trackRectHitTest(const QPointF& point) const;
  void trackRectMove(const QPointF& start);
  void trackRectResize(const QPointF& start, int32_t hit);

  // Page drags. A press on a page starts one once an event moves more than
  // 2 points; the pages are the thumbnail selection.
  void mouseDragged(const QPointF& point, Qt::KeyboardModifiers modifiers);
  // The position dropped pages go before (the page count: at the end) and
  // its bar; -1 without visible pages.
  int32_t getInsertPos(const QPointF& point, QRectF* dropBarRect) const;
  // Whether dropping the source's thumbnail selection there changes anything.
  bool canInsertAt(int32_t pos, DVDoc srcDoc) const;
  // Ctrl copies, else moves.
  void dropFromSameDoc(int32_t pos, const std::vector<int32_t>& pages);
  // Copies the pages in; with Ctrl they then leave the source, when it
  // allows that and keeps a page. False when nothing came in.
  bool dropFromOtherDoc(int32_t pos, DVDoc srcDoc, const std::vector<int32_t>& pages);
  void dropEffectBegin();
  void dropEffectDraw(const QRectF& rect);
  void dropEffectEnd();
  // The bar shown now, or null.
  QRectF dropBarRect() const;

  // Rendering.
  void cancelDrawThumb(bool redraw = true);
  void cancelDrawThumbOutOfRect(const QRectF& rect);

  // YSThumbnailRenderHost.
  DDDoc renderDoc() const override { return pdDoc(); }
  QSize bitmapSize(int32_t page) const override;
  int16_t renderRotation(int32_t page) const override;
  void rendered(int32_t page, const QImage& image, bool dirty) override;

  // The viewer's changes, with the view as client data; observeChanges
  // hands them on.
  static void prefDidChange(int32_t preference, void* view);
  static void pageViewDidChange(DVPageView pageView, int16_t flags, void* view);
  // The document's changes.
  void observeChanges(const YSDocChange& change);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  enum class Drag { None, Page, Band, PanMove, PanResize };
  void dragTo(const QPointF& point);
  void dragEnd(const QPointF& point, Qt::KeyboardModifiers modifiers);
  void bandTo(const QPointF& point);
  void bandEnd(Qt::KeyboardModifiers modifiers);
  void panMoveTo(const QPointF& point);
  void panResizeTo(const QPointF& point);
  void panResizeEnd();
  void autoScroll(const QPointF& point);
  // The document a drag of this process offers pages of, or null.
  DVDoc dragSource(const QDropEvent* event) const;
  // Shows the bar and answers whether a drop there would do anything.
  bool dragUpdate(QDropEvent* event);
  // The cursor of a pan-box hit code.
  void setCursorForHit(int32_t hit);
  // The current page's image rectangle inset by 1.
  QRectF panImageRect() const;

  void listen(bool on);
  double scale() const;

  DVDoc doc_;
  YSThumbnailLayout layout_;
  YSThumbnailRenderQueue queue_;
  YSPageLabels pageLabels_;
  QFont labelFont_;
  int32_t curPageNo_ = -1;
  bool listening_ = false;
  bool startQueued_ = false;
  int32_t shiftPageNo_ = -1;
  bool isSettingSelection_ = false;
  YSThumbnailSelectionView* selectionView_ = nullptr;
  YSThumbnailTrackingView* trackingView_ = nullptr;
  YSThumbnailTrackRectView* trackRectView_ = nullptr;
  YSThumbnailDropEffectView* dropEffectView_ = nullptr;
  // The press, move and release in progress.
  Drag drag_ = Drag::None;
  QPointF dragStart_;
  int32_t dragPage_ = -1;
  int32_t dragHit_ = 9;
  QRectF dragBox_;
  QRectF dragImage_;
  QRectF dragPageRect_;
  QRectF dragAperture_;
  // Where the last move of a page press was.
  QPointF lastDragPoint_;
  YSDocChangeSubscription changes_;
};
