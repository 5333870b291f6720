// The tracking overlay: draws through a caller's procedure during a drag.
#pragma once

#include "DVAPI/DVPageViewImpl.h"
#include "PageView/YSOverlayView.h"

// Borrows what it is given: the procedure and data are kept as plain pointers and not freed here,
// so data must stay valid while a repaint can run. Without a procedure nothing is drawn.
class YSTrackView : public YSOverlayView {
  Q_OBJECT

public:
  explicit YSTrackView(YSPageView* pageView);
  ~YSTrackView() override;

  DVPageViewTrackingProc proc() const { return proc_; }
  void setProc(DVPageViewTrackingProc proc) { proc_ = proc; }
  void* data() const { return data_; }
  void setData(void* data) { data_ = data; }

protected:
  void drawRect(const QRectF& dirty) override;

private:
  DVPageViewTrackingProc proc_ = nullptr;
  void* data_ = nullptr;
};
