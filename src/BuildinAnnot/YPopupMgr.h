// The note windows of every page view: per page view, which pop-up
// annotation has a window (or had one until its page scrolled away), and
// the operations the Popup handler and the rest of the application use.
#pragma once

#include "BuildinAnnot/YNSPDAnnot.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

class YPopupAnnotBaseViewController;
class YPopupAnnotViewController;
struct DVRect;

// One page view's note windows.
class YPageViewPopup {
public:
  // A null controller is the closed marker: the window closed because its
  // page left the visible pages.
  using Entry = std::pair<YNSPDAnnot, QPointer<YPopupAnnotViewController>>;

  explicit YPageViewPopup(DVPageView pageView) : pageView_(pageView) {}
  ~YPageViewPopup();
  YPageViewPopup(const YPageViewPopup&) = delete;
  YPageViewPopup& operator=(const YPageViewPopup&) = delete;

  DVPageView pageView() const { return pageView_; }
  std::vector<Entry>& popupMap() { return popupMap_; }

  // The entry of the pop-up, or null.
  Entry* find(DDAnnot popup);
  void remove(DDAnnot popup);

private:
  DVPageView pageView_;
  std::vector<Entry> popupMap_;
};

class YPopupMgr {
public:
  static YPopupMgr& sharedInstance();

  static constexpr int64_t kNotFound = std::numeric_limits<int64_t>::max();

  // The index of the page view's entry, or kNotFound.
  int64_t findMapWithPageView(DVPageView view) const;
  YPageViewPopup* mapWithPageView(DVPageView view);

  YPopupAnnotBaseViewController* getPopupControllerWithPageView(DVPageView view, DDAnnot popup);
  YPopupAnnotBaseViewController* findPopupControllerWithPageView(DVPageView view, DDAnnot popup);
  void updatePopupPosWithPageView(DVPageView view);
  void closePopupWithPageView(DVPageView view, DDAnnot popup);
  void destroyPopupsWithPageView(DVPageView view, bool invalidate);
  void closeAllPopupsWithPageView(DVPageView view);
  // except: handles up to the first invalid one; may be null.
  void closePopupsExceptWithPageView(DVPageView view, const DDAnnot* except, bool invalidate);
  void onUnSelectPopupsExceptWithPageView(DVPageView view, const DDAnnot* except);
  void removeMapWithPageView(DVPageView view);

  // Where the viewport's top-left corner lies in the page view's view
  // coordinates; note windows are children of the viewport.
  static QPointF viewOrigin(DVPageView view);
  // The pop-up's rectangle in the page view's view coordinates, rounded
  // as the window's frame is; device gets the device rectangle, edgeHeld
  // whether it was moved to stay inside the visible page area.
  static QRect pageFrame(DVPageView view, DDAnnot popup, DVRect* device, bool* edgeHeld = nullptr);
  // That rectangle as a frame in the viewport.
  static QRect viewportFrame(DVPageView view, DDAnnot popup);
  // Moves a live window to its pop-up's current rectangle.
  static void repositionController(DVPageView view, DDAnnot popup,
                                   YPopupAnnotViewController* controller);

private:
  YPopupMgr() = default;
  std::vector<std::unique_ptr<YPageViewPopup>> pageViewPopups_;
};
