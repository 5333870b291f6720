/*
 * Sizes and places the top-level window of a document: one function fits it to the first visible
 * page, the other centres it on its screen. Both finish in keptInside, which moves or shrinks the
 * result to the screen's available area. They do nothing when the window is missing, and fitting
 * also needs a page view with a layout.
 */
#include "UIDocView/YSFramePlacement.h"

#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "PageView/YSPageLayout.h"
#include "PageView/YSPageView.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace {

QWidget* frameWindowOf(DVDoc doc)
{
  QWidget* frame = doc ? DVDocToImpl(doc)->frameWindow() : nullptr;
  // The document's frame may be nested inside another widget, so the top-level window is taken.
  return frame ? frame->window() : nullptr;
}

QRect screenAreaOf(QWidget* window)
{
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // With no screen at all the empty rectangle makes keptInside leave the frame's size and place
  // alone.
  return screen ? screen->availableGeometry() : QRect();
}

// Keeps the frame inside the area, first by moving it, then by narrowing
// it to the area.
QRect keptInside(QRect frame, const QRect& area)
{
  if (area.isEmpty())
    return frame;
  if (frame.left() < area.left())
    frame.moveLeft(area.left());
  if (frame.right() > area.right())
    frame.moveRight(area.right());
  // With an area from 0 to 999 and a frame at 100 that is 1200 wide, moveRight puts the left edge
  // at -200; this step then sets it to 0 and the width to 1000.
  if (frame.width() > area.width()) {
    frame.setLeft(area.left());
    frame.setWidth(area.width());
  }
  if (frame.top() < area.top())
    frame.moveTop(area.top());
  if (frame.bottom() > area.bottom())
    frame.moveBottom(area.bottom());
  if (frame.height() > area.height()) {
    frame.setTop(area.top());
    frame.setHeight(area.height());
  }
  return frame;
}

} // namespace

void YuFitFrameToPageView(DVDoc doc)
{
  DVPageView view = doc ? DVDocGetPageView(doc) : nullptr;
  auto* pageView = dynamic_cast<YSPageView*>(DVPageViewToImpl(view));
  YSPageLayout* layout = pageView ? pageView->getPageLayout() : nullptr;
  QWidget* window = frameWindowOf(doc);
  if (!layout || !window)
    return;
  // Noted before the resize, so that the last step can go back to the same page.
  const int32_t first = DVPageViewGetFirstVisiblePageNum(view);
  _t_DURealRect visible{}, pageRect{};
  DVPageViewOnPage(view, first, [&] {
    DVRect aperture{}, page{};
    DVPageViewGetAperture(view, &aperture);
    DVPageViewGetPageRect(view, &page);
    DVPageViewDeviceRectToView(view, &aperture, &visible);
    DVPageViewDeviceRectToView(view, &page, &pageRect);
  });
  // The absolute value gives a size whichever way the view's axes run.
  const double visibleWidth = std::abs(visible.right - visible.left);
  const double visibleHeight = std::abs(visible.bottom - visible.top);
  // Rounded up, so that a fraction of a pixel never asks for a scroll bar.
  const int extraHeight = int(std::ceil(std::abs(pageRect.bottom - pageRect.top) +
                                        2 * layout->getVertPageGap() - visibleHeight));
  // The whole width of what the page view lays out, not only this page.
  const int extraWidth = int(std::ceil(pageView->frame().width() - visibleWidth));
  // The extras may be negative, which shrinks the window: a page 500 high with gaps of 10 in a
  // visible height of 700 gives 520 - 700 = -180.
  QRect frame = window->geometry();
  frame.setWidth(frame.width() + extraWidth);
  frame.setHeight(frame.height() + extraHeight);
  window->setGeometry(keptInside(frame, screenAreaOf(window)));
  DVPageViewGoTo(view, first);
}

void YuCenterWindow(DVDoc doc)
{
  QWidget* window = frameWindowOf(doc);
  if (!window)
    return;
  const QRect area = screenAreaOf(window);
  QRect frame = window->geometry();
  frame.moveCenter(area.center());
  // A window larger than the area is centred first and then cut down to the area.
  window->setGeometry(keptInside(frame, area));
}
