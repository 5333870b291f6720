// The page organiser of layout mode 7: over the page view's grid of small
// pages it draws a label band under each page, a frame round the selected
// ones and the insertion bar of a drag; it keeps the selection, turns
// clicks into selections and shows the organiser's menu.
#pragma once

#include "Common/YSPageLabels.h"
#include "Notification/YSDocChanges.h"
#include "PageView/YSOverlayView.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QImage>
#include <QRectF>
#include <QStringList>

class QDropEvent;

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class YSDocumentAssemblyView : public YSOverlayView {
  Q_OBJECT

public:
  explicit YSDocumentAssemblyView(YSPageView* pageView);
  ~YSDocumentAssemblyView() override;

  void initialize();

  // Empty: 0; null buffer or no room: the count; else the pages in
  // ascending order, at most capacity, and how many were written.
  int32_t getSelectedPages(int32_t* pages, int32_t capacity) const;
  std::vector<int32_t> selectedPageList() const;
  // Shift wins over Command; -1 with keys ignored clears the selection.
  void addSelection(int64_t page, bool ignoreKeys);
  bool isPageSelected(int64_t page) const { return selectedPages_.count(page) != 0; }
  void invalidatePageNumber();
  // A left press at the view point; true when it was taken here (a press
  // on a label band that may start a drag).
  bool mouseDown(QPointF point);
  int64_t dragPageNum() const { return dragPageNum_; }
  // While a press sets the layout's current page, the layout's own
  // selection call is not a click.
  bool inPress() const { return inPress_; }
  int64_t shiftSelStart() const { return shiftSelStart_; }
  // Right click on the page (or -1) at the device point; always taken.
  bool onViewContextMenu(int64_t page, int32_t x, int32_t y);

  // The insertion bar of a drag over the view; -1 for none.
  void setInsertPos(int64_t page, bool before);
  int64_t insertPos() const { return nInsertPos_; }
  bool insertBefore() const { return bPrev_; }
  QRectF dragSelectedPositionRect() const;

  // Drags of the selected pages by a label band.
  // By the drag event at point, in view coordinates.
  bool startDragPages(int64_t page, QPointF point);
  QImage createDragImage(int64_t page) const;
  // The destination side; each answers whether the organiser took the
  // event (in this mode it takes every drag).
  bool dragEnter(QDropEvent* event);
  bool dragMove(QDropEvent* event, QPointF point);
  void dragLeave();
  bool drop(QDropEvent* event, QPointF point);
  // 0 none, 1 copy, 16 move, plus 64 for pages of another document; sets
  // the cursor.
  int32_t dropEffect() const;
  bool dragValid() const { return bValid_; }

  static constexpr double kGripHeight = 16;
  static constexpr double kLabelBandHeight = 14;

protected:
  void drawRect(const QRectF& dirty) override;

private:
  void drawPageGripper(int64_t page, const QRectF& dirty);
  void drawDragSelectedPosition();
  void invalidatePage(int64_t page);
  void clearOnPageChange();

  std::unique_ptr<YSPageLabels> pageLabels_;
  std::set<int64_t> selectedPages_;
  int64_t shiftSelStart_ = 0;
  int64_t dragPageNum_ = -1;
  int64_t nInsertPos_ = -1;
  bool bPrev_ = false;
  bool readDragData(QDropEvent* event);
  void updateInsertPos(QPointF point);
  void endDrag();

  bool bValid_ = false;
  DVDoc dragDoc_ = nullptr;
  std::vector<int32_t> dragPages_;
  QStringList dragFiles_;
  bool initialized_ = false;
  bool inPress_ = false;
  YSDocChangeSubscription docChanges_;
  YSDocChangeSubscription prefChanges_;
};
