#include "UIDocView/YSDocViewHost.h"

#include "DVAPI/DVDocImpl.h"
#include "Document/YSDoc.h"
#include "PageView/YSPageView.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/DocViewControllerProtocol.h"

#include <QString>

namespace {

YSDocPresenter* docOf(DVDoc doc)
{
  return doc ? YSDocPresenter::of(dynamic_cast<YSDoc*>(DVDocToImpl(doc))) : nullptr;
}

DVPageView handleOf(YSPageView* view)
{
  return view ? view->handle() : nullptr;
}

} // namespace

YSDocViewHost& YSDocViewHost::shared()
{
  static YSDocViewHost host;
  return host;
}

DVPageView YSDocViewHost::pageView(DVDoc doc) const
{
  YSDocPresenter* d = docOf(doc);
  return d ? handleOf(d->getPageView()) : nullptr;
}

int64_t YSDocViewHost::numPageViews(DVDoc doc) const
{
  YSDocPresenter* d = docOf(doc);
  return d ? static_cast<int64_t>(d->getNumPageViews()) : 0;
}

DVPageView YSDocViewHost::nthPageView(DVDoc doc, int64_t index) const
{
  YSDocPresenter* d = docOf(doc);
  return d && index >= 0 ? handleOf(d->getNthPageView(static_cast<uint64_t>(index))) : nullptr;
}

void YSDocViewHost::hideAllNavigationPanels(DVDoc doc)
{
  if (YSDocPresenter* d = docOf(doc)) {
    if (DocViewControllerProtocol* controller = d->activeDocViewController())
      controller->hidePanels();
  }
}

void YSDocViewHost::showNavigationPanel(DVDoc doc, const char* name)
{
  YSDocPresenter* d = docOf(doc);
  if (!d || !name)
    return;
  if (DocViewControllerProtocol* controller = d->activeDocViewController())
    controller->showPanelWithName(QString::fromUtf8(name), true);
}
