// The page view of one document pane: a scroll area over the layout's
// document (kept in doubles), the viewer layer's page-view handle, and the
// hub that offers every mouse event to the registered procedures, the
// active tool and the annotation handlers before its own behaviour.
#pragma once

#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVPageViewImpl.h"
#include "PageView/YSClickCounter.h"
#include "PageView/YSPageLayoutAdapter.h"
#include "PageView/YSPageLayoutView.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>

#include <memory>

class QTimer;
class YSAssistantView;
class YSContentViewController;
class YSGuideView;
class YSLayoutPrefs;
class YSPageLayout;
class YSPageViewDoc;
class YSSelectionView;
class YSTrackView;

class YSPageView : public QAbstractScrollArea, public DVPageViewImpl, public YSPageLayoutView {
  Q_OBJECT

public:
  // Layout preferences are borrowed; null takes the viewer's.
  explicit YSPageView(YSLayoutPrefs* prefs = nullptr, QWidget* parent = nullptr);
  ~YSPageView() override;

  static YSPageView* fromHandle(DVPageView view);
  DVPageView handle() { return DVPageViewFromImpl(this); }

  // Life cycle.
  void viewDidLoad(YSPageViewDoc* doc, YSContentViewController* controller);
  void willClose();
  YSPageViewDoc* getDoc() const { return doc_; }
  YSContentViewController* contentViewController() const { return contentViewController_; }
  YSPageLayout* getPageLayout() const { return pageLayout_.get(); }
  bool mouseInView() const;

  // Event hub chains; points are view points.
  void onLButtonDown(QPointF point);
  void onLButtonUp(QPointF point);
  void onLButtonDblClk(QPointF point, int clickCount);
  void onRButtonDown(QPointF point);
  void onRButtonUp(QPointF) {}
  void onRButtonDblClk(QPointF point, int clickCount);
  void adjustCursor(QPointF point);
  void scrollWheel(double deltaY, bool commandHeld);

  // Scrolling commands.
  void scrollPoint(QPointF point);
  void scrollPage(bool up);
  void scrollToNextPage(bool previous) override;
  void scrollToNextPDFPage(bool previous);
  bool scrollToBeginningOfDocument();
  bool scrollToEndOfDocument();
  void scrollLineHori(bool left);
  void scrollLineVert(bool up);
  QRectF adjustScroll(const QRectF& proposed);
  void onScroll();
  void onSize();
  void startScrollTimer();
  void killScrollTimer();
  void scrollTimerMethod();
  double lineScroll() const { return kLineScroll; }

  // Feedback drawing into the current painter (device rectangles of the
  // logical page).
  QColor clrDraw() const override { return clrDraw_; }
  void setClrDraw(const QColor& color) override { clrDraw_ = color; }
  void drawAVRect(const DVRect& rect) override;
  void drawRectOutline(const DVRect& rect, int32_t lineWidth, const DUFixed* dashArray,
                       int32_t arrayLen) override;
  void drawRectHandles(const DVRect& rect, bool midPoints, int32_t lineWidth) override;
  void drawRectOutlineWithHandles(const DVRect& rect, bool midPoints, bool thin,
                                  const DUFixed* dashArray, int32_t arrayLen) override;
  void ghostRectOutline(const DVRect& rect) override;
  void insetRect(const DVRect& rect, bool down) override;

  // Invalidation.
  void invalidateRect(const DVRect* rect) override;
  void invalidateViewRect(const _t_DURealRect* rect) override;
  void invalidateSelection(const DVRect* rect) override;
  void invalidateRuler() override;
  void display() override;
  // Set by the renderer while its timer step runs: device invalidation is
  // ignored meanwhile.
  bool inDrawTimer() const { return inDrawTimer_; }
  void setInDrawTimer(bool on) { inDrawTimer_ = on; }
  // Marks a view rectangle of the document for display.
  void setNeedsDisplayInRect(const QRectF& viewRect);

  // Overlays.
  // The new view (a YSAssistantView) or null without a procedure.
  void* addAssistantView(DVAssistantViewDrawProc proc, void* data) override;
  void removeAssistantView(void* view) override;
  void drawAssistantView(void* view, const QRectF* dirtyRect) override;
  const QList<YSAssistantView*>& assistantViews() const { return assistantViews_; }
  void getPageRangeForRect(const QRectF& rect, int64_t* first, int64_t* last) const;
  void getContentPreparedPages(int64_t* first, int64_t* last) const override;
  YSSelectionView* selectionView() const { return selectionView_; }
  void setSelectionView(YSSelectionView* view);
  YSTrackView* trackView() const { return trackView_; }
  YSGuideView* guideView() const { return guideView_; }
  void setGuideView(YSGuideView* view);
  // Draws the line of the guide being dragged; guides fill it in.
  virtual void drawGuidesTrackRect(const QRectF&) {}
  // True while the view draws into an image: overlays stay out.
  bool isExporting() const { return bExporting_; }
  QImage renderToImage();

  // Rulers host: the ruler widgets sit in the viewport margins.
  void setRulerViews(QWidget* horizontal, QWidget* vertical);
  QWidget* horizontalRuler() const { return horzRuler_; }
  QWidget* verticalRuler() const { return vertRuler_; }
  bool rulersVisible() const { return rulersVisible_; }
  void setRulersVisible(bool visible);

  // Full screen of the page area.
  void enterFullScreen();
  void exitFullScreen();
  QColor backgroundColor() const;

  // State; plain fields, read and written by the page view's helpers.
  bool inSmoothOperation() const { return inLiveScroll || inLiveMagnify || bHandScrolling; }
  bool bHandCapturing = false;
  bool bHandMoved = false;
  QPointF ptHandPrev;
  bool bHandScrolling = false;
  bool bHandScrollDown = false;
  bool bMouseEntered = false;
  QPointF ptMouseDown;
  double timeShown = 0;
  int32_t selGuidePage = -1;
  int32_t selGuideIndex = -1;
  bool bSelGuideHorz = false;
  bool bShowGuides = false;
  DDAnnot focusAnnot{};
  DDAnnot cursorAnnot{};
  DDAnnot hoverAnnot{};
  int32_t hoverPage = 0;
  DVRect rcAnnotHover{0, 0, 0, 0};
  int64_t indexCacheAnnot = -1;
  int16_t oldLayoutMode = 0;
  int32_t oldZoomType = 0;
  double oldZoom = 1.0;
  bool bCachingPage = false;
  int64_t cachingPageNum = 0;
  QRectF cachingRect;
  _t_DVDestInfo destInfo{};
  const bool inLiveScroll = false;
  bool inLiveMagnify = false;

  // Hooks of the features built around the hub; each answers "not
  // handled" until its feature is in place.
  virtual bool handleImeEvent(QEvent*) { return false; }
  virtual bool webLinkDoClick(QPointF, uint32_t) { return false; }
  virtual bool webLinkAdjustCursor(QPointF) { return false; }
  virtual bool isWebLinkAtPoint(int32_t, int32_t) { return false; }
  virtual void setWebLinkTooltip(QPointF) {}
  virtual bool guideHitTest(int32_t, int32_t, int32_t*, bool*) { return false; }
  virtual void invalidateSelGuide() {}
  virtual void newGuides(bool, QPointF) {}
  virtual void mouseDraggedGuides(QPointF) {}
  virtual void mouseUpGuides(QPointF) {}
  virtual void updateRulerPosition(QPointF) {}
  virtual void clearFocusAnnot();
  void setCursorAnnot(DDAnnot annot);
  void setHoverAnnot(DDAnnot annot) { hoverAnnot = annot; }
  void setFocusAnnot(DDAnnot annot) { focusAnnot = annot; }

  // DVPageViewImpl.
  DVPageLayoutImpl* pageLayout() const override;
  DVDoc doc() const override;
  DVWindow window() const override;
  void pushViewHistory() override;
  void goToPreviousView() override;
  void goToNextView() override;
  int32_t getSelectedPages(int32_t*, int32_t) override { return 0; }
  bool isRulerShown() const override { return rulersVisible_; }
  void showRuler(bool show) override { setRulersVisible(show); }
  void delayUseDestInfo(const _t_DVDestInfo& info) override;
  void cancelUseDestInfo() override;
  void drawCosObj(DabObj, const DVRect&, const _t_DUFixedMatrix*) override {}
  void cachePage(void*, const DVRect&, DDAnnot) override {}
  void getMousePosition(int32_t* x, int32_t* y) const override;
  void getMousePositionSnapped(int32_t* x, int32_t* y, int16_t) const override;
  void snapPoint(int32_t*, int32_t*, int16_t) const override {}
  void snapPoint(_t_DUFixedPoint*, int16_t) const override {}
  void dragOutNewRect(int32_t xStart, int32_t yStart, DVRect* result, bool) override;
  uint32_t dragOutNewRectSnapped(int32_t xStart, int32_t yStart, DVRect* result, DVCursor*,
                                 int16_t) override;
  void dragRect(int32_t, int32_t, const DVRect& start, DVRect* result, int32_t,
                const DVRect*) override;
  uint32_t dragRectSnapped(int32_t, int32_t, const DVRect& start, DVRect* result, int32_t,
                           const DVRect*, DVCursor*, int16_t) override;
  uint32_t dragRectSnappedEx(const _t_DVDragRectParams& params) override;
  void dragRectAcross(int32_t, int32_t, const DVRect& start, DVRect* result, int32_t*, bool,
                      bool) override;
  void trackingBegin(DVPageViewTrackingProc proc, void* data) override;
  void trackingDraw(const QRectF* rect) override;
  void trackingEnd() override;
  bool isTracking(DVPageViewTrackingProc proc, void* data) const override;
  void updateTrackingAreas() override;
  QPointF viewPointToScreen(QPointF view) const override;
  void setMarkedTextPosition(const QPointF*) override {}
  bool isDoingFullScreen() const override { return bFullScreen_; }

  // YSPageLayoutView.
  QRectF clientRect() const override;
  void setClientRect(const QRectF& rect) override;
  QRectF frame() const override { return frame_; }
  void setFrame(const QRectF& frame) override;
  double scaleFactor() const override;
  // The renderer's queue and draw caches; filled in by the renderer.
  void cancelDraw() override {}
  void invalidateDrawCache() override {}
  void cancelDrawInRect(const QRectF&) {}
  void invalidateDrawCache(const QRectF&) {}
  void setNeedsDisplay() override;
  int verticalScrollerHitPart() const override { return 0; }

signals:
  // The visible area moved (after the layout heard of it).
  void scrolled();

protected:
  // The document as painted: background, then the pages. Rendered page
  // images go over the white page rectangles here.
  virtual void drawRect(QPainter& painter, const QRectF& dirty);
  virtual void drawPageContent(QPainter&, int64_t, const QRectF&) {}

  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  class Sink;
  static constexpr double kLineScroll = 10.0;

  // Viewport and view coordinates.
  QPointF toView(QPointF viewportPoint) const;
  void mouseDown(QMouseEvent* event, int clickCount);
  void mouseDragged(QMouseEvent* event);
  void mouseExited();
  void rightMouseDown(QPointF point);
  void rightMouseUp(QPointF point, int clickCount);
  // Sets offsets, keeps the scroll bars in step, tells the layout.
  void applyOffset(QPointF origin);
  QPointF clampOrigin(QPointF origin) const;
  void syncScrollBars();
  void killTimer(QTimer*& timer);
  void registerNotifications(bool on);
  bool activeToolIs(const char* type) const;
  void paintFeedbackRect(const QRectF& view, const QColor& color);

  static void pageContentsDidChange(DDPage page, void* clientData);
  static void docDidClose(DDDoc doc, void* clientData);
  static void docDidChangePages(DDDoc doc, uint16_t op, int32_t first, int32_t last,
                                DUErrorCode error, void* clientData);
  static void docDidInsertPages(DDDoc doc, int32_t after, DDDoc src, int32_t first, int32_t last,
                                DUErrorCode error, void* clientData);
  static void docDidMovePages(DDDoc doc, int32_t after, int32_t first, int32_t last,
                              DUErrorCode error, void* clientData);

  YSLayoutPrefs* prefs_;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<YSPageLayout> pageLayout_;
  YSPageLayoutAdapter layoutAdapter_;
  YSPageViewDoc* doc_ = nullptr;
  YSContentViewController* contentViewController_ = nullptr;
  QRectF frame_;
  QPointF origin_;
  // Scroll-bar units per point; below 1 only for very long documents.
  double barScale_ = 1.0;
  bool syncingBars_ = false;
  bool notificationsOn_ = false;
  bool closed_ = false;
  bool inDrawTimer_ = false;
  bool bExporting_ = false;
  bool bFullScreen_ = false;
  QColor clrDraw_{Qt::black};
  YSClickCounter leftClicks_;
  YSClickCounter rightClicks_;
  QTimer* scrollTimer_ = nullptr;
  QTimer* delayUseDestTimer_ = nullptr;
  YSSelectionView* selectionView_ = nullptr;
  YSTrackView* trackView_ = nullptr;
  YSGuideView* guideView_ = nullptr;
  QList<YSAssistantView*> assistantViews_;
  QWidget* horzRuler_ = nullptr;
  QWidget* vertRuler_ = nullptr;
  bool rulersVisible_ = false;
};
