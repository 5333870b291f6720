// The page view of one document pane: a scroll area over the layout's
// document (kept in doubles), the viewer layer's page-view handle, and the
// hub that offers every mouse event to the registered procedures, the
// active tool and the annotation handlers before its own behaviour.
#pragma once

#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVDropHandler.h"
#include "DVAPI/DVPageAnnotCache.h"
#include "DVAPI/DVPageViewImpl.h"
#include "Document/YSViewHistoryView.h"
#include "Notification/YSDocChanges.h"
#include "PageView/YSClickCounter.h"
#include "PageView/YSDocumentAssemblyView.h"
#include "PageView/YSPageDrawCache.h"
#include "PageView/YSPageLayoutAdapter.h"
#include "PageView/YSPageLayoutView.h"
#include "PageView/YSPageRenderer.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QRegion>

#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <vector>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QSize;
class QTimer;
class YSTimer;
class YSAssistantView;
class YSCaretView;
class YSPageText;
class YSContentViewController;
class YSGuideView;
class YSGuides;
class YSLayoutPrefs;
class YSPageLayout;
class YSPageScroller;
class YSPageRenderEngine;
class YSPageViewDoc;
class YSRenderClock;
class YSSelectionView;
class YSTrackView;
class YSWebLinks;
struct YSWebLinkItem;
struct _t_DVDocSelectionServer;

class YSPageView : public QAbstractScrollArea,
                   public DVPageViewImpl,
                   public YSPageLayoutView,
                   public YSViewHistoryView {
  Q_OBJECT

public:
  // Layout preferences are borrowed; null takes the viewer's.
  explicit YSPageView(YSLayoutPrefs* prefs = nullptr, QWidget* parent = nullptr);
  ~YSPageView() override;

  static YSPageView* fromHandle(DVPageView view);
  DVPageView handle() { return DVPageViewFromImpl(this); }
  // Through the annotation's handler when it has a rectangle procedure.
  bool getAnnotRectRZ(DDAnnot annot, DVRect* rect) override;

  // Page actions: the close action of the page left and the open action of
  // the page entered, each followed by its annotation operation. An open
  // action that changes the page again runs after the one before it
  // returns, and a chain of such changes stops after kMaxPageActionChain.
  void performPageAction();
  // The first page's open action once the document is shown.
  void initPageNumber();
  // The close action of the page whose open action ran last.
  void uninitPageNumber();
  // Annotation operations for pages that entered or left the visible range.
  void checkVisiblePage();
  static constexpr int kMaxPageActionChain = 16;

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
  // The document's selection changed: a server that draws highlights
  // gets the selection overlay, any other selection removes it
  // (YSSelectionView.cpp).
  void gettingSelection(const _t_DVDocSelectionServer* server);
  void losingSelection();
  YSTrackView* trackView() const { return trackView_; }
  YSGuideView* guideView() const { return guideView_; }
  void setGuideView(YSGuideView* view);
  // Draws the line of the guide being dragged.
  virtual void drawGuidesTrackRect(const QRectF& bounds);
  // True while the view draws into an image: overlays stay out.
  bool isExporting() const { return bExporting_; }
  QImage renderToImage();

  // Rulers host: the ruler widgets sit in the viewport margins.
  void setRulerViews(QWidget* horizontal, QWidget* vertical);
  QWidget* horizontalRuler() const { return horzRuler_; }
  QWidget* verticalRuler() const { return vertRuler_; }
  bool rulersVisible() const { return rulersVisible_; }
  void setRulersVisible(bool visible);

  // Full screen of the page area, its timers, the delayed destination and
  // the page commands (YSPageViewFullScreen.cpp).
  void enterFullScreen();
  void exitFullScreen();
  // Pages advance every "FullScreenChangeTimeDelay" seconds (1 to 60, else
  // kFullScreenDefaultDelay) while "FullScreenUseTimer" is on.
  static constexpr double kFullScreenDefaultDelay = 5.0;
  void startFullScreenTimer();
  void killFullScreenTimer();
  void fullScreenTimerMethod();
  bool fullScreenTimerActive() const { return fullScreenTimer_ != nullptr; }
  double fullScreenTimerInterval() const { return fullScreenInterval_; }
  // The cursor hides this long after the last mouse move in full screen.
  static constexpr double kHideCursorDelay = 3.0;
  // Every cursor update: shows the cursor and, in full screen with
  // "FullScreenCursor" on, hides it again after the delay.
  void updateFullScreenCursor();
  void startDelayHideCursorTimer();
  void killDelayHideCursorTimer();
  void delayHideCursorTimerMethod();
  bool cursorHidden() const { return bCursorHidden_; }
  // A destination applied once the view is laid out; a newer one replaces
  // one still waiting.
  static constexpr double kDelayUseDestDelay = 0.02;
  void startDelayUseDestTimer();
  void killDelayUseDestTimer();
  void delayUseDestTimerMethod();
  bool canZoomIn();
  bool canZoomOut();
  void zoomIn();
  void zoomOut();
  // The page field's texts and going to a typed page label.
  QString getPageNumberString();
  QString getPageLabelString();
  void gotoPageString(const QString& text);
  // The page organiser of layout mode 7: made for true, dropped for false.
  void showDocumentAssembly(bool show) override;
  YSDocumentAssemblyView* documentAssemblyView() const { return assemblyView_; }
  void addSelection(int64_t page, bool ignoreKeys) override;
  void invalidatePageNumber() override;
  // Calls the named navigation panel's Activate procedure with that panel
  // view, or the document's panel of that name.
  void activatePanel(const char* name, void* panelView, bool activate);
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
  void* focusAnnotOpData = nullptr;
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

  // The text model and the caret overlay (YSCaretView.cpp).
  YSPageText* getPageText() const { return pageText_.get(); }
  DVPageTextImpl* pageText() const override;
  DVPageAnnotCache* annotCache() override { return &annotCache_; }
  void showCaret(bool show) override;
  void startCaretTimer();
  void killCaretTimer();
  void caretTimerMethod();
  void drawCaret(QPainter& painter);
  YSCaretView* caretView() const { return caretView_; }
  bool caretTimerActive() const { return caretTimer_ != nullptr; }
  // Below the first note pop-up, else above every overlay.
  void addSubviewBelowPopupView(QWidget* view);
  bool bCaretVisible = false;

  // Keys and text input (YSPageViewKeys.cpp). Viewer key codes come from
  // the platform's key characters; 0 is not a key command.
  static uint16_t _unichar2ASKey(char16_t c);
  // The event's one character ignoring modifiers, or -1.
  static int keyCharacter(const QKeyEvent* event);
  void keyDown(QKeyEvent* event);
  // Procedures, the tool, the selection server, then the focus annotation.
  bool _processKeyDown(uint16_t keyCode, int16_t flags);
  bool performKeyEquivalent(QKeyEvent* event);
  void flagsChanged(QKeyEvent* event);
  bool hasMarkedText() const;
  void setMarkedText(const QString& text, int64_t selectedLocation, int64_t selectedLength);
  void insertText(const QString& text);
  // Commits the composition when the focus leaves during it.
  void unmarkText();
  // Composition swallows keys until it ends.
  virtual bool handleImeEvent(QEvent* event);
  // The page view's own keys; false for a key it leaves to text input.
  bool builtInKey(uint16_t keyCode);
  // Deletes the selected guide.
  virtual void deleteSelGuide();

  // ---- links in page text and on link annotations (YSPageViewWebLinks.cpp) ----
  // Points are view points. A click with Shift, or in the page organiser,
  // is left to the next step of the chain.
  bool webLinkDoClick(QPointF point, uint32_t flags);
  bool webLinkAdjustCursor(QPointF point);
  bool isWebLinkAtPoint(int32_t x, int32_t y) override;
  bool hasPopupController(DDAnnot popup) const override;
  void setWebLinkTooltip(QPointF point);
  // Brings the links to the visible pages; the page forms follow a change.
  void webLinkUpdate();
  void webLinkUpdate(DDDoc pdDoc, int32_t pageNum);
  void webLinkDelete(int32_t pageNum);
  void webLinkClear(DDDoc pdDoc);
  void webLinkParse(DDWordFinder finder, int32_t pageNum);
  // Contents changed: that page again; closed or page set changed: all.
  void webLinkObserve(const YSDocChange& change);
  std::shared_ptr<YSWebLinkItem> webLinkAtPoint(QPointF point);
  std::shared_ptr<YSWebLinkItem> annotWebLinkAtPoint(QPointF point);
  std::shared_ptr<YSWebLinkItem> formWebLinkAtPoint(QPointF) { return nullptr; }
  std::shared_ptr<YSWebLinkItem> contentWebLinkAtPoint(QPointF point);
  YSWebLinks& webLinks() { return *webLinks_; }
  // The link under the mouse at the last cursor update.
  std::shared_ptr<YSWebLinkItem> wlinkItem;

  virtual bool guideHitTest(int32_t x, int32_t y, int32_t* index, bool* horz);
  virtual void invalidateSelGuide();
  virtual void newGuides(bool horz, QPointF point);
  virtual void mouseDraggedGuides(QPointF point);
  virtual void mouseUpGuides(QPointF point);
  // Window point of the mouse, for the rulers' mouse line.
  virtual void updateRulerPosition(QPointF windowPoint);
  bool guideAdjustCursor(int32_t x, int32_t y) override;

  // ---- focus, cursor and hover annotations (YSPageViewFocus.cpp) ----
  // Focus operations of the annotation handlers.
  enum { kFocusTake = 0, kFocusLose = 1, kFocusDefaultAction = 2 };
  // True when the annotation has, or now takes, the focus; data is the
  // caller's and kept until the focus moves.
  bool setFocusAnnot(DDAnnot annot, void* data) override;
  bool getFocusAnnot(DDAnnot* annot) const override;
  bool clearFocusAnnot() override;
  bool isFocusAnnot(DDAnnot annot) const override;
  int16_t focusAnnotPerformOp(int16_t op) override;
  // Enter and space act, Escape and Control+Tab clear, Tab and Shift+Tab
  // walk the focus over the pages.
  bool filterKeyDownForFocusAnnot(uint16_t keyCode, int16_t flags,
                                  int16_t* annotWillLoseFocus) override;
  void setCursorAnnot(DDAnnot annot) override;
  void setHoverAnnot(DDAnnot annot) override;
  void setToolTipText(const QString& text) override;
  void invertRect(const DVRect& rect) override;
  void clearHoverLink();
  // The line from the annotation to its pop-up, in device units of the
  // logical page: start, end and the pop-up edge it meets.
  bool getLinkPoint(DDAnnot annot, _t_DVPoint* start, _t_DVPoint* end, _t_DVPoint* edge1,
                    _t_DVPoint* edge2);

  // DVPageViewImpl.
  DVPageLayoutImpl* pageLayout() const override;
  DVDoc doc() const override;
  DVWindow window() const override;
  void pushViewHistory() override;
  void goToPreviousView() override;
  void goToNextView() override;
  int32_t getSelectedPages(int32_t* pages, int32_t capacity) override;
  bool isRulerShown() const override { return rulersVisible_; }
  void showRuler(bool show) override { setRulersVisible(show); }
  void delayUseDestInfo(const _t_DVDestInfo& info) override;
  void cancelUseDestInfo() override;
  // A form XObject fitted into a device rectangle of the logical page, into
  // the bitmap being drawn or the current painter.
  void drawCosObj(DabObj obj, const DVRect& rect, const _t_DUFixedMatrix* matrix) override;
  // The annotation as the engine shows it (its appearance, or the one made
  // for display), into the bitmap being drawn or the current painter; rect
  // is its device rectangle on the logical page.
  void drawAnnotAppearance(DDAnnot annot, const DVRect& rect) override;
  // Draws the visible pages in the rectangle into the caller's bitmap (a
  // QImage), synchronously; annotExclude is left out.
  void cachePage(void* displayContext, const DVRect& updateRect, DDAnnot annotExclude) override;
  void getMousePosition(int32_t* x, int32_t* y) const override;
  void getMousePositionSnapped(int32_t* x, int32_t* y, int16_t) const override;
  void snapPoint(int32_t* x, int32_t* y, int16_t direction) const override;
  void snapPoint(_t_DUFixedPoint* point, int16_t direction) const override;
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
  void dragRectAcrossEx(int32_t xStart, int32_t yStart, const DVRect& start, DVRect* result,
                        int32_t* pageNum, bool snap, bool limitInPage,
                        DVDragRectAcrossDrawProc proc, void* data) override;
  // ---- rectangle drags, zoom drag and magnification (YSPageViewDrag.cpp) ----
  // One tracking loop for every drag answering a rectangle; answers the
  // modifier flags at release. minSize is {width, height} or null.
  uint32_t dragRectCommon(int32_t xStart, int32_t yStart, const DVRect& start, DVRect* result,
                          int32_t dragType, const DVRect* extrema, DVCursor* cursors,
                          int16_t nCursors, bool snap, const QSize* minSize, bool checkLimit);
  // The rectangle rule with the page view's snapping and gray rectangle.
  void snapRectCommon(int32_t xStart, int32_t yStart, int32_t xNow, int32_t yNow,
                      const DVRect& start, DVRect* result, int32_t handleType, uint32_t modifiers,
                      const DVRect* extrema, bool snap, const QSize* minSize, bool checkLimit);
  // The feedback of a drag, drawn by the tracking overlay.
  void dragRectDraw(const QRectF& dirty);
  void zoomDrag(int32_t xStart, int32_t yStart) override;
  // Qt's native gesture phases; magnification is the step's delta.
  enum MagnifyPhase {
    kMagnifyBegan = 1,
    kMagnifyChanged = 4,
    kMagnifyEnded = 8,
    kMagnifyCancelled = 16
  };
  void magnifyWithEvent(int phase, double magnification);
  // A native zoom gesture; false for other events.
  bool magnifyGesture(QEvent* event);
  // Scrolls while the mouse is outside the visible area during a drag.
  void autoscroll(QPointF viewportPoint);
  QRectF dragingRect;
  // The page of the rectangle being dragged; -1 outside a drag.
  int64_t dragingPage = -1;
  DVDragRectAcrossDrawProc dragingDrawProc = nullptr;
  void* dragingDrawData = nullptr;

  // ---- guides, grid and snapping (YSPageViewGuides.cpp) ----
  YSGuides& guides() { return *guides_; }
  void showGuides(bool show);
  bool isGuidesVisible() const { return bShowGuides; }
  void updateGuidesTrackRect(QPointF point);
  void addNewGuides(bool horz, int32_t pageNum, QPointF point, bool select);
  bool addGuideToPage(int32_t page, bool horz, int32_t x, int32_t y, bool select);
  // Device position on the logical page; horz turns into how it lies on screen.
  int32_t getGuidePos(int32_t value, bool* horz) const;
  void clearGuideOnPage();
  void clearAllGuides();
  void snapPoint(float* x, float* y, int16_t direction, double zoom) const;
  bool bGuidesCapture = false;
  bool bTrackHorzGuide = false;
  QRectF rcTrackGuides;

  // ---- drops (YSPageViewDrop.cpp) ----
  _t_DVDropData dropData{uint32_t(-1), {}, nullptr};
  YSTrackView* dragView = nullptr;
  int64_t draggingPageNum = -1;
  _t_DVPoint draggingLocation{0, 0};
  QRectF dropRect;
  // The image the drag carries, drawn into the drop rectangle when the
  // handler draws no feedback of its own.
  QImage dragImage;
  Qt::DropAction draggingEntered(const QMimeData* data, bool fromThisProcess, QPointF point);
  Qt::DropAction draggingUpdated(QPointF point);
  void draggingExited();
  void draggingEnded();
  bool performDragOperation(QPointF point);
  Qt::DropAction getDropOperation(QPointF point);
  void draggingBegin(DVPageViewTrackingProc proc, void* data);
  void draggingEnd();
  void draggingDraw(const QRectF* rect);
  void drawDragEffect(const QRectF& dirty);
  // Engine page numbers of the page changes.
  void onPagesDeleted(int32_t fromPage, int32_t toPage);
  void onPagesInserted(int32_t insertAfter, int32_t count);
  void onPagesMoved(int32_t moveAfter, int32_t fromPage, int32_t toPage);
  void trackingBegin(DVPageViewTrackingProc proc, void* data) override;
  void trackingDraw(const QRectF* rect) override;
  void trackingEnd() override;
  bool isTracking(DVPageViewTrackingProc proc, void* data) const override;
  void updateTrackingAreas() override;
  QPointF viewPointToScreen(QPointF view) const override;
  void setMarkedTextPosition(const QPointF* viewPoint) override;
  bool isDoingFullScreen() const override { return bFullScreen_; }

  // YSViewHistoryView.
  DVPageView historyPageView() override { return handle(); }
  bool isLayoutValid() const override;
  bool isLayoutOperating() const override;
  void setViewHistoryFlag() override;

  // YSPageLayoutView.
  QRectF clientRect() const override;
  void setClientRect(const QRectF& rect) override;
  QRectF frame() const override { return frame_; }
  void setFrame(const QRectF& frame) override;
  double scaleFactor() const override;
  void setNeedsDisplay() override;

  // ---- incremental rendering (paint never renders; the draw timer does) ----
  // Both borrowed; null restores the system clock / the engine.
  void setRenderClock(YSRenderClock* clock);
  void setRenderEngine(YSPageRenderEngine* engine);
  // The renderer that builds neighbours' display lists ahead (the shared one
  // by default).
  void setPageRenderer(YSPageRenderer* renderer);
  YSRenderClock* renderClock() const { return clock_; }
  void addDirtyRect(int64_t page, const QRectF& dirtyRect, const QImage& pageImage,
                    bool needsDisplay);
  void addDirtyRectIfExists(int64_t page, const QRectF& dirtyRect);
  void startDrawTimer();
  void killDrawTimer();
  void drawTimerMethod();
  double getDrawDuration() const { return inSmoothOperation() ? 0.05 : 0.1; }
  void drawDirtyPages();
  void sortDirtyPages();
  YSBitmap prepareCacheContext(YSPageDrawData& entry);
  std::vector<YSRect> getTileRects(int64_t page, const QRectF& dirtyRect) const;
  // Tiles along one side (origin offset, length): up to 1024 one tile,
  // under 2048 two halves, else tiles of 1024 with the last one cut. Only
  // the tiles reaching into [from, to) are listed: a page may be far larger
  // than anything drawn at once. None for a side that is not finite.
  static std::vector<std::pair<double, double>>
  tileSpans(double side, double from = 0, double to = std::numeric_limits<double>::infinity());
  QRectF getNextTileRect(int64_t page, const QRectF& dirtyRect) const;
  // renderEnded: the engine no longer draws into the bitmap.
  void updatePageCache(bool isDrawEnd = false, bool renderEnded = false);
  void updateTileCache();
  const std::vector<std::shared_ptr<YSPageDrawData>>& dirtyPages() const { return dirtyPages_; }
  bool drawTimerActive() const { return drawTimer_ != nullptr; }
  // The first delay of the running draw timer, in seconds.
  double drawTimerFirstDelay() const { return drawTimerFirstDelay_; }
  bool isRendering() const { return drawingHandle_ != nullptr; }
  // Pages whose render stopped: shown as far as drawn, not queued again
  // until the view is invalidated.
  bool isPageFailed(int64_t page) const { return failedPages_.count(page) > 0; }

  // ---- draw caches and cancellation ----
  YSPageDrawCache* findDrawCache(int64_t page);
  const std::vector<std::unique_ptr<YSPageDrawCache>>& drawCaches() const { return drawCaches_; }
  void addDrawCache(int64_t page, const QImage& pageImage, bool isBlurry);
  void addDrawCacheTile(int64_t page, const QImage& tileImage, const QRectF& tileRect);
  // Bytes of imagery the draw caches may hold; visible pages are kept over it.
  static constexpr int64_t kDrawCacheBudget = 256LL << 20;
  void setDrawCacheBudget(int64_t bytes) { drawCacheBudget_ = bytes; }
  QRectF tileCurrentRect(const YSPageTile& tile, int64_t page) const;
  void invalidateDrawCache() override;
  void invalidateDrawCache(const QRectF& rect);
  void clearDrawCache() override;
  void clearDrawCacheInRect(const QRectF& rect);
  void clearDrawCacheOutOfRect(const QRectF& rect);
  void cancelDraw() override;
  void cancelDrawInRect(const QRectF& rect) { cancelDraw(true, rect); }
  void cancelDrawOutOfRect(const QRectF& rect) { cancelDraw(false, rect); }
  void cancelDraw(bool inRect, const QRectF& rect);
  void cancelDrawBlurryPage();
  void prepareContentInRect(const QRectF& rect);

  // ---- compositing ----
  bool drawImage(QPainter& painter, const QImage& image, bool isValid, const QRectF& imageRect,
                 const QRectF& dirtyRect) const;
  static QRectF normalizeImageCropRect(const QImage& image, const QRectF& rect);
  // Once per process: Qt sets up its raster drawing on first use.
  static void warmPaintPath();
  void noteFirstPaint(const QRectF& dirty) const;
  // Before the view has shown pages: its current page is rendered on the
  // renderer's worker while the window is still being laid out, and the
  // first paint takes it.
  void renderFirstPageAhead();
  YSPageRenderer::Request pageRequest(int64_t page, int priority) const;
  bool submitRenderAhead(int64_t page, int priority);
  // The queued page's image from the worker, published as a finished
  // render of the step; false when the worker has none.
  bool takeRenderAhead(YSPageDrawData& entry, int waitMs);
  void publishPageImage(YSPageDrawData& entry, const QImage& image, bool isDrawEnd);
  // The worker's sharp render of the page, waiting for one under way at
  // most waitMs; null when there is none.
  QImage takeRenderedAhead(int64_t page, int waitMs);
  void addBlurryRect(const QRectF& rect) { blurryRects_.push_back(rect); }
  void redrawBlurryRects();
  const std::vector<QRectF>& blurryRects() const { return blurryRects_; }
  void addDelayDrawRect(const QRectF& rect) { delayDrawRects_.push_back(rect); }
  void startDelayDrawTimer();
  void killDelayDrawTimer();
  void delayDrawTimerMethod();
  const std::vector<QRectF>& delayDrawRects() const { return delayDrawRects_; }
  // Which kept pictures of hidden note windows a paint asks for: a page's
  // copy holds those lying fixed on the page, and only the ones held to
  // the view's edge are drawn over it at paint time.
  enum class NotePictures { All, PageFixed, EdgeHeld };
  NotePictures notePicturesWanted() const { return notePicturesWanted_; }
  // The pictures fixed on a page changed over a view area (one shown,
  // hidden, moved on its page or closed): the pages' copies are drawn again
  // there at their next paint.
  void notePicturesChanged(const QRectF& area);
  // Paint calls longer than this are logged.
  static constexpr double kSlowPaint = 0.05;
  // Seconds of the last paint call (on the render clock).
  double lastPaintDuration() const { return lastPaintDuration_; }
  int verticalScrollerHitPart() const override;

signals:
  // The visible area moved (after the layout heard of it).
  void scrolled();

protected:
  // The document as painted: background, then the pages. Rendered page
  // images go over the white page rectangles here.
  virtual void drawRect(QPainter& painter, const QRectF& dirty);
  // One page: dirty is inside the page's slot rectangle.
  void drawRect(QPainter& painter, int64_t page, const QRectF& dirty);
  // Overlays after a page: the registered drawing procedures, grid,
  // guides and the hover link.
  virtual void drawPageAux(QPainter& painter, int64_t page, const QRectF& dirty);
  virtual void drawGrid(QPainter& painter, int64_t page);
  virtual void drawGuides(QPainter& painter, int64_t page);
  // The shape from the hovered annotation to the near edge of its pop-up.
  virtual void drawHoverLink(QPainter& painter, int64_t page);
  // The annotation pass: the page's shown annotations top-most first, and
  // one drawn into the current tile bitmap.
  virtual std::vector<DDAnnot> getSortAnnots(int64_t page);
  virtual bool hasVisibleAnnots(int64_t page);
  virtual void drawAnnot(YSPageDrawData& entry, DDAnnot annot);
  // One annotation into the current painter, clipped to a view rectangle.
  void drawAnnot(DDAnnot annot, int64_t page, const QRectF& dirty);
  void drawNoHandlerAnnot(DDAnnot annot);

  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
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
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  class Sink;
  static constexpr double kLineScroll = 10.0;
  YSPageScroller* scroller_ = nullptr; // the vertical scroll bar, owned by the area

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
  static void stopTimerLater(QTimer*& timer);
  // Relays out and repaints on the document's changes.
  void observeChanges(const YSDocChange& change);
  // Lays out once for all page boxes changed since the last turn of the
  // event loop.
  void relayoutChangedBoxes();
  bool activeToolIs(const char* type) const;
  void paintFeedbackRect(const QRectF& view, const QColor& color);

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
  YSDocChangeSubscription changes_;
  DVPageAnnotCache annotCache_;
  bool closed_ = false;
  bool boxesPending_ = false;
  bool inPageAction_ = false;
  bool pageActionPending_ = false;
  void runPageAction();
  bool inDrawTimer_ = false;
  bool bExporting_ = false;
  QPointer<YSDocumentAssemblyView> assemblyView_;
  bool bFullScreen_ = false;
  QColor clrDraw_{Qt::black};
  YSClickCounter leftClicks_;
  YSClickCounter rightClicks_;
  QTimer* scrollTimer_ = nullptr;
  std::unique_ptr<YSTimer> delayUseDestTimer_;
  std::unique_ptr<YSTimer> fullScreenTimer_;
  double fullScreenInterval_ = 0;
  std::unique_ptr<YSTimer> delayHideCursorTimer_;
  bool bCursorHidden_ = false;
  YSSelectionView* selectionView_ = nullptr;
  YSTrackView* trackView_ = nullptr;
  YSGuideView* guideView_ = nullptr;
  QList<YSAssistantView*> assistantViews_;
  // Renderer.
  YSBitmap preparePageCacheContext(YSPageDrawData& entry);
  YSBitmap prepareTileCacheContext(YSPageDrawData& entry);
  void* beginRender(YSPageDrawData& entry);
  void endRender(int16_t status, bool report);
  void removeDirtyPage(size_t index);
  void applyQueueOrder();
  void drawAnnots(YSPageDrawData& entry);
  // Makes a bitmap that covers a view rectangle the current drawing context
  // for platform drawing (annotation handlers, feedback), in view points at
  // the backing scale; answers the previous one for restoreCurrentContext.
  QPainter* setCurrentContext(QImage* bitmap, const QRectF& rect);
  void restoreCurrentContext(QPainter* previous);
  // A bitmap current for the length of a scope, however the drawing ends.
  class CurrentContextScope {
  public:
    CurrentContextScope(YSPageView& view, QImage* bitmap, const QRectF& rect)
        : view_(view), previous_(view.setCurrentContext(bitmap, rect))
    {}
    ~CurrentContextScope() { view_.restoreCurrentContext(previous_); }
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;

  private:
    YSPageView& view_;
    QPainter* previous_;
  };
  std::vector<std::unique_ptr<QPainter>> currentContexts_;
  // A hook for drawing a published bitmap straight into the window; the view
  // answers false, and its callers then redisplay.
  virtual bool updateCurrentContext(const YSBitmap& context, const QRectF& imageRect,
                                    const QRectF& dirtyRect);
  void redisplay(const QRectF& rect);
  void reportDrawErrors(_t_DDDrawError* errors);
  static void delayReportDrawError(void* data);
  void resetAnnotPass();

  YSRenderClock* clock_;
  YSPageRenderEngine* renderEngine_;
  // Once the visible pages are drawn and painted, the pages next to them
  // are rendered on the renderer's worker (not before the paint: that work
  // would slow it); the generation moves with the visible range, dropping
  // requests for pages that left it.
  void prepareNeighbours();
  // After that, at every scroll (a held key outruns the queue).
  void prepareAfterScroll();
  bool neighboursAfterPaint_ = false;
  // The next queued page that is not being drawn has its list built on the
  // worker meanwhile: during the timer's first delay and while the page
  // before it is drawn.
  void prepareNextQueued();
  void submitPrepare(int64_t page, int priority);
  YSPageRenderer* renderer_;
  uint64_t renderGeneration_ = 0;
  // Counts the document's changes: renders asked for before one are stale.
  uint64_t contentEpoch_ = 0;
  bool pagesShown_ = false; // a paint has shown pages
  // The resize that runs the scroll bars' queued show or hide: the resize
  // that causes runs inside it and must not run it again.
  bool flushingBars_ = false;
  // A fitted zoom can make a scroll bar's show and hide undo each other
  // without end: the viewport sizes seen since the view's own size last
  // changed tell that loop apart, and the bar that toggles is then kept
  // shown until the view is resized.
  void breakScrollBarLoop();
  QSize resizedTo_;
  QSize viewportBefore_[2];
  bool barsPinned_ = false;
  int64_t preparedFirst_ = -1;
  int64_t preparedLast_ = -1;
  std::vector<std::shared_ptr<YSPageDrawData>> dirtyPages_;
  QTimer* drawTimer_ = nullptr;
  double drawTimerFirstDelay_ = 0;
  QDeadlineTimer drawTimerDue_; // the first step's time
  QDeadlineTimer paintWaitDue_; // the end of the paint's wait for pages ahead
  void* drawingHandle_ = nullptr;
  YSBitmap ripContext_;
  std::vector<DDAnnot> arrayCacheAnnot_;
  // The caller's bitmap while cachePage draws into it.
  QImage* cachingContext_ = nullptr;
  // Where object drawing goes: the caller's bitmap of cachePage, the tile
  // bitmap of the annotation pass, or a bitmap of its own painted into the
  // current painter afterwards.
  struct YSDrawTarget {
    QImage* image = nullptr;
    QImage own;
    int64_t page = 0;
    QRectF viewRect;
  };
  bool drawTarget(const DVRect& rect, YSDrawTarget* out);
  void finishDrawTarget(YSDrawTarget& target);
  // Page space to the target's pixels, rows from the top.
  _t_DURealMatrix pageToTarget(const YSDrawTarget& target);
  // The first draw entry the annotation's handler serves; false without one.
  bool drawWithHandler(DDAnnot annot, const DVRect& clip);
  // The annotation's device rectangle grown by its note area.
  DVRect annotDrawRect(DDAnnot annot);
  std::set<int64_t> failedPages_;
  std::vector<std::unique_ptr<YSPageDrawCache>> drawCaches_;
  int64_t drawCacheBudget_ = kDrawCacheBudget;
  void trimDrawCaches(int64_t keptPage);
  // A sharp page's render with the pictures fixed on it drawn in, opaque,
  // so that a paint or a scroll step draws one image for the page.
  struct NotePageCopy {
    int64_t page = -1;
    QRect rect;
    qreal ratio = 1;
    qint64 renderKey = 0;
    // Where the pictures changed since it was drawn.
    QRegion stale;
    QImage image;
  };
  const NotePageCopy* notePageCopy(int64_t page, const QRectF& gray);
  qint64 sharpRenderKey(int64_t page);
  std::vector<NotePageCopy> noteCopies_;
  bool notePictures_ = false;
  NotePictures notePicturesWanted_ = NotePictures::All;
  std::vector<QRectF> blurryRects_;
  std::vector<QRectF> delayDrawRects_;
  QTimer* delayDrawTimer_ = nullptr;
  double lastPaintDuration_ = 0;
  std::unique_ptr<YSGuides> guides_;
  QWidget* horzRuler_ = nullptr;
  QWidget* vertRuler_ = nullptr;
  bool rulersVisible_ = false;
  std::unique_ptr<YSPageText> pageText_;
  YSCaretView* caretView_ = nullptr;
  std::unique_ptr<YSWebLinks> webLinks_;
  std::unique_ptr<YSTimer> caretTimer_;
};
