/*
 * Keeps, for each page view, a list of note pop-ups with their window controllers, and creates,
 * places and closes those windows. An entry with a null controller is a closed marker: the pop-up
 * is known but has no window. Replies have no entries of their own; they are reached through the
 * window of the note they answer. Closing or repainting may call back into the manager, so loops
 * run over a snapshot and look the map up again before changing it. Placement reads the pop-up's
 * device rectangle and derives from it a place on the page and a frame in the viewport.
 */
#include "BuildinAnnot/YPopupMgr.h"

#include "BuildinAnnot/PopupAnnotHandler.h"
#include "BuildinAnnot/YPopupAnnotReplyViewController.h"
#include "BuildinAnnot/YPopupAnnotViewController.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/YuAnnotView.h"
#include "PageView/YSPageView.h"

#include <folvane/dd.h>

#include <QWidget>

#include <cmath>
#include <limits>

YPageViewPopup::~YPageViewPopup()
{
  // Released with the page view's entry, without closing.
  for (auto& [key, controller] : popupMap_)
    delete controller.data();
}

// The search is linear because keys are compared with DDAnnotEqual. The returned pointer points
// into a vector, so it must not be kept across an insertion or removal.
YPageViewPopup::Entry* YPageViewPopup::find(DDAnnot popup)
{
  for (Entry& entry : popupMap_) {
    if (DDAnnotEqual(entry.first.annot(), popup))
      return &entry;
  }
  return nullptr;
}

// Drops the entry and leaves the controller alone; the caller must hold on to it if it still has
// to be closed.
void YPageViewPopup::remove(DDAnnot popup)
{
  std::erase_if(popupMap_,
                [&](const Entry& entry) { return DDAnnotEqual(entry.first.annot(), popup); });
}

YPopupMgr& YPopupMgr::sharedInstance()
{
  // The manager is allocated once and not destroyed, so none of its windows are torn down by
  // static destructors at exit.
  static YPopupMgr* manager = new YPopupMgr;
  return *manager;
}

int64_t YPopupMgr::findMapWithPageView(DVPageView view) const
{
  for (size_t i = 0; i < pageViewPopups_.size(); ++i) {
    if (pageViewPopups_[i]->pageView() == view)
      return static_cast<int64_t>(i);
  }
  return kNotFound;
}

// The pointer stays valid when other page views are added, as each map is held by its own
// unique_ptr; it ends with removeMapWithPageView.
YPageViewPopup* YPopupMgr::mapWithPageView(DVPageView view)
{
  const int64_t index = findMapWithPageView(view);
  return index == kNotFound ? nullptr : pageViewPopups_[size_t(index)].get();
}

namespace {

YPopupAnnotViewController* controllerOf(YPageViewPopup* map, DDAnnot popup)
{
  YPageViewPopup::Entry* entry = map->find(popup);
  // Null stands both for an unknown pop-up and for a closed marker; callers that must tell them
  // apart use find().
  return entry ? entry->second.data() : nullptr;
}

// A new note window for the pop-up, stored over a closed marker.
YPopupAnnotViewController* newWindow(YPageViewPopup* map, DDAnnot popup, DVPageView view)
{
  auto* controller = new YPopupAnnotViewController(popup, view);
  // The controller is stored before create() runs, so a lookup made while the window is being
  // built finds it instead of making another.
  if (YPageViewPopup::Entry* entry = map->find(popup))
    entry->second = controller;
  else
    map->popupMap().emplace_back(YNSPDAnnot(popup), controller);
  controller->create();
  return controller;
}

// The annotation that a reply answers, when it may have a note window.
DDAnnot answeredRoot(DDAnnot reply)
{
  const DDAnnot answered = YuGetReplyToAnnot(reply, 0);
  // A reply to a reply gives null here, which limits windows to notes and sections to their direct
  // replies.
  if (!DDAnnotIsValid(answered) || YuIsStateAnnot(answered) || YuIsReplyAnnot(answered))
    return YuNullAnnot();
  return answered;
}

} // namespace

YPopupAnnotBaseViewController* YPopupMgr::findPopupControllerWithPageView(DVPageView view,
                                                                          DDAnnot popup)
{
  YPageViewPopup* map = mapWithPageView(view);
  if (!map)
    return nullptr;
  // A note's pop-up is a key of the map. If that fails, the code below goes from the reply's
  // pop-up to the reply, to the note it answers, to that note's pop-up and its window. Nothing is
  // created on the way.
  if (YPopupAnnotViewController* controller = controllerOf(map, popup))
    return controller;
  const DDAnnot parent = YuGetPopupParent(popup, 0);
  if (!DDAnnotIsValid(parent) || !YuIsReplyAnnot(parent))
    return nullptr;
  const DDAnnot answered = YuGetReplyToAnnot(parent, 0);
  if (!DDAnnotIsValid(answered) || YuIsReplyAnnot(answered))
    return nullptr;
  YPopupAnnotViewController* root = controllerOf(map, YuGetAnnotPopup(answered));
  return root ? root->getReplyControllerByPopup(popup) : nullptr;
}

YPopupAnnotBaseViewController* YPopupMgr::getPopupControllerWithPageView(DVPageView view,
                                                                         DDAnnot popup)
{
  // Unlike the find method, this one creates what is missing, but not for a pop-up that is on no
  // visible page.
  if (!view || DVPageViewGetVisibleAnnotPage(view, popup) < 0)
    return nullptr;
  YPageViewPopup* map = mapWithPageView(view);
  if (!map) {
    pageViewPopups_.push_back(std::make_unique<YPageViewPopup>(view));
    map = pageViewPopups_.back().get();
  }
  if (YPopupAnnotViewController* controller = controllerOf(map, popup))
    return controller;
  const DDAnnot parent = YuGetPopupParent(popup, 0);
  if (!DDAnnotIsValid(parent) || YuIsStateAnnot(parent))
    return nullptr;
  // A pop-up whose parent is not a reply belongs to a note and gets a window of its own.
  if (!YuIsReplyAnnot(parent))
    return newWindow(map, popup, view);
  const DDAnnot answered = answeredRoot(parent);
  if (!DDAnnotIsValid(answered))
    return nullptr;
  const DDAnnot rootPopup = YuGetAnnotPopup(answered);
  if (!DDAnnotIsValid(rootPopup))
    return nullptr;
  // A reply needs its note's window first, so that window is opened if it is absent or a closed
  // marker.
  YPopupAnnotViewController* root = controllerOf(map, rootPopup);
  if (!root)
    root = newWindow(map, rootPopup, view);
  // A window just made has already created sections for the replies it found, so the section is
  // looked up before another is added.
  if (YPopupAnnotBaseViewController* reply = root->getReplyControllerByPopup(popup))
    return reply;
  return root->createReplyWithPopup(popup);
}

QPointF YPopupMgr::viewOrigin(DVPageView view)
{
  // Without a page view the origin is (0, 0), which leaves coordinates unchanged.
  YSPageView* pageView = view ? YSPageView::fromHandle(view) : nullptr;
  return pageView ? pageView->clientRect().topLeft() : QPointF();
}

namespace {

// The size is rounded from the exact width and height, not from the rounded edges, so it does not
// flicker as the window moves. From 10.4 to 20.6 the width is 10.2 and gives 10, while rounded
// edges 10 and 21 would give 11.
QRect roundedRect(double left, double top, double right, double bottom)
{
  return QRect(int(std::lround(left)), int(std::lround(top)), int(std::lround(right - left)),
               int(std::lround(bottom - top)));
}

// Map keys are the pop-ups of notes, never of replies: their rectangle is
// the clamped note rectangle, without asking the handler registry.
_t_DURealRect viewRectOf(DVPageView view, DDAnnot popup, DVRect* device, bool* edgeHeld = nullptr)
{
  *device = DVRect{};
  GetPopupAnnotRect(view, popup, device, edgeHeld);
  _t_DURealRect real{};
  DVPageViewDeviceRectToView(view, device, &real);
  return real;
}

} // namespace

QRect YPopupMgr::pageFrame(DVPageView view, DDAnnot popup, DVRect* device, bool* edgeHeld)
{
  const _t_DURealRect real = viewRectOf(view, popup, device, edgeHeld);
  return roundedRect(real.left, real.top, real.right, real.bottom);
}

// The same rectangle as pageFrame, less the view origin, because the widget is a child of the
// viewport. The origin is subtracted before rounding.
QRect YPopupMgr::viewportFrame(DVPageView view, DDAnnot popup)
{
  DVRect device{};
  const _t_DURealRect real = viewRectOf(view, popup, &device);
  const QPointF origin = viewOrigin(view);
  return roundedRect(real.left - origin.x(), real.top - origin.y(), real.right - origin.x(),
                     real.bottom - origin.y());
}

void YPopupMgr::repositionController(DVPageView view, DDAnnot popup,
                                     YPopupAnnotViewController* controller)
{
  QWidget* widget = controller->view();
  if (!widget)
    return;
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  impl->setHoverAnnot(YuNullAnnot());
  // One read of the rectangle gives both frames.
  DVRect device{};
  bool edgeHeld = false;
  const _t_DURealRect real = viewRectOf(view, popup, &device, &edgeHeld);
  const QPointF origin = viewOrigin(view);
  // When the origin moves down by 100, a free note keeps its place at 500 while its frame goes
  // from 500 to 400. A window held at the top edge keeps its frame at 0 while its place goes from
  // 0 to 100.
  const QRect placed = roundedRect(real.left, real.top, real.right, real.bottom);
  const QRect frame = roundedRect(real.left - origin.x(), real.top - origin.y(),
                                  real.right - origin.x(), real.bottom - origin.y());
  // The page's render holds nothing of a window: one whose place on the page
  // changed (a clamped one, a moved one) only has its old and new areas
  // painted again, where a hidden one's picture lies over the render. The
  // place is kept even when the frame in the viewport stays, as a clamped
  // window's does while the page scrolls under it: the picture goes there.
  // The page view's copies of its pages hold the hidden pictures fixed on
  // their page; one held to the view's edge moving along leaves them be.
  const QRect before = controller->pageFrame();
  const bool wasEdgeHeld = controller->isEdgeHeld();
  if (before != placed || wasEdgeHeld != edgeHeld) {
    if (YSPageView* pageView = YSPageView::fromHandle(view)) {
      pageView->setNeedsDisplayInRect(before);
      pageView->setNeedsDisplayInRect(placed);
      // The old and new places are judged separately: a hidden window that has just become held to
      // the edge reports its old area, where its picture was fixed to the page, but not the new
      // one.
      if (widget->isHidden() && !wasEdgeHeld)
        pageView->notePicturesChanged(before);
      if (widget->isHidden() && !edgeHeld)
        pageView->notePicturesChanged(placed);
    }
    controller->setPageFrame(placed, edgeHeld);
  }
  // Setting the geometry is skipped when nothing changed, which is the usual case for a held
  // window during a scroll.
  if (frame != widget->geometry())
    widget->setGeometry(frame);
}

void YPopupMgr::updatePopupPosWithPageView(DVPageView view)
{
  YPageViewPopup* map = mapWithPageView(view);
  if (!map)
    return;
  // Closing and repainting may change the map during the loop, so it runs over a copy. The copied
  // QPointers turn null if a controller is deleted meanwhile.
  const std::vector<YPageViewPopup::Entry> snapshot = map->popupMap();
  for (const auto& [key, controller] : snapshot) {
    const DDAnnot popup = key.annot();
    const int32_t page = DVPageViewGetVisibleAnnotPage(view, popup);
    if (page < 0) {
      if (controller)
        controller->delayClose();
      // The entry stays as a closed marker, so the pop-up is still known when its page becomes
      // visible again. It is looked up anew because delayClose may have changed the map.
      if (YPageViewPopup::Entry* entry = map->find(popup))
        entry->second = nullptr;
      continue;
    }
    // A marker on a visible page has no window to move, so the annotation is asked to draw again
    // instead.
    if (!controller) {
      YuInvalidateAnnot(popup);
      continue;
    }
    DVPageViewOnPage(view, page, [&] { repositionController(view, popup, controller); });
  }
}

void YPopupMgr::closePopupWithPageView(DVPageView view, DDAnnot popup)
{
  YPageViewPopup* map = mapWithPageView(view);
  if (!map)
    return;
  if (YPageViewPopup::Entry* entry = map->find(popup)) {
    // The pointer is copied out first, as remove() destroys the entry. Removing before closing
    // means that a lookup during the close no longer finds this window.
    QPointer<YPopupAnnotViewController> controller = entry->second;
    map->remove(popup);
    if (controller)
      controller->delayClose();
    return;
  }
  // No entry means that the pop-up may belong to a reply. Then just its section is closed and the
  // note's window stays open.
  YPopupAnnotBaseViewController* found = findPopupControllerWithPageView(view, popup);
  if (found && found->isReply()) {
    if (YPopupAnnotViewController* root = found->rootPopupController())
      root->closeReplyWithController(found);
  }
}

void YPopupMgr::destroyPopupsWithPageView(DVPageView view, bool invalidate)
{
  YPageViewPopup* map = mapWithPageView(view);
  if (!map)
    return;
  // The entries are taken out before any window closes, so calls back into the manager find an
  // empty map. The clear() is needed because a moved-from vector is not guaranteed to be empty.
  const std::vector<YPageViewPopup::Entry> snapshot = std::move(map->popupMap());
  map->popupMap().clear();
  for (const auto& [key, controller] : snapshot) {
    if (invalidate)
      YuInvalidateAnnot(key.annot());
    if (controller) {
      // close() saves the reply texts, so it must come before the deletion, which waits for the
      // event loop.
      controller->close();
      controller->deleteLater();
    }
  }
}

void YPopupMgr::closeAllPopupsWithPageView(DVPageView view)
{
  YPageViewPopup* map = mapWithPageView(view);
  if (!map)
    return;
  const std::vector<YPageViewPopup::Entry> snapshot = map->popupMap();
  for (const auto& [key, controller] : snapshot)
    YuClosePopupAnnot(key.annot());
  // The map is looked up again because closing the pop-ups may have removed it; the old pointer
  // could then dangle.
  if ((map = mapWithPageView(view)))
    map->popupMap().clear();
}

namespace {

bool listed(const DDAnnot* list, DDAnnot annot)
{
  // The list has no length and ends at the first invalid annotation. A null list contains nothing,
  // so the callers then act on all entries.
  for (const DDAnnot* it = list; it && DDAnnotIsValid(*it); ++it) {
    if (DDAnnotEqual(*it, annot))
      return true;
  }
  return false;
}

// Each entry of a snapshot of the page view's map whose pop-up is not in
// the list; the step may call back into the manager.
template <class Step>
void eachEntryExcept(YPopupMgr& manager, DVPageView view, const DDAnnot* except, Step step)
{
  YPageViewPopup* map = manager.mapWithPageView(view);
  if (!map)
    return;
  const std::vector<YPageViewPopup::Entry> snapshot = map->popupMap();
  for (const auto& [key, controller] : snapshot) {
    if (!listed(except, key.annot()))
      step(key.annot(), controller.data());
  }
}

} // namespace

void YPopupMgr::closePopupsExceptWithPageView(DVPageView view, const DDAnnot* except,
                                              bool invalidate)
{
  // Entries are removed here, markers included, whereas updatePopupPosWithPageView keeps a marker.
  // The map is fetched again for each removal, since the calls before it may have dropped it.
  eachEntryExcept(*this, view, except, [&](DDAnnot popup, YPopupAnnotViewController* controller) {
    if (invalidate)
      YuInvalidateAnnot(popup);
    if (controller)
      controller->delayClose();
    if (YPageViewPopup* map = mapWithPageView(view))
      map->remove(popup);
  });
}

void YPopupMgr::onUnSelectPopupsExceptWithPageView(DVPageView view, const DDAnnot* except)
{
  // The entries and windows stay; closed markers are redrawn too, but have no controller to tell.
  eachEntryExcept(*this, view, except, [](DDAnnot popup, YPopupAnnotViewController* controller) {
    YuInvalidateAnnot(popup);
    if (controller)
      controller->delayOnUnSelected();
  });
}

void YPopupMgr::removeMapWithPageView(DVPageView view)
{
  const int64_t index = findMapWithPageView(view);
  // Erasing the entry runs ~YPageViewPopup, which deletes the remaining windows without close().
  // Reply texts are saved in close(), so destroyPopupsWithPageView has to run first if they are to
  // be kept.
  if (index != kNotFound)
    pageViewPopups_.erase(pageViewPopups_.begin() + index);
}
