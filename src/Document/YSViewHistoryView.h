// What the view history reads of a page view: the page view implements it,
// so the document model records and applies views without knowing the
// page view's class.
#pragma once

#include <folvane/notify.h>

#include <QRectF>

class YSViewHistoryView {
public:
  virtual ~YSViewHistoryView() = default;

  // The viewer handle through which entries are applied.
  virtual DVPageView historyPageView() = 0;
  virtual bool isLayoutValid() const = 0;
  // Inside a batched layout operation the entry is asked for at its end.
  virtual bool isLayoutOperating() const = 0;
  virtual void setViewHistoryFlag() = 0;
  // The visible area in view points, and whether the window is being resized.
  virtual QRectF clientRect() const = 0;
  virtual bool inLiveResize() const { return false; }

  // The page view behind a viewer handle, when it keeps a history.
  static YSViewHistoryView* fromHandle(DVPageView view);
};
