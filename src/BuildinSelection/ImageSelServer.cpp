/*
 * Serves selections of one image and holds helpers that the area selection uses too. A record
 * arrives as a raw pointer and is freed on losing or deleting the selection. Copying takes the
 * selected part back into the element's space, renders the element alone at the view's zoom and
 * puts the bitmap on the clipboard. The listener that clears a selection before its page view goes
 * is switched on when a selection arrives and off when it leaves.
 */
#include "BuildinSelection/ImageSelServer.h"

#include "BuildinSelection/ImageRender.h"
#include "Common/EngineFrame.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPageViewOnPage.h"
#include "DVAPI/DVPageViewText.h"
#include "DVAPI/DVPendingClipboard.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "Notification/YSDocChanges.h"

#include <folvane/dd.h>
#include <folvane/dde.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int32_t kPermObjDoc = 1;
constexpr int32_t kPermOpCopy = 5;

const ImageSelData* selOf(const void* data)
{
  return static_cast<const ImageSelData*>(data);
}

DUAtom ImageSelServerGetType()
{
  return DUAtomFromString("Image");
}

void ImageSelServerGettingSelection(DVDoc doc, void*, DUBool)
{
  ListenForPageViewDestroy(true, nullptr);
  DVDocShowCaret(doc, 0);
}

void ImageSelServerLosingSelection(DVDoc, void* data, DUBool)
{
  ListenForPageViewDestroy(false, nullptr);
  if (data)
    DUfree(data);
}

DUBool ImageSelCanCopy(DVDoc doc, void* data)
{
  if (!doc || !data)
    return 0;
  return DVDocPermRequest(doc, kPermObjDoc, kPermOpCopy);
}

void ImageSelCopy(DVDoc doc, void* data)
{
  const ImageSelData* sel = selOf(data);
  const DVPageView view = DVDocGetPageView(doc);
  if (!sel || !view)
    return;
  // The selected part in the element's own space, at the view's zoom.
  _t_DUFixedMatrix inverse{};
  _t_DUFixedRect part{};
  DVRect device{};
  if (!CallInEngineFrame([&] {
        DUFixedMatrixInvert(&inverse, &sel->matrix);
        DUFixedMatrixTransformRect(&part, &inverse, &sel->rect);
      }))
    return;
  DVPageViewRectToDevice(view, &part, &device);
  // The device box serves for its size alone, so the order of its corners is dropped.
  const int32_t w = std::abs(device.right - device.left);
  const int32_t h = std::abs(device.bottom - device.top);
  if (ImageCopyRefused(w, h))
    return;
  _t_DUFixedMatrix shifted{};
  if (!CallInEngineFrame([&] { DDEElementGetMatrix(sel->element, &shifted); }))
    return;
  // Moves the part's lower left corner to the origin of the temporary page, which is as large as
  // the part: with part.left 30 and part.right 130 the page is 100 wide and h drops by 30.
  shifted.h -= part.left;
  shifted.v -= part.bottom;
  const QImage image =
      RenderElementAlone(sel->element, shifted, part.right - part.left, part.top - part.bottom,
                         GetPageRotate(doc, sel->page), w, h);
  if (!image.isNull())
    putImageOnClipboard(image);
}

// Only the selection goes; the page keeps its image.
DUBool ImageSelDelete(DVDoc, void* data)
{
  // Frees the record just as losing the selection does, so a record may go through one of the two,
  // not both.
  ListenForPageViewDestroy(false, nullptr);
  if (data)
    DUfree(data);
  return 1;
}

void ImageSelHighlightSelectionEx(DVDoc, DVPageView view, void* data)
{
  const ImageSelData* sel = selOf(data);
  DVPageViewImpl* impl = DVPageViewToImpl(view);
  if (!sel || !impl || DVPageViewGetPageNum(view) != sel->page)
    return;
  DVRect device{};
  DVPageViewRectToDevice(view, &sel->rect, &device);
  // The draw colour belongs to the view, so it is saved here and put back after the half
  // transparent fill and the opaque outline.
  const QColor saved = impl->clrDraw();
  QColor color(19, 94, 100);
  color.setAlpha(128);
  impl->setClrDraw(color);
  impl->drawAVRect(device);
  color.setAlpha(255);
  impl->setClrDraw(color);
  impl->drawRectOutline(device, 3, nullptr, 0);
  impl->setClrDraw(saved);
}

void ImageSelShowSelection(DVDoc doc, void* data)
{
  const ImageSelData* sel = selOf(data);
  const DVPageView view = DVDocGetPageView(doc);
  if (sel && view)
    ScrollToPageRect(view, sel->page, sel->rect);
}

DUBool ImageSelShowMenu(DVDoc, void*, int32_t, int32_t)
{
  return 1;
}

} // namespace

namespace {

// One observation per listener's tag.
std::map<void*, YSDocChangeSubscription>& pageViewListeners()
{
  // Allocated once and not deleted, so static destructors at exit do not tear down the
  // subscriptions.
  static auto* listeners = new std::map<void*, YSDocChangeSubscription>;
  return *listeners;
}

} // namespace

void ListenForPageViewDestroy(bool on, void* tag)
{
  if (!on) {
    pageViewListeners().erase(tag);
    return;
  }
  // Registering again under the same tag replaces the earlier subscription, so a tag holds one at
  // a time.
  pageViewListeners()[tag] = YSDocChanges::observe(
      nullptr,
      [](const YSDocChange& change) {
        DVDocClearSelection(DVPageViewGetDVDoc(change.pageView), 1);
      },
      kYSDocPageViewWillGo);
}

void ScrollToPageRect(DVPageView view, int32_t page, const _t_DUFixedRect& rect)
{
  // The page change comes first, because the device rectangle depends on where the view stands
  // after the jump.
  DVPageViewGoTo(view, page);
  DVPageViewSetCurPageNo(view, page);
  DVPageViewOnPage(view, page, [&] {
    DVRect device{};
    DVPageViewRectToDevice(view, &rect, &device);
    DVPageViewScrollToRect(view, &device, 1, 1, 0);
  });
}

void putImageOnClipboard(const QImage& image)
{
  QByteArray tiff;
  QBuffer buffer(&tiff);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "tiff").write(image);
  auto fill = [&](QMimeData* mime) {
    mime->setImageData(image);
    // If the TIFF writer produced no bytes, the plain image goes alone.
    if (!tiff.isEmpty())
      mime->setData(QStringLiteral("image/tiff"), tiff);
  };
  if (QMimeData* pending = DVPendingClipboard()) {
    fill(pending);
    return;
  }
  auto mime = std::make_unique<QMimeData>();
  fill(mime.get());
  // The clipboard takes ownership of the data, hence the release.
  QGuiApplication::clipboard()->setMimeData(mime.release());
}

bool ImageCopyRefused(int64_t w, int64_t h)
{
  if (w <= 0 || h <= 0)
    return true;
  if (w >= kImageMaxSide && h >= kImageMaxSide)
    return true;
  // The product is taken in 64 bits. The limit is 2834 x 2834, or 8,031,556 pixels, so a 10000 x
  // 500 strip passes and a 10000 x 900 one is refused.
  return w * h > kImageCopyMaxPixels;
}

int16_t GetPageRotate(DVDoc doc, int32_t page)
{
  // The rotation keeps its 0 if acquiring or reading the page raises, and the release has a frame
  // of its own so that it still runs.
  DDPage held = nullptr;
  int16_t rotation = 0;
  CallInEngineFrame([&] {
    held = DDDocAcquirePage(DVDocGetDDDoc(doc), page);
    rotation = DDPageGetRotate(held);
  });
  CallInEngineFrame([&] { DDPageRelease(held); });
  return rotation;
}

void RegisterImageSelServer()
{
  _t_DVDocSelectionServer server{};
  server.size = sizeof server;
  server.GetType = ImageSelServerGetType;
  server.GettingSelection = ImageSelServerGettingSelection;
  server.LosingSelection = ImageSelServerLosingSelection;
  server.CanCopy = ImageSelCanCopy;
  server.Copy = ImageSelCopy;
  server.Delete = ImageSelDelete;
  server.HighlightSelectionEx = ImageSelHighlightSelectionEx;
  server.ShowSelection = ImageSelShowSelection;
  server.ShowMenu = ImageSelShowMenu;
  DVDocRegisterSelectionServer(&server);
}
