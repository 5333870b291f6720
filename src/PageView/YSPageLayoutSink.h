// Where a layout's change reports go, in the order the layout sends them.
// The page view fills in the pop-up, history, page-action, visibility and
// tool-bar steps; YSEnginePageViewSink posts the change flags.
#pragma once

#include <folvane/notify.h>

#include <cstdint>

class YSPageLayoutSink {
public:
  virtual ~YSPageLayoutSink() = default;

  // The page-view-did-change notification with these flags.
  virtual void pageViewDidChange(int16_t flags) = 0;
  virtual void updatePopupPos() {}
  virtual void pushViewHistory() {}
  // Close and open actions after a change of current page.
  virtual void performPageAction() {}
  // Tells annotation handlers about pages that became (in)visible.
  virtual void checkVisiblePage() {}
  // The active frame's tool bar revalidates its visible items.
  virtual void validateVisibleItems() {}
};

class YSEnginePageViewSink : public YSPageLayoutSink {
public:
  explicit YSEnginePageViewSink(DVPageView view = nullptr) : view_(view) {}
  // Null once the page view is gone: later posts carry no page view.
  void setPageView(DVPageView view) { view_ = view; }
  void pageViewDidChange(int16_t flags) override;

private:
  DVPageView view_;
};
