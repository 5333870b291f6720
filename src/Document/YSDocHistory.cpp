// The document's view history: recording, walking and applying views, the
// lock that keeps it still while the application moves the view itself,
// and the sampling timer that runs while the document is active.
#include "Document/YSDoc.h"

#include "Common/YSTimerSource.h"
#include "DVAPI/DVDocView.h"
#include "Document/YSViewHistoryView.h"
#include "Notification/YSDocChanges.h"
#include "PDF/NoThrow.h"

void YSDoc::pushViewHistory(YSViewHistoryView* view)
{
  if (!view || isViewHistoryLocked() || !view->isLayoutValid())
    return;
  if (view->isLayoutOperating()) {
    view->setViewHistoryFlag();
    return;
  }
  pushViewDest(YSViewDest::initWithPageView(view));
}

void YSDoc::pushViewDest(const YSViewDest& dest)
{
  const auto count = static_cast<int64_t>(viewHistorys_.size());
  if (viewHistoryIndex_ >= 0 && viewHistoryIndex_ < count &&
      viewHistorys_[size_t(viewHistoryIndex_)].isEqual(dest))
    return;
  ++viewHistoryIndex_;
  // Going somewhere new after going back drops the forward entries.
  if (viewHistoryIndex_ < count)
    viewHistorys_.erase(viewHistorys_.begin() + viewHistoryIndex_, viewHistorys_.end());
  viewHistorys_.push_back(dest);
  while (viewHistorys_.size() > size_t(kMaxViewHistory)) {
    viewHistorys_.erase(viewHistorys_.begin());
    --viewHistoryIndex_;
  }
}

void YSDoc::clearViewHistory()
{
  viewHistorys_.clear();
  viewHistoryIndex_ = -1;
}

bool YSDoc::canDoPreviousView() const
{
  return !viewHistorys_.empty() && viewHistoryIndex_ > 0;
}

bool YSDoc::canDoNextView() const
{
  return !viewHistorys_.empty() &&
         static_cast<uint64_t>(viewHistoryIndex_) < viewHistorys_.size() - 1;
}

const YSViewDest* YSDoc::stepViewHistory(int delta)
{
  if ((delta < 0 && !canDoPreviousView()) || (delta > 0 && !canDoNextView()))
    return nullptr;
  const int64_t index = viewHistoryIndex_ + delta;
  if (index < 0 || index >= static_cast<int64_t>(viewHistorys_.size()))
    return nullptr;
  viewHistoryIndex_ = index;
  return &viewHistorys_[size_t(index)];
}

void YSDoc::goToPreviousView(YSViewHistoryView* view)
{
  if (const YSViewDest* dest = stepViewHistory(-1))
    goToDestView(view, dest);
}

void YSDoc::goToNextView(YSViewHistoryView* view)
{
  if (const YSViewDest* dest = stepViewHistory(1))
    goToDestView(view, dest);
}

void YSDoc::goToDestView(YSViewHistoryView* view, const YSViewDest* dest)
{
  if (!dest)
    return;
  if (!view)
    view = getPageView();
  DVPageView pageView = view ? view->historyPageView() : nullptr;
  if (!pageView)
    return;
  // The entry is copied: the moves below may record into the history.
  const YSViewDest target = *dest;
  // Applying an entry records nothing; an outer lock stays as it was.
  const uint16_t wasLocked = lockViewHistory(uint16_t{1});
  target.applyTo(pageView, nPDDocGetNumPages(pdDoc_));
  lockViewHistory(wasLocked);
  YSDocChanges::postView(pdDoc_, target.pageNum);
}

void YSDoc::updateViewHistory(const QString& oldPath, const QString& newPath)
{
  if (oldPath == newPath)
    return;
  for (YSViewDest& dest : viewHistorys_)
    if (dest.path == oldPath)
      dest.path = newPath;
}

uint16_t YSDoc::lockViewHistory(uint16_t value)
{
  const uint16_t previous = viewHistoryLocked_;
  viewHistoryLocked_ = value;
  return previous;
}

void YSDoc::startRecordingViewHistory(bool fireNow)
{
  stopRecordingViewHistory();
  viewHistoryTimer_ = YSStartTimer(kViewHistoryPeriod, true, [this] { viewHistoryTimerMethod(); });
  if (fireNow)
    viewHistoryTimerMethod();
}

void YSDoc::stopRecordingViewHistory()
{
  viewHistoryTimer_.reset();
}

void YSDoc::delayRecordingViewHistory()
{
  if (viewHistoryTimer_)
    startRecordingViewHistory(false);
}

void YSDoc::viewHistoryTimerMethod()
{
  YSViewHistoryView* view = getPageView();
  if (view && !view->inLiveResize())
    pushViewHistory(view);
}

YSViewHistoryView* YSDoc::getPageView() const
{
  return YSViewHistoryView::fromHandle(DVDocGetPageView(dvDoc()));
}
