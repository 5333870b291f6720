/*
 * Serves the view state over a page view, either a given one or the document's own. Recording goes
 * back to YSDocViewState::record, which applies the lock and layout checks before anything enters
 * the history.
 */
#include "DocCore/YSPageViewTarget.h"

#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDest.h"
#include "DocCore/YSDocViewState.h"
#include "Document/YSDoc.h"
#include "Document/YSViewHistoryView.h"
#include "PDF/NoThrow.h"

DVPageView YSPageViewTarget::pageView() const
{
  // Looked up on each call, not stored.
  return view_ ? view_ : DVDocGetPageView(doc_.dvDoc());
}

YSViewDest YSPageViewTarget::shown() const
{
  return YSViewDest::initWithPageView(YSViewHistoryView::fromHandle(pageView()));
}

void YSPageViewTarget::record()
{
  YSDocViewState::of(&doc_)->record(pageView());
}

void YSPageViewTarget::show(const YSViewDest& view)
{
  view.applyTo(pageView(), nPDDocGetNumPages(doc_.pdDoc()));
}

void YSPageViewTarget::show(const _t_DVDestInfo& dest)
{
  DVPageViewUseDestInfo(pageView(), &dest);
}
