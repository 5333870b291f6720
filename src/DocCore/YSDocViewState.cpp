/*
 * Moves a document's view through a target and keeps the history and the last known view in step
 * with it. A move to a new place records, shows and records again through the target; a history
 * step shows a stored entry with the history locked. Both end in moved(), which refreshes current_
 * and posts the change.
 */
#include "DocCore/YSDocViewState.h"

#include "DVAPI/DVDocView.h"
#include "DocCore/YSDocViewTarget.h"
#include "DocCore/YSPageViewTarget.h"
#include "Document/YSDoc.h"
#include "Document/YSViewHistoryView.h"
#include "Notification/YSDocChanges.h"

namespace {

// The view it leaves and the one it shows go into the history; the view's
// end of operation may have recorded the new one already, and an equal
// entry adds nothing.
template <class Where> void go(YSDocViewTarget& t, const Where& where, bool fromHere)
{
  // Outside a lock or layout operation, a history of page 1 with the view scrolled to page 3
  // becomes 1, 3, 7 on a move to page 7, so stepping back shows page 3.
  if (fromHere)
    t.record();
  t.show(where);
  t.record();
}

} // namespace

YSDocViewState::YSDocViewState(YSDoc& doc) : doc_(doc) {}

// Defined here, where YSDocViewTarget is a complete type, because the unique_ptr members must be
// able to delete one.
YSDocViewState::~YSDocViewState() = default;

YSDocViewState* YSDocViewState::of(YSDoc* doc)
{
  if (!doc)
    return nullptr;
  std::shared_ptr<YSDocViewStateBase>& slot = doc->viewState();
  if (!slot)
    slot = std::make_shared<YSDocViewState>(*doc);
  // The cast is unchecked: the document's slot must hold nothing but a YSDocViewState.
  return static_cast<YSDocViewState*>(slot.get());
}

void YSDocViewState::setTarget(std::unique_ptr<YSDocViewTarget> target)
{
  target_ = std::move(target);
}

YSDocViewTarget* YSDocViewState::target() const
{
  if (target_)
    return target_.get();
  // Made on first need and then kept, hence mutable; it serves again whenever setTarget is given
  // null.
  if (!pageViewTarget_)
    pageViewTarget_ = std::make_unique<YSPageViewTarget>(doc_);
  return pageViewTarget_.get();
}

YSViewDest YSDocViewState::current() const
{
  const YSViewDest shown = target()->shown();
  return shown.pageNum >= 0 ? shown : current_;
}

void YSDocViewState::goTo(const YSViewDest& view)
{
  YSDocViewTarget* t = target();
  go(*t, view, true);
  moved(*t);
}

void YSDocViewState::goTo(const _t_DVDestInfo& dest)
{
  YSDocViewTarget* t = target();
  go(*t, dest, true);
  moved(*t);
}

void YSDocViewState::land(const _t_DVDestInfo& dest)
{
  YSDocViewTarget* t = target();
  go(*t, dest, false);
  moved(*t);
}

bool YSDocViewState::canGoBack() const
{
  return history_.canGoBack();
}

bool YSDocViewState::canGoForward() const
{
  return history_.canGoForward();
}

void YSDocViewState::goBack(DVPageView view)
{
  step(-1, view);
}

void YSDocViewState::goForward(DVPageView view)
{
  step(1, view);
}

void YSDocViewState::step(int delta, DVPageView view)
{
  const YSViewDest* entry = history_.step(delta);
  if (!entry)
    return;
  // The entry is copied: the moves below may record into the history.
  const YSViewDest shown = *entry;
  show(shown, view);
}

void YSDocViewState::show(const YSViewDest& entry, DVPageView view)
{
  // A given view is wrapped in a target that lives for this call, leaving the installed target
  // alone.
  YSPageViewTarget asked(doc_, view);
  YSDocViewTarget& t = view ? asked : *target();
  // Showing an entry records nothing; an outer lock stays as it was.
  const uint16_t wasLocked = doc_.lockViewHistory(uint16_t{1});
  t.show(entry);
  doc_.lockViewHistory(wasLocked);
  // Set before moved(), so that a target reporting no page still leaves the entry as the current
  // view and its page is the one posted.
  current_ = entry;
  moved(t);
}

void YSDocViewState::record(DVPageView view)
{
  YSViewHistoryView* shown =
      YSViewHistoryView::fromHandle(view ? view : DVDocGetPageView(doc_.dvDoc()));
  if (!shown || doc_.isViewHistoryLocked() || !shown->isLayoutValid())
    return;
  if (shown->isLayoutOperating()) {
    shown->setViewHistoryFlag();
    return;
  }
  history_.push(YSViewDest::initWithPageView(shown));
}

void YSDocViewState::fileMoved(const QString& oldPath, const QString& newPath)
{
  history_.rewritePaths(oldPath, newPath);
}

void YSDocViewState::moved(const YSDocViewTarget& t)
{
  // A negative page means that nothing is shown yet; the earlier view then stands, and the change
  // is posted all the same.
  const YSViewDest shown = t.shown();
  if (shown.pageNum >= 0)
    current_ = shown;
  YSDocChanges::postView(doc_.pdDoc(), current_.pageNum);
}
