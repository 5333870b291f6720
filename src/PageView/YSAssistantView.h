// An overlay that draws what a plug-in's procedure draws.
#pragma once

#include "DVAPI/DVPageViewImpl.h"
#include "PageView/YSOverlayView.h"

// Holds a drawing procedure and the opaque data passed back to it. Both start null, so nothing is
// drawn until setProc is called; the view does not delete the data.
class YSAssistantView : public YSOverlayView {
  Q_OBJECT

public:
  explicit YSAssistantView(YSPageView* pageView);
  ~YSAssistantView() override;

  DVAssistantViewDrawProc proc() const { return proc_; }
  void setProc(DVAssistantViewDrawProc proc) { proc_ = proc; }
  void* data() const { return data_; }
  void setData(void* data) { data_ = data; }

protected:
  void drawRect(const QRectF& dirty) override;

private:
  DVAssistantViewDrawProc proc_ = nullptr;
  void* data_ = nullptr;
};
