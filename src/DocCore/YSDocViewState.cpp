#include "DocCore/YSDocViewState.h"

#include "DocCore/YSDocViewTarget.h"
#include "DocCore/YSPageViewTarget.h"
#include "Document/YSDoc.h"
#include "Notification/YSDocChanges.h"

namespace {

// The view it leaves and the one it shows go into the history; the view's
// end of operation may have recorded the new one already, and an equal
// entry adds nothing.
template <class Where> void go(YSDocViewTarget& t, const Where& where, bool fromHere)
{
  if (fromHere)
    t.record();
  t.show(where);
  t.record();
}

} // namespace

YSDocViewState::YSDocViewState(YSDoc& doc) : doc_(doc) {}

YSDocViewState::~YSDocViewState() = default;

YSDocViewState* YSDocViewState::of(YSDoc* doc)
{
  if (!doc)
    return nullptr;
  std::shared_ptr<void>& slot = doc->viewState();
  if (!slot)
    slot = std::make_shared<YSDocViewState>(*doc);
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
  return doc_.canDoPreviousView();
}

bool YSDocViewState::canGoForward() const
{
  return doc_.canDoNextView();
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
  YSPageViewTarget asked(doc_, view);
  YSDocViewTarget* t = view ? &asked : target();
  const YSViewDest* entry = doc_.stepViewHistory(delta);
  if (!entry)
    return;
  const YSViewDest shown = *entry;
  // Showing an entry records nothing; an outer lock stays as it was.
  const uint16_t wasLocked = doc_.lockViewHistory(uint16_t{1});
  t->show(shown);
  doc_.lockViewHistory(wasLocked);
  current_ = shown;
  moved(*t);
}

void YSDocViewState::moved(const YSDocViewTarget& t)
{
  const YSViewDest shown = t.shown();
  if (shown.pageNum >= 0)
    current_ = shown;
  YSDocChanges::postView(doc_.pdDoc(), current_.pageNum);
}
