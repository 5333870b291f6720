// The document's side of its view history: the lock that keeps it still
// while the application moves the view itself, and the sampling timer that
// runs while the document is active. The entries are the document core's.
#include "Document/YSDoc.h"

#include "Common/YSTimerSource.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewImpl.h"
#include "Document/YSDocViewStateBase.h"
#include "Document/YSViewHistoryView.h"

void YSDoc::updateViewHistory(const QString& oldPath, const QString& newPath)
{
  // Without a view state nothing was recorded yet.
  if (viewState_)
    viewState_->fileMoved(oldPath, newPath);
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
  // The page view records its view where the history is kept.
  YSViewHistoryView* view = getPageView();
  if (!view || view->inLiveResize())
    return;
  if (DVPageViewImpl* impl = DVPageViewToImpl(view->historyPageView()))
    impl->pushViewHistory();
}

YSViewHistoryView* YSDoc::getPageView() const
{
  return YSViewHistoryView::fromHandle(DVDocGetPageView(dvDoc()));
}
