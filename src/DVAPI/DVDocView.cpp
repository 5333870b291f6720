/*
 * Answers questions about a document's page views, window and navigation panels, and captures or
 * applies them together as a view definition. Page views and panels come from the installed host,
 * the window and line-weight flag from the document's implementation object. Without a host there
 * are no page views and setting the view mode does nothing. Both view definition functions run
 * inside an engine frame and build on the smaller functions here.
 */
#include "DVAPI/DVDocView.h"

#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocHooks.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/DVPageViewFocus.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVWindow.h"

#include <folvane/errors.h>

#include <cstring>

namespace {

DVDocViewHost* gHost = nullptr;

// Runs body inside an engine frame and raises its error again once the
// frame is gone.
template <class Body> void framedRaising(Body&& body)
{
  // A false result means that body stopped at an engine error. What it did before that point stays
  // done, so a view definition may be left partly filled or partly applied.
  if (!CallInEngineFrame(body))
    DURaise(DCGetExceptionErrorCode());
}

} // namespace

DVDocViewHost* DVInstallDocViewHost(DVDocViewHost* host)
{
  DVDocViewHost* previous = gHost;
  gHost = host;
  return previous;
}

DVDocViewHost* DVCurrentDocViewHost()
{
  return gHost;
}

DVPageView DVDocGetPageView(DVDoc doc)
{
  return doc && gHost ? gHost->pageView(doc) : nullptr;
}

int64_t DVDocGetNumPageViews(DVDoc doc)
{
  return doc && gHost ? gHost->numPageViews(doc) : 0;
}

DVPageView DVDocGetNthPageView(DVDoc doc, int64_t index)
{
  // The count is asked anew on each call, so an index from an earlier count is still checked. With
  // 3 page views, 0 to 2 are accepted.
  if (!doc || !gHost || index < 0 || index >= gHost->numPageViews(doc))
    return nullptr;
  return gHost->nthPageView(doc, index);
}

DVWindow DVDocGetDVWindow(DVDoc doc)
{
  return doc ? DVWindowFromQWidget(DVDocToImpl(doc)->frameWindow()) : nullptr;
}

int32_t DVDocGetNumWindows(DVDoc doc)
{
  return doc ? 1 : 0;
}

DVWindow DVDocGetNthWindow(DVDoc doc, int32_t index)
{
  return index == 0 ? DVDocGetDVWindow(doc) : nullptr;
}

DDWordFinder DVDocGetWordFinder(DVDoc doc)
{
  return doc ? DVDocToImpl(doc)->wordFinder() : nullptr;
}

void YuAVDocActivate(DVDoc doc)
{
  if (!doc || DVDocIsExternal(doc))
    return;
  // A true answer means the document was brought forward inside its package, so its own window
  // must not be shown as well.
  if (DVDocHooks::activateInPackage(doc))
    return;
  DVDocToImpl(doc)->show();
}

void YuClearDocFocus(DVDoc doc)
{
  const int64_t count = DVDocGetNumPageViews(doc);
  for (int64_t i = 0; i < count; ++i)
    DVPageViewClearFocusAnnot(DVDocGetNthPageView(doc, i));
}

DUBool YuDocIsShowLineWeights(DVDoc doc)
{
  return doc && DVDocToImpl(doc)->isShowLineWeights() ? 1 : 0;
}

void YuDocSetShowLineWeights(DVDoc doc, DUBool show)
{
  if (doc)
    DVDocToImpl(doc)->setShowLineWeights((show & 0xFF) != 0);
}

int16_t DVDocGetViewMode(DVDoc)
{
  return 0;
}

void DVDocSetViewMode(DVDoc doc, int32_t mode)
{
  if (!doc || !gHost || !DVDocToImpl(doc)->pdDoc())
    return;
  // Indexed by view mode. A null entry is a mode without a panel of its own.
  static const char* const kPanels[] = {nullptr, nullptr, "Thumbnail", "Bookmark",
                                        nullptr, nullptr, nullptr,     "Attachment"};
  // Only the low 16 bits count, read as signed: 0x10003 becomes 3 and shows "Bookmark", while
  // 0xFFFF becomes -1 and changes nothing.
  const int16_t viewMode = static_cast<int16_t>(mode & 0xFFFF);
  if (viewMode == 1) {
    gHost->hideAllNavigationPanels(doc);
  } else if (viewMode >= 0 && viewMode < 8 && kPanels[viewMode]) {
    // Hiding comes first, so that the panel shown next is the only one left open.
    gHost->hideAllNavigationPanels(doc);
    gHost->showNavigationPanel(doc, kPanels[viewMode]);
  }
}

int16_t DVDocGetSplitterPosition(DVDoc)
{
  return 0;
}

void DVDocSetSplitterPosition(DVDoc, int16_t) {}

void DVDocGetViewDef(DVDoc doc, _t_DVDocViewDef* viewDef)
{
  if (!doc || !viewDef)
    return;
  framedRaising([&] {
    // Clears the fields that are not filled below, such as the thread and bead fields, so the
    // caller gets zeros there.
    std::memset(viewDef, 0, sizeof *viewDef);
    viewDef->size = sizeof *viewDef;
    viewDef->bringToFront = DVAppGetActiveDoc() == doc ? 1 : 0;
    // Without a page view usePageViewInfo stays 0, and DVDocSetViewDef then skips the page view
    // part.
    if (DVPageView view = DVDocGetPageView(doc)) {
      viewDef->usePageViewInfo = 1;
      viewDef->pageViewLayoutMode = DVPageViewGetLayoutMode(view);
      viewDef->pageViewPageNum = DVPageViewGetCurPageNo(view);
      viewDef->pageViewZoomType = DVPageViewGetZoomType(view);
      viewDef->pageViewZoom = DVPageViewGetZoom(view);
      DVRect aperture{};
      DVPageViewGetAperture(view, &aperture);
      // The top left corner of the aperture is the position that DVDocSetViewDef later scrolls to.
      viewDef->pageViewX = aperture.left;
      viewDef->pageViewY = aperture.top;
    }
    viewDef->useOverViewInfo = 1;
    viewDef->overViewMode = DVDocGetViewMode(doc);
    viewDef->overViewPos = DVDocGetSplitterPosition(doc);
    viewDef->useWindowInfo = 1;
    if (DVWindow window = DVDocGetDVWindow(doc))
      DVWindowGetFrame(window, &viewDef->windowFrame);
  });
}

void DVDocSetViewDef(DVDoc doc, const _t_DVDocViewDef* viewDef)
{
  if (!doc || !viewDef)
    return;
  framedRaising([&] {
    if (viewDef->usePageViewInfo) {
      if (DVPageView view = DVDocGetPageView(doc)) {
        // Groups the four changes into one operation on the page view. Scrolling comes last
        // because going to the page and zooming move the view too.
        DVPageViewBeginOperation(view);
        DVPageViewSetLayoutMode(view, viewDef->pageViewLayoutMode);
        DVPageViewGoTo(view, viewDef->pageViewPageNum);
        DVPageViewZoomTo(view, viewDef->pageViewZoomType, viewDef->pageViewZoom);
        DVPageViewScrollTo(view, viewDef->pageViewX, viewDef->pageViewY);
        DVPageViewEndOperation(view);
      }
    }
    if (viewDef->useOverViewInfo) {
      // A record filled by DVDocGetViewDef carries mode 0, which has no panel, so applying it
      // leaves the navigation panels as they are.
      DVDocSetViewMode(doc, viewDef->overViewMode);
      DVDocSetSplitterPosition(doc, viewDef->overViewPos);
    }
    if (viewDef->bringToFront)
      YuAVDocActivate(doc);
  });
}
