/*
 * Answers document API calls by turning a document handle into its presenter, and from there into
 * a page view, the active controller or that controller's panel host. Any link may be missing, and
 * the call then returns null, 0 or false, or does nothing. Panel calls act on the active
 * controller, except visitNavigationPanels, which walks through all of the document's controllers.
 */
#include "UIDocView/YSDocViewHost.h"

#include "DVAPI/DVDocImpl.h"
#include "Document/YSDoc.h"
#include "PageView/YSPageView.h"
#include "UIDocView/PanelHostProtocol.h"
#include "UIDocView/YSDocPresenter.h"
#include "UIFrame/DocViewControllerProtocol.h"

#include <QString>

namespace {

// A null handle gives null at once. If the implementation object is not a YSDoc, the cast passes
// null on to YSDocPresenter::of.
YSDocPresenter* docOf(DVDoc doc)
{
  return doc ? YSDocPresenter::of(dynamic_cast<YSDoc*>(DVDocToImpl(doc))) : nullptr;
}

DocViewControllerProtocol* activeControllerOf(DVDoc doc)
{
  YSDocPresenter* d = docOf(doc);
  return d ? d->activeDocViewController() : nullptr;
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
  // The sign is checked before the cast, because -1 as uint64_t would become 18446744073709551615.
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

void YSDocViewHost::setNavigationPanelShown(DVDoc doc, const char* name, bool show)
{
  // A null name skips the controller lookup altogether, so fromUtf8 below never sees one; the
  // other calls written this way rely on the same test.
  if (DocViewControllerProtocol* controller = name ? activeControllerOf(doc) : nullptr)
    controller->showPanelWithName(QString::fromUtf8(name), show);
}

bool YSDocViewHost::isNavigationPanelVisible(DVDoc doc, const char* name) const
{
  DocViewControllerProtocol* controller = name ? activeControllerOf(doc) : nullptr;
  // A controller whose view has not loaded answers false without being asked about the panel.
  return controller && controller->isViewLoaded() &&
         controller->isPanelVisibleWithName(QString::fromUtf8(name));
}

void YSDocViewHost::clearNavigationPanels(DVDoc doc)
{
  if (DocViewControllerProtocol* controller = activeControllerOf(doc))
    controller->clearPanels();
}

void YSDocViewHost::clearNavigationPanel(DVDoc doc, const char* name)
{
  if (DocViewControllerProtocol* controller = name ? activeControllerOf(doc) : nullptr)
    controller->clearPanelWithName(QString::fromUtf8(name));
}

void* YSDocViewHost::navigationPanelView(DVDoc doc, const char* name) const
{
  DocViewControllerProtocol* controller = name ? activeControllerOf(doc) : nullptr;
  if (!controller || !controller->isViewLoaded())
    return nullptr;
  // The controller and its panel host load their views separately, so each is checked before the
  // panel is looked up.
  PanelHostProtocol* host = controller->getPanelViewController();
  if (!host || !host->isViewLoaded())
    return nullptr;
  // Uses the find call, not getPanelViewWithName, and returns null when the host has no such panel
  // view.
  return host->findPanelViewWithName(QString::fromUtf8(name));
}

void YSDocViewHost::updateAttachmentPanelIcon(DVDoc doc, bool hint)
{
  DocViewControllerProtocol* controller = activeControllerOf(doc);
  PanelHostProtocol* host = controller ? controller->getPanelViewController() : nullptr;
  if (host && host->isViewLoaded())
    host->updateAttachmentPanelIconWithHint(hint);
}

void YSDocViewHost::visitNavigationPanels(DVDoc doc, const char* name, PanelVisit visit,
                                          void* clientData)
{
  YSDocPresenter* d = docOf(doc);
  if (!d || !name || !visit)
    return;
  const QString panel = QString::fromUtf8(name);
  // Goes through the controllers in list order. Those that are of another type, are not loaded or
  // have no view for this panel are passed over without a callback.
  for (YSViewController* each : d->docViewControllers()) {
    auto* controller = dynamic_cast<DocViewControllerProtocol*>(each);
    if (!controller || !controller->isViewLoaded())
      continue;
    QWidget* view = controller->findPanelViewWithName(panel);
    // The callback also gets panels that exist but are not visible, with the second argument
    // telling which. A zero or false result ends the whole walk, so with three matching views and
    // a stop at the second, the third is not visited.
    if (view && !visit(view, controller->isPanelVisibleWithName(panel), clientData))
      return;
  }
}
