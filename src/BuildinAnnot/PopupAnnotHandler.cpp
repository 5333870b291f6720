/*
 * Gives Popup annotations their behaviour in page views. RegisterPopupAnnot installs a handler
 * table for drawing, clicks, hit tests and selection, and subscribes to selection and page view
 * events. Most procedures find the note window for a page view and pop-up in the shared YPopupMgr
 * and act on the window at the top of its thread. Drawing has two stages: PopupDraw has a visible
 * window cache its picture, and PopupDrawHidden later paints the cached pictures of hidden windows
 * over the page. Composed pictures stay in gLayers until their page view goes, their page has none
 * left or newer pages displace them.
 */
#include "BuildinAnnot/PopupAnnotHandler.h"

#include "BuildinAnnot/YPopupAnnotReplyViewController.h"
#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "BuildinAnnot/YPopupPictureLayer.h"
#include "Common/AVRect.h"
#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAuthHandler.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocAnnotCopy.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/YuAnnotView.h"
#include "Notification/YSDocChanges.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSPageView.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// Laid over the data that DVDocGetSelection returns for an "Annotation" selection. A value of 1
// asks for editing to start.
struct AnnotSelection {
  DDAnnot annot;
  int32_t value;
};
// The struct is read through a cast pointer, so padding or a DDAnnot of another size would make
// value read the wrong bytes; this stops the build instead.
static_assert(sizeof(AnnotSelection) == 12);

YPopupMgr& mgr()
{
  return YPopupMgr::sharedInstance();
}

// Goes from the annotation to its engine document and from there to the viewer's document. Null
// when the annotation has no document.
DVDoc docOfAnnot(DDAnnot annot)
{
  const DDDoc pd = YuAnnotGetDoc(annot);
  return pd ? DVDocFromDDDoc(pd) : nullptr;
}

// A null document gives an empty list and null views are left out, so callers can loop over the
// result without checks.
std::vector<DVPageView> pageViewsOf(DVDoc doc)
{
  std::vector<DVPageView> views;
  const int64_t count = doc ? DVDocGetNumPageViews(doc) : 0;
  for (int64_t i = 0; i < count; ++i) {
    if (DVPageView view = DVDocGetNthPageView(doc, i))
      views.push_back(view);
  }
  return views;
}

YPopupAnnotViewController* rootOf(YPopupAnnotBaseViewController* controller)
{
  return controller ? controller->rootPopupController() : nullptr;
}

// A panel counts as shown when it is not hidden and its parent has some area; a parent collapsed
// to zero width or height does not count. Answers 1 to look at the next panel and 0 to stop at the
// first one shown.
DUBool commentsPanelProc(DVPanelView panel, void* clientData)
{
  auto* view = static_cast<QWidget*>(panel);
  QWidget* super = view ? view->parentWidget() : nullptr;
  if (!view || view->isHidden() || !super || super->width() == 0 || super->height() == 0)
    return 1;
  *static_cast<bool*>(clientData) = true;
  return 0;
}

// Decides by the pop-up's parent first. State annotations are not open, and a reply is as open as
// the annotation it answers, which is tested by recursion. The visited list ends the test when
// links between annotations lead back to a pop-up already seen.
bool openTest(DDAnnot popup, DVPageView view, std::vector<DDAnnot>& visited)
{
  for (DDAnnot seen : visited) {
    if (DDAnnotEqual(seen, popup))
      return false;
  }
  visited.push_back(popup);
  const DDAnnot parent = YuGetPopupParent(popup, 0);
  if (DDAnnotIsValid(parent)) {
    if (YuIsStateAnnot(parent))
      return false;
    if (YuIsReplyAnnot(parent)) {
      const DDAnnot answered = YuGetReplyToAnnot(parent, 0);
      // Replies are expected to answer the thread's first annotation directly; a reply to another
      // reply counts as closed.
      if (!DDAnnotIsValid(answered) || YuIsReplyAnnot(answered))
        return false;
      return openTest(YuGetAnnotPopup(answered), view, visited);
    }
  }
  // A pop-up marked as initially open counts as open even before a window exists for it.
  if (YuIsPopupAnnotInitOpen(popup))
    return true;
  // With a page view, a window in that view decides; without one, a window in any view of the
  // document is enough.
  if (view)
    return mgr().findPopupControllerWithPageView(view, popup) != nullptr;
  for (DVPageView each : pageViewsOf(docOfAnnot(popup))) {
    if (mgr().findPopupControllerWithPageView(each, popup))
      return true;
  }
  return false;
}

// ---- handler procedures ----

DUAtom PopupGetType(DVAnnotHandler)
{
  return atom("Popup");
}

int32_t PopupGetLayer(DVAnnotHandler, DDAnnot)
{
  return -1;
}

// A hidden window's picture is painted over the page at paint time, never
// into the page's render: a window pushed along by a scroll then needs no
// new render under it.
void PopupDraw(DVAnnotHandler, DDAnnot popup, DVPageView view)
{
  CallInEngineFrame([&] {
    YPopupAnnotBaseViewController* controller = mgr().getPopupControllerWithPageView(view, popup);
    auto* window = qobject_cast<YPopupAnnotViewController*>(controller);
    // A window that is still visible and has no cached picture is passed to cacheDisplay.
    // PopupDrawHidden relies on this, since it skips windows without a cached display.
    if (window && window->view() && !window->view()->isHidden() && !window->isDisplayCached())
      window->cacheDisplay(true);
  });
}

// The composed pictures of the pages last painted.
struct PageLayer {
  DVPageView view;
  int32_t page;
  YPopupPictureLayer layer;
};
// At the limit, the layer added first is dropped, however recently it was painted. It is composed
// anew when its page is painted again.
constexpr size_t kMaxLayers = 4;
std::vector<PageLayer> gLayers;

QRectF viewRectOf(DVPageView view, const DVRect& device)
{
  _t_DURealRect real{};
  DVPageViewDeviceRectToView(view, &device, &real);
  return QRectF(real.left, real.top, real.right - real.left, real.bottom - real.top);
}

// Clicking and hovering do the same: the top window of the thread is shown. While the comments
// panel is shown, the window is looked up with the find call instead of the get call. The event
// counts as taken once a top window is found.
DUBool clickOrCursor(DDAnnot popup, DVPageView view)
{
  DUBool taken = 0;
  CallInEngineFrame([&] {
    const DVDoc doc = DVPageViewToImpl(view)->doc();
    YPopupAnnotBaseViewController* controller =
        YuIsCommentsPanelOpen(doc) ? mgr().findPopupControllerWithPageView(view, popup)
                                   : mgr().getPopupControllerWithPageView(view, popup);
    YPopupAnnotViewController* root = rootOf(controller);
    if (!root)
      return;
    if (root->view())
      root->view()->show();
    taken = 1;
  });
  return taken;
}

DUBool PopupDoClick(DVAnnotHandler, DDAnnot popup, DVPageView view, int32_t, int32_t, int32_t,
                    int32_t)
{
  return clickOrCursor(popup, view);
}

DUBool PopupAdjustCursor(DVAnnotHandler, DDAnnot popup, DVPageView view, int32_t, int32_t)
{
  return clickOrCursor(popup, view);
}

void PopupCursorExit(DVAnnotHandler, DDAnnot popup, DVPageView view)
{
  CallInEngineFrame([&] {
    if (YPopupAnnotViewController* root =
            rootOf(mgr().findPopupControllerWithPageView(view, popup)))
      root->delayHideOnMouseExit();
  });
}

DUBool PopupPtInAnnotViewBBox(DVAnnotHandler, DVPageView view, DDAnnot popup, int32_t x, int32_t y)
{
  DUBool in = 0;
  CallInEngineFrame([&] {
    // Without a window in this view the pop-up cannot be hit, wherever its rectangle lies.
    if (!mgr().findPopupControllerWithPageView(view, popup))
      return;
    DVRect rect{};
    if (YuIsPopupAnnotReply(popup))
      GetPopupReplyAnnotRect(view, popup, &rect);
    else
      GetPopupAnnotRect(view, popup, &rect);
    in = rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
  });
  return in;
}

void PopupGetAnnotViewBBox(DVAnnotHandler, DVPageView view, DDAnnot popup, DVRect* rect)
{
  CallInEngineFrame([&] {
    if (!YuIsPopupAnnotReply(popup)) {
      GetPopupAnnotRect(view, popup, rect);
      return;
    }
    *rect = DVRect{};
    // GetPopupReplyAnnotRect leaves the rectangle alone when a window is missing, so it was zeroed
    // first; a closed reply reports an empty box.
    if (PopupIsOpen(popup, view))
      GetPopupReplyAnnotRect(view, popup, rect);
  });
}

void PopupNotifyAnnotAddedToSelection(DVAnnotHandler, DDAnnot popup, DVPageView view)
{
  CallInEngineFrame([&] {
    YuInvalidateAnnot(YuGetPopupParent(popup, 0));
    const DVDoc doc = DVPageViewToImpl(view)->doc();
    bool editRequest = false;
    // The type is checked before the data is read, because the cast to AnnotSelection is
    // meaningful for an "Annotation" selection alone.
    if (doc && DVDocGetSelectionType(doc) == atom("Annotation")) {
      const auto* selection = static_cast<const AnnotSelection*>(DVDocGetSelection(doc));
      editRequest = selection && selection->value == 1;
    }
    YPopupAnnotBaseViewController* controller = mgr().getPopupControllerWithPageView(view, popup);
    YPopupAnnotViewController* root = rootOf(controller);
    if (!root)
      return;
    if (root->view())
      root->view()->show();
    // Editing starts just in the document's own current page view, so with several views of the
    // document they do not compete for the input. The top window has been shown by then, which
    // also makes a reply inside it visible.
    if (doc && view == DVDocGetPageView(doc) && editRequest)
      controller->beginEditContent();
  });
}

void PopupNotifyAnnotRemovedFromSelection(DVAnnotHandler, DDAnnot popup, DVPageView view)
{
  CallInEngineFrame([&] {
    if (YPopupAnnotBaseViewController* controller =
            mgr().findPopupControllerWithPageView(view, popup))
      controller->delayOnUnSelected();
  });
}

DDAnnot PopupCopy(DVAnnotHandler, DVDoc fromDoc, DDAnnot annot, DVDoc toDoc)
{
  return DVDocCopyAnnotCommon(fromDoc, annot, toDoc);
}

// ---- notifications ----

void pageViewWillGo(DVPageView view)
{
  // Editors are told first, while the manager still has its map for the view. The map goes next,
  // then the composed layers, so that no entry keeps the handle of a view that is gone.
  for (YPopupAnnotBaseViewController* editor : YPopupAnnotBaseViewController::liveEditors()) {
    if (editor->pageView() == view)
      editor->onPageViewWillDestroy();
  }
  mgr().removeMapWithPageView(view);
  std::erase_if(gLayers, [&](const PageLayer& each) { return each.view == view; });
}

// Each annotation of the authoring selection chain, with its pop-up.
template <class Step> void eachSelectedPopup(DUAtom type, void* data, Step step)
{
  // The data may be cast to DVAuthSelect for this selection type alone; for other types the step
  // is not called.
  if (type != atom("Authoring") || !data)
    return;
  for (auto node = static_cast<DVAuthSelect>(data); node; node = DVAuthSelectGetNext(node)) {
    const int32_t count = DVAuthSelectGetNumAnnot(node);
    for (int32_t i = 0; i < count; ++i) {
      DVAuthObj object = DVAuthSelectGetNthObj(node, i);
      if (!object)
        continue;
      const DDAnnot annot = object->annot;
      // The pop-up is passed on unchecked and may be invalid, so each step tests it with
      // DDAnnotIsValid.
      step(annot, YuGetAnnotPopup(annot));
    }
  }
}

void selectionWasSet(DVDoc doc, DUAtom type, void* data)
{
  CallInEngineFrame([&] {
    eachSelectedPopup(type, data, [&](DDAnnot annot, DDAnnot popup) {
      // States and replies are left out: they belong to the thread of another annotation, and
      // selecting them shows no window here.
      if (!DDAnnotIsValid(popup) || YuIsStateAnnot(annot) || YuIsReplyAnnot(annot))
        return;
      for (DVPageView view : pageViewsOf(doc)) {
        YPopupAnnotViewController* root =
            rootOf(mgr().findPopupControllerWithPageView(view, popup));
        if (root && root->view())
          root->view()->show();
      }
    });
  });
}

void selectionWillClear(DVDoc doc, DUAtom type, void* data)
{
  CallInEngineFrame([&] {
    eachSelectedPopup(type, data, [&](DDAnnot, DDAnnot popup) {
      if (!DDAnnotIsValid(popup))
        return;
      for (DVPageView view : pageViewsOf(doc)) {
        // Hiding is left to the controller with a delay. Replies and states are not filtered out
        // here, in contrast to selectionWasSet.
        if (YPopupAnnotBaseViewController* controller =
                mgr().findPopupControllerWithPageView(view, popup))
          controller->delayOnUnSelected();
      }
    });
  });
}

// Registered by address, so it must live as long as the viewer may call the handler.
_t_DVAnnotHandler gPopupHandler{};

} // namespace

// Moves the rectangle into the visible part of the page without changing its size. With bounds
// from 0 to 100, a note from 50 to 130 is shifted by 30 to 20 to 100. The right and bottom edges
// are handled last and win for a note larger than the bounds: -10 to 130 first becomes 0 to 140,
// then -40 to 100.
void GetPopupAnnotRect(DVPageView view, DDAnnot popup, DVRect* rect, bool* clamped)
{
  DVPageViewCalcAnnotRectRZ(view, popup, rect);
  const DVRect placed = *rect;
  DVRect gray{};
  DVRect aperture{};
  DVPageViewGetGrayRect(view, &gray);
  DVPageViewGetAperture(view, &aperture);
  DVRect bounds{};
  // The visible area is the part of the page area that also lies within the view's aperture.
  AVRectIntersect(&bounds, &gray, &aperture);
  if (bounds.left > rect->left) {
    const int32_t shift = bounds.left - rect->left;
    rect->left += shift;
    rect->right += shift;
  }
  if (bounds.right < rect->right) {
    const int32_t shift = rect->right - bounds.right;
    rect->left -= shift;
    rect->right -= shift;
  }
  if (bounds.top > rect->top) {
    const int32_t shift = bounds.top - rect->top;
    rect->top += shift;
    rect->bottom += shift;
  }
  if (bounds.bottom < rect->bottom) {
    const int32_t shift = rect->bottom - bounds.bottom;
    rect->top -= shift;
    rect->bottom -= shift;
  }
  // The size does not change, so comparing the left and top edges is enough to notice a move.
  if (clamped)
    *clamped = rect->left != placed.left || rect->top != placed.top;
}

// Derives a reply's rectangle from its place inside the thread's top window. When either window is
// missing the rectangle is left untouched, so callers must give it a value beforehand.
void GetPopupReplyAnnotRect(DVPageView view, DDAnnot popup, DVRect* rect)
{
  YPopupAnnotBaseViewController* controller = mgr().findPopupControllerWithPageView(view, popup);
  YPopupAnnotViewController* root = rootOf(controller);
  if (!controller || !root || !controller->view() || !root->view())
    return;
  GetPopupAnnotRect(view, root->popupAnnot(), rect);
  // mapTo requires the reply's widget to be the top window's widget or a descendant of it.
  const QPoint offset = controller->view()->mapTo(root->view(), QPoint(0, 0));
  const QSize size = controller->view()->size();
  rect->left += offset.x();
  rect->top += offset.y();
  rect->right = rect->left + size.width();
  rect->bottom = rect->top + size.height();
}

void PopupDrawHidden(DVPageView view, int32_t page, const DVRect* area)
{
  YPageViewPopup* map = mgr().mapWithPageView(view);
  QPainter* painter = YSCurrentPainter();
  if (!map || !painter || !area)
    return;
  // The page view's copy of a page holds the pictures fixed on the page;
  // the ones held to the view's edge move on it as it scrolls.
  YSPageView* pageView = YSPageView::fromHandle(view);
  const auto wanted = pageView ? pageView->notePicturesWanted() : YSPageView::NotePictures::All;
  auto hiddenWindow = [wanted](YPopupAnnotViewController* window) {
    if (!window || !window->view() || !window->view()->isHidden() || !window->isDisplayCached())
      return false;
    // A request for all pictures takes each hidden window. Otherwise the window's state must match
    // the request: edge-held windows for EdgeHeld, the others for PageFixed.
    return wanted == YSPageView::NotePictures::All ||
           window->isEdgeHeld() == (wanted == YSPageView::NotePictures::EdgeHeld);
  };
  // The wanted windows, sorted by their pop-up: one look-up per annotation
  // of the page rather than a walk of every window.
  using Key = std::pair<decltype(DDAnnot{}.a), decltype(DDAnnot{}.b)>;
  auto keyOf = [](DDAnnot annot) { return Key(annot.a, annot.b); };
  std::vector<std::pair<Key, YPopupAnnotViewController*>> windows;
  for (const auto& entry : map->popupMap())
    if (hiddenWindow(entry.second.data()))
      windows.emplace_back(keyOf(entry.first.annot()), entry.second.data());
  // The binary search below depends on this order, and both use the same key.
  std::sort(windows.begin(), windows.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<YPopupPictureLayer::Picture> pictures;
  if (!windows.empty()) {
    // The page's drawing order, bottom up, as its annotations are drawn.
    std::vector<DDAnnot> annots;
    DVPageViewGetSortAnnots(view, page, &annots);
    DVRect gray{};
    DVPageViewGetGrayRect(view, &gray);
    const QRectF pageArea = viewRectOf(view, gray);
    // The list has the topmost annotation first, so walking it backwards puts the lower pictures
    // first and lets the upper ones cover them.
    for (auto it = annots.rbegin(); it != annots.rend(); ++it) {
      const Key key = keyOf(*it);
      const auto found =
          std::lower_bound(windows.begin(), windows.end(), key,
                           [](const auto& each, const Key& k) { return each.first < k; });
      // lower_bound gives the first key not less than the one sought, so it must still be compared
      // for equality. Most annotations on a page need no picture and end here.
      if (found == windows.end() || found->first != key)
        continue;
      YPopupAnnotViewController* window = found->second;
      // Every scroll, zoom and change of the pop-up places the window, so
      // its last place is where the picture goes.
      const QRectF shown = QRectF(window->pageFrame()) & pageArea;
      // A window whose place lies wholly outside the page area contributes no picture.
      if (!shown.isEmpty())
        pictures.push_back({window->cachedDisplay(), shown});
    }
  }
  const QRectF clip = viewRectOf(view, *area);
  // The page view keeps what is drawn into its copy of a page: no layer.
  if (wanted == YSPageView::NotePictures::PageFixed) {
    painter->save();
    // Intersecting keeps the clip the painter already has, and the saved state brings it back
    // afterwards.
    painter->setClipRect(clip, Qt::IntersectClip);
    for (const YPopupPictureLayer::Picture& picture : pictures)
      if (picture.rect.intersects(clip))
        YPopupPictureLayer::drawPicture(*painter, picture.pixmap, picture.rect);
    painter->restore();
    return;
  }
  auto layer = std::find_if(gLayers.begin(), gLayers.end(), [&](const PageLayer& each) {
    return each.view == view && each.page == page;
  });
  // A layer without pictures would only occupy one of the few places, so it is removed.
  if (pictures.empty()) {
    if (layer != gLayers.end())
      gLayers.erase(layer);
    return;
  }
  if (layer == gLayers.end()) {
    if (gLayers.size() >= kMaxLayers)
      gLayers.erase(gLayers.begin());
    gLayers.push_back({view, page, {}});
    // Adding to the vector may move its elements, so the iterator is taken again.
    layer = gLayers.end() - 1;
  }
  painter->save();
  painter->setClipRect(clip, Qt::IntersectClip);
  layer->layer.paint(*painter, pictures);
  painter->restore();
}

bool YuIsCommentsPanelOpen(DVDoc doc)
{
  bool shown = false;
  if (doc)
    DVDocEnumNavigationPanel(doc, atom("Comments"), 0, &commentsPanelProc, &shown);
  return shown;
}

bool PopupIsOpen(DDAnnot popup, DVPageView view)
{
  bool open = false;
  CallInEngineFrame([&] {
    std::vector<DDAnnot> visited;
    open = openTest(popup, view, visited);
  });
  return open;
}

// Opens or closes a note on behalf of other code; annotations that are not pop-ups are ignored.
// Closing also redraws the top of the thread, whose look changes with it.
void PopupOpenForPlugin(DVDoc doc, DDAnnot annot, int16_t open, int16_t respectCommentsPanel)
{
  if (DDAnnotGetSubtype(annot) != atom("Popup"))
    return;
  if (!open) {
    PopupClose(annot);
    YuInvalidateAnnot(YuGetPopupParentPopup(annot, 1));
    return;
  }
  // When the comments panel is to be respected and is shown, only views that already have a window
  // for the top of the thread are handled. In the other cases each page view of the document is.
  const bool every = !respectCommentsPanel || !YuIsCommentsPanelOpen(doc);
  const DDAnnot threadTop = YuGetPopupParentPopup(annot, 1);
  for (DVPageView view : pageViewsOf(doc)) {
    if (!every && !mgr().findPopupControllerWithPageView(view, threadTop))
      continue;
    YPopupAnnotViewController* root = rootOf(mgr().getPopupControllerWithPageView(view, annot));
    if (!root || !root->view())
      continue;
    // Opening does not force the window into sight: needHide decides, and a hidden window can
    // still appear as a picture on the page.
    root->view()->setHidden(root->needHide());
    YuInvalidateAnnot(root->popupAnnot());
  }
}

// A null view asks about any page view of the annotation's document. Only existing windows count,
// so unlike PopupIsOpen the initial open mark plays no part.
DUBool PopupAnnotHasWindow(DDAnnot annot, DVPageView view)
{
  if (view)
    return mgr().findPopupControllerWithPageView(view, annot) != nullptr;
  for (DVPageView each : pageViewsOf(docOfAnnot(annot))) {
    if (mgr().findPopupControllerWithPageView(each, annot))
      return 1;
  }
  return 0;
}

void PopupUpdatePos(DDAnnot popup)
{
  CallInEngineFrame([&] {
    const DVDoc doc = docOfAnnot(popup);
    if (!doc)
      return;
    const bool comments = YuIsCommentsPanelOpen(doc);
    for (DVPageView view : pageViewsOf(doc)) {
      const int32_t page = DVPageViewGetVisibleAnnotPage(view, popup);
      // A negative page means that the pop-up is on no visible page of this view, so there is
      // nothing to place.
      if (page < 0)
        continue;
      DVPageViewOnPage(view, page, [&] {
        bool skip = false;
        if (comments && YuIsPopupAnnotReply(popup)) {
          const DDAnnot top = YuGetPopupParentPopup(popup, 0);
          // While the comments panel is shown, a reply is placed only in views where the top of
          // its thread has a window.
          skip = !DDAnnotIsValid(top) || !mgr().findPopupControllerWithPageView(view, top);
        }
        // Controllers of another kind cast to null and are skipped.
        auto* window = qobject_cast<YPopupAnnotViewController*>(
            mgr().findPopupControllerWithPageView(view, popup));
        if (!skip && window)
          YPopupMgr::repositionController(view, popup, window);
      });
    }
  });
}

void PopupClose(DDAnnot popup)
{
  CallInEngineFrame([&] {
    const DVDoc doc = docOfAnnot(popup);
    if (!doc)
      return;
    // The selection is cleared while the windows still exist, because the deselection procedures
    // above look them up to react.
    if (YuIsPopupSelected(popup))
      DVDocClearSelection(doc, 1);
    for (DVPageView view : pageViewsOf(doc))
      mgr().closePopupWithPageView(view, popup);
  });
}

void RegisterPopupAnnot()
{
  gPopupHandler = {};
  // The size tells the receiver which table layout it has. Procedures not assigned below stay null
  // from the reset, and the table is registered only after it has been filled.
  gPopupHandler.size = sizeof(_t_DVAnnotHandler);
  gPopupHandler.GetType = &PopupGetType;
  gPopupHandler.GetLayer = &PopupGetLayer;
  gPopupHandler.Draw = &PopupDraw;
  gPopupHandler.DoClick = &PopupDoClick;
  gPopupHandler.AdjustCursor = &PopupAdjustCursor;
  gPopupHandler.CursorExit = &PopupCursorExit;
  gPopupHandler.PtInAnnotViewBBox = &PopupPtInAnnotViewBBox;
  gPopupHandler.GetAnnotViewBBox = &PopupGetAnnotViewBBox;
  gPopupHandler.NotifyAnnotAddedToSelection = &PopupNotifyAnnotAddedToSelection;
  gPopupHandler.NotifyAnnotRemovedFromSelection = &PopupNotifyAnnotRemovedFromSelection;
  gPopupHandler.Copy = &PopupCopy;
  DVAppRegisterAnnotHandler(&gPopupHandler);

  // Kept for the process; registering again replaces it.
  static YSDocChangeSubscription viewerEvents;
  viewerEvents = YSDocChanges::observe(
      nullptr,
      [](const YSDocChange& change) {
        // The first matching flag decides, so a change that carries several of them is handled for
        // one alone, and a page view going away comes first.
        if (change.flags & kYSDocPageViewWillGo)
          pageViewWillGo(change.pageView);
        else if (change.flags & kYSDocSelection)
          selectionWasSet(change.view, change.selectionType, change.selectionData);
        else if (change.flags & kYSDocSelectionWillClear)
          selectionWillClear(change.view, change.selectionType, change.selectionData);
      },
      kYSDocPageViewWillGo | kYSDocSelection | kYSDocSelectionWillClear);
}
