#include "DocCore/YSPageViewTarget.h"

#include "DVAPI/DVDestInfo.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewDest.h"
#include "Document/YSDoc.h"
#include "Document/YSViewHistory.h"
#include "Document/YSViewHistoryView.h"
#include "PDF/NoThrow.h"

DVPageView YSPageViewTarget::pageView() const
{
  return view_ ? view_ : DVDocGetPageView(doc_.dvDoc());
}

YSViewDest YSPageViewTarget::shown() const
{
  return YSViewDest::initWithPageView(YSViewHistoryView::fromHandle(pageView()));
}

void YSPageViewTarget::record()
{
  PushViewHistory(pageView());
}

void YSPageViewTarget::show(const YSViewDest& view)
{
  view.applyTo(pageView(), nPDDocGetNumPages(doc_.pdDoc()));
}

void YSPageViewTarget::show(const _t_DVDestInfo& dest)
{
  DVPageViewUseDestInfo(pageView(), &dest);
}
