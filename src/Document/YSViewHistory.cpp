#include "Document/YSViewHistory.h"

#include "DVAPI/DVPageViewNav.h"
#include "Document/YSDoc.h"
#include "Document/YSViewHistoryView.h"

namespace {

YSDoc* docOf(DVPageView view)
{
  return view ? YSDoc::fromDVDoc(DVPageViewGetDVDoc(view)) : nullptr;
}

} // namespace

void PushViewHistory(DVPageView view)
{
  if (YSDoc* doc = docOf(view))
    doc->pushViewHistory(YSViewHistoryView::fromHandle(view));
}

void ClearViewHistory(DVPageView view)
{
  if (YSDoc* doc = docOf(view))
    doc->clearViewHistory();
}

void GoToPreviousView(DVPageView view)
{
  if (YSDoc* doc = docOf(view))
    doc->goToPreviousView(YSViewHistoryView::fromHandle(view));
}

void GoToNextView(DVPageView view)
{
  if (YSDoc* doc = docOf(view))
    doc->goToNextView(YSViewHistoryView::fromHandle(view));
}

void GoToDestView(DVPageView view, const YSViewDest* dest)
{
  YSDoc* doc = docOf(view);
  if (doc && dest)
    doc->goToDestView(YSViewHistoryView::fromHandle(view), dest);
}

bool CanDoPreviousView(DVDoc doc)
{
  YSDoc* model = YSDoc::fromDVDoc(doc);
  return model && model->canDoPreviousView();
}

bool CanDoNextView(DVDoc doc)
{
  YSDoc* model = YSDoc::fromDVDoc(doc);
  return model && model->canDoNextView();
}

uint16_t LockViewHistory(DVDoc doc, uint16_t value)
{
  YSDoc* model = YSDoc::fromDVDoc(doc);
  return model ? model->lockViewHistory(value) : 0;
}

uint16_t IsViewHistoryLocked(DVDoc doc)
{
  YSDoc* model = YSDoc::fromDVDoc(doc);
  return model ? model->isViewHistoryLocked() : 0;
}
