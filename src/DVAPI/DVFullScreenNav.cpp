/*
 * Turns key, right-button and wheel events into page changes while the view's implementation
 * reports full screen. The hooks answer false for events they leave alone. The full-screen test
 * also proves the implementation non-null, so it must come before the hooks use that pointer.
 */
#include "DVAPI/DVFullScreenNav.h"

#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPrefs.h"
#include "DVAPI/DVTool.h"

#include <folvane/du.h>

namespace {

constexpr int32_t kFullScreenLoopPref = 30;
constexpr int32_t kFullScreenClickPref = 58;
constexpr int16_t kKeyLeft = 28;
constexpr int16_t kKeyRight = 29;

bool isFullScreen(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  return impl && impl->isDoingFullScreen();
}

bool loops()
{
  return DVAppGetPreference(kFullScreenLoopPref) != 0;
}

} // namespace

int32_t GetFullScreenPageOffset(DVPageView view)
{
  const int16_t mode = DVPageViewGetLayoutMode(view);
  // Modes 3 to 6 step by two, so page 4 leads to page 6; other modes lead to page 5.
  return mode >= 3 && mode <= 6 ? 2 : 1;
}

void FullScreenNext_Execute(DVPageView view)
{
  int32_t target = DVPageViewGetCurPageNo(view) + GetFullScreenPageOffset(view);
  const int32_t count = DVPageViewGetNumPages(view);
  // With 10 pages, page 9 plus 1 gives 10 % 10 = 0. The count test prevents a division by zero;
  // without looping the target may lie past the last page.
  if (loops() && count > 0)
    target %= count;
  DVPageViewGoTo(view, target);
}

void FullScreenPrev_Execute(DVPageView view)
{
  const int32_t current = DVPageViewGetCurPageNo(view);
  // From page 0 the target stays 0 unless looping is on; then 10 pages give page 9.
  int32_t target = 0;
  if (current > 0)
    target = current - 1;
  else if (loops())
    target = DVPageViewGetNumPages(view) - 1;
  DVPageViewGoTo(view, target);
}

DUBool PageViewPrivate_FullScreenOnKeyDown(DVPageView view, int16_t key, uint32_t)
{
  if (!isFullScreen(view))
    return false;
  if (key == kKeyRight) {
    FullScreenNext_Execute(view);
    return true;
  }
  if (key == kKeyLeft) {
    FullScreenPrev_Execute(view);
    return true;
  }
  return false;
}

DUBool PageViewPrivate_FullScreenOnRButtonDown(DVPageView view, uint32_t, double, double)
{
  if (!isFullScreen(view) || DVAppGetPreference(kFullScreenClickPref) == 0)
    return false;
  const DUAtom tool = DVToolGetType(DVDocGetActiveTool(DVPageViewGetDVDoc(view)));
  if (tool != DUAtomFromString("Hand"))
    return false;
  DVPageViewToImpl(view)->scrollToNextPage(true);
  return true;
}

DUBool PageViewPrivate_FullScreenOnMouseWheel(DVPageView view, double deltaY)
{
  if (deltaY == 0 || !isFullScreen(view) || !loops())
    return false;
  DVPageLayoutImpl* layout = DVPageViewToImpl(view)->pageLayout();
  const int32_t count = DVPageViewGetNumPages(view);
  // With a single page there is no other end to wrap to.
  if (!layout || count <= 1)
    return false;
  const int32_t current = DVPageViewGetCurPageNo(view);
  // A positive delta wraps from page 0 to the last page, and the scroll to its end must follow the
  // page change to act on the new page. A negative delta wraps from the last page to page 0.
  // Elsewhere the event is left unused.
  if (deltaY > 0) {
    if (layout->isScrollToPageEnd(true) && current == 0) {
      DVPageViewGoTo(view, count - 1);
      layout->scrollToPageEnd(false);
      return true;
    }
  } else if (layout->isScrollToPageEnd(false) && current == count - 1) {
    DVPageViewGoTo(view, 0);
    return true;
  }
  return false;
}

DUBool PageViewPrivate_FullScreenAdjustCursor()
{
  return false;
}
