/*
 * Serves selections that are a rectangle on one page, held in a DVGrafSelect record that reaches
 * each handler as an untyped pointer. Getting a selection switches a page view listener on; losing
 * it switches the listener off and destroys the record. Copying sends the rectangle through
 * RenderPageArea, which has the engine draw it into a bitmap, and then to the clipboard. The
 * record carries its own page view, and copying, scrolling and the menu work with that view.
 */
#include "BuildinSelection/GraphicSelServer.h"

#include "BuildinSelection/ImageRender.h"
#include "BuildinSelection/ImageSelServer.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVGrafSelect.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVWindowHandle.h"
#include "DVAPI/RipDeviceInfo.h"
#include "Menu/DVMenu.h"
#include "PageView/YSPageViewMenus.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kPermObjDoc = 1;
constexpr int32_t kPermOpCopy = 5;
constexpr int32_t kPermOpSelectAll = 7;

DVGrafSelect selOf(void* data)
{
  return static_cast<DVGrafSelect>(data);
}

// A tag of its own, so that this listener and the image server's are
// registered apart.
char gListenerTag;

DUAtom GraphicSelServerGetType()
{
  return DUAtomFromString("Bitmap");
}

void GraphicSelServerGettingSelection(DVDoc, void*, DUBool)
{
  ListenForPageViewDestroy(true, &gListenerTag);
}

// The listener goes even when there is no record, so that the registration made on getting a
// selection is undone in either case.
void GraphicSelServerLosingSelection(DVDoc, void* data, DUBool)
{
  ListenForPageViewDestroy(false, &gListenerTag);
  if (data)
    DVGrafSelectDestroy(selOf(data));
}

DUBool GraphicSelCanCopy(DVDoc doc, void*)
{
  return doc ? DVDocPermRequest(doc, kPermObjDoc, kPermOpCopy) : 0;
}

// Renders at the window's own pixel ratio: at ratio 2 an area 100 device units wide becomes a
// picture 200 pixels wide. A failed render leaves the clipboard untouched.
void GraphicSelCopy(DVDoc, void* data)
{
  const DVGrafSelect sel = selOf(data);
  if (!sel || !sel->pageView)
    return;
  const QImage image =
      RenderPageArea(sel->pageView, sel->pageNum, sel->rect, PageViewPixelRatio(sel->pageView));
  if (!image.isNull())
    putImageOnClipboard(image);
}

DUBool GraphicSelCanSelectAll(DVDoc doc, void*)
{
  return doc ? DVDocPermRequest(doc, kPermObjDoc, kPermOpSelectAll) : 0;
}

void* GraphicSelSelectAll(DVDoc doc, void* current)
{
  // The document puts the answer in place of the current record without
  // telling this server, so the old record goes here.
  if (current)
    DVGrafSelectDestroy(selOf(current));
  // The old record is already gone here, so a document without a view, or an engine raise below,
  // ends with a null answer and not with the earlier selection.
  const DVPageView view = DVDocGetPageView(doc);
  if (!view)
    return nullptr;
  _t_DUFixedRect box{};
  const int32_t page = DVPageViewGetPageNum(view);
  if (!CallInEngineFrame([&] {
        DDPage held = DDDocAcquirePage(DVDocGetDDDoc(doc), page);
        DDPageGetBBox(held, &box);
        DDPageRelease(held);
      }))
    return nullptr;
  return DVGrafSelectCreate(view, &box);
}

void GraphicSelHighlightSelectionEx(DVDoc, DVPageView view, void* data)
{
  const DVGrafSelect sel = selOf(data);
  if (!sel || !view || !sel->pageView || DVPageViewGetPageNum(view) != sel->pageNum)
    return;
  DVRect device{};
  DVPageViewRectToDevice(sel->pageView, &sel->rect, &device);
  DVPageViewGhostRectOutline(sel->pageView, &device);
}

void GraphicSelShowSelection(DVDoc, void* data)
{
  const DVGrafSelect sel = selOf(data);
  if (sel && sel->pageView)
    ScrollToPageRect(sel->pageView, sel->pageNum, sel->rect);
}

DUBool GraphicSelShowMenu(DVDoc doc, void* data, int32_t x, int32_t y)
{
  const DVGrafSelect sel = selOf(data);
  // This function holds the menu and must release it after the popup call; without a menu it
  // answers 0.
  _t_DVMenu menu = GetImageMenu(doc);
  if (!menu)
    return 0;
  DVPageViewDoPopupMenu(sel ? sel->pageView : nullptr, menu, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0, 0);
  DVMenuRelease(menu);
  return 1;
}

} // namespace

// The ratio comes from the widget behind the view's window, failing that from the application, and
// is 1 when neither exists.
double PageViewPixelRatio(DVPageView view)
{
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  if (QWidget* widget = impl ? QWidgetFromDVWindow(impl->window()) : nullptr)
    return widget->devicePixelRatioF();
  return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Takes the area's device box and the page matrix from the view, chooses a bitmap size within the
// limits, then draws with a matrix rebuilt for that bitmap.
QImage RenderPageArea(DVPageView view, int32_t page, const _t_DUFixedRect& rect, double ratio)
{
  if (!view || ratio <= 0)
    return {};
  DVRect device{};
  _t_DURealMatrix m{};
  DVPageViewOnPage(view, page, [&] {
    DVPageViewRectToDevice(view, &rect, &device);
    DVPageViewGetRealPageToDevMatrix(view, &m);
  });
  const double left = std::min(device.left, device.right);
  const double top = std::min(device.top, device.bottom);
  const double dw = std::abs(double(device.right) - device.left);
  const double dh = std::abs(double(device.bottom) - device.top);
  if (dw <= 0 || dh <= 0)
    return {};
  int32_t w = 0, h = 0;
  FitImageRenderSize(std::llround(dw * ratio), std::llround(dh * ratio), &w, &h);
  if (w <= 0 || h <= 0)
    return {};
  // The scales come from the final size and not from ratio, because fitting and rounding down may
  // have changed it: 32768 by 100 device units at ratio 1 become 16384 by 50 pixels, so both
  // scales are 0.5.
  const double sx = w / dw, sy = h / dh;
  // Device space moved to the area's corner and scaled to the bitmap, then
  // turned so that rows run upwards from the bitmap's bottom.
  _t_DURealMatrix real{};
  real.a = float(m.a * sx);
  real.c = float(m.c * sx);
  real.h = float((m.h - left) * sx);
  // The negated terms turn y over: a point on the area's top edge lands at h, one on its bottom
  // edge at 0.
  real.b = float(-m.b * sy);
  real.d = float(-m.d * sy);
  real.v = float(h - (m.v - top) * sy);
  QImage bitmap(w, h, QImage::Format_RGBA8888_Premultiplied);
  if (bitmap.isNull())
    return {};
  bitmap.fill(Qt::white);
  // Declared outside the frame so that the page can still be released, in a frame of its own,
  // after the drawing raises.
  DDPage held = nullptr;
  const bool drawn = CallInEngineFrame([&] {
    held = DDDocAcquirePage(DVDocGetDDDoc(DVPageViewGetDVDoc(view)), page);
    _t_RipDeviceInfo info{};
    FillRipDeviceinfo(&info, w, h, static_cast<int32_t>(bitmap.bytesPerLine() / 4));
    DDPageDrawContentsToMemoryExV3(held, &real, DD_DRAW_ANNOTS, &rect, 0, &info, bitmap.bits(),
                                   nullptr, nullptr);
  });
  CallInEngineFrame([&] { DDPageRelease(held); });
  // A raise may leave the bitmap half drawn, so it is dropped then.
  return drawn ? bitmap : QImage();
}

void RegisterGraphicSelServer()
{
  _t_DVDocSelectionServer server{};
  server.size = sizeof server;
  server.GetType = GraphicSelServerGetType;
  server.GettingSelection = GraphicSelServerGettingSelection;
  server.LosingSelection = GraphicSelServerLosingSelection;
  server.CanCopy = GraphicSelCanCopy;
  server.Copy = GraphicSelCopy;
  server.CanSelectAll = GraphicSelCanSelectAll;
  server.SelectAll = GraphicSelSelectAll;
  server.HighlightSelectionEx = GraphicSelHighlightSelectionEx;
  server.ShowSelection = GraphicSelShowSelection;
  server.ShowMenu = GraphicSelShowMenu;
  DVDocRegisterSelectionServer(&server);
}
