/*
 * Lets callers that use oldDVRect, 16-bit points and char titles reach the current viewer
 * functions. A forwarding function widens its rectangles and points into local objects, calls the
 * current function with pointers to them, and has the results narrowed back by destructors as it
 * returns. Null rectangles stay null on the way through, and char titles become engine texts that
 * live only for the call. No state is kept between calls. The entry points at the end forward
 * nothing: they post a note and, where they have a result, answer a fixed one.
 */
#include "DVAPI/DVCompat.h"

#include "Common/TString.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVSysServices.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/DVWindow.h"

#include <folvane/du.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

// unique_ptr does not call its deleter for null, so an OwnedText may be empty, as it is for a
// missing title.
struct TextDeleter {
  void operator()(_t_DUTextRec* text) const { DUTextDestroy(text); }
};
using OwnedText = std::unique_ptr<_t_DUTextRec, TextDeleter>;

// An older rectangle argument widened for the current form.
class WideRect {
public:
  // given_ keeps a null argument apart from a rectangle of zeros, so the current form can still
  // tell that none was passed.
  explicit WideRect(const oldDVRect* rect)
  {
    if (rect) {
      OldDevRectToNew(rect, &wide_);
      given_ = true;
    }
  }
  // Points into this object. In the calls below the temporary lives until the end of the whole
  // call expression, so the pointer must not be stored beyond it.
  const DVRect* get() const { return given_ ? &wide_ : nullptr; }

private:
  DVRect wide_{};
  bool given_ = false;
};

// A current result rectangle narrowed into the older one when it goes away;
// one the current form did not write leaves the caller's as it was.
class NarrowedRect {
public:
  explicit NarrowedRect(oldDVRect* out) : out_(out)
  {
    // Starting from the caller's values is what lets an unwritten result narrow back to what it
    // was. It also means the caller's rectangle is read before the call, not only written.
    if (out_)
      OldDevRectToNew(out_, &wide_);
  }
  ~NarrowedRect()
  {
    if (out_)
      NewDevRectToOld(&wide_, out_);
  }
  // A copy would write the caller's rectangle a second time, possibly with older values.
  NarrowedRect(const NarrowedRect&) = delete;
  NarrowedRect& operator=(const NarrowedRect&) = delete;
  DVRect* get() { return out_ ? &wide_ : nullptr; }

private:
  oldDVRect* out_;
  DVRect wide_{};
};

// 32-bit copies of a caller's 16-bit point, written back narrowed.
class NarrowedPoint {
public:
  NarrowedPoint(int16_t* x, int16_t* y) : x_(x), y_(y)
  {
    // The incoming values are carried over because some current forms adjust the point in place. A
    // missing coordinate starts at 0.
    wideX_ = x_ ? *x_ : 0;
    wideY_ = y_ ? *y_ : 0;
  }
  // Each coordinate is written back on its own, so a caller may ask for x alone by passing null
  // for y.
  ~NarrowedPoint()
  {
    if (x_)
      *x_ = NarrowDevCoord(wideX_);
    if (y_)
      *y_ = NarrowDevCoord(wideY_);
  }
  NarrowedPoint(const NarrowedPoint&) = delete;
  NarrowedPoint& operator=(const NarrowedPoint&) = delete;
  // Unlike NarrowedRect::get, this gives a usable pointer even when the caller passed null; the
  // value is then dropped.
  int32_t* x() { return &wideX_; }
  int32_t* y() { return &wideY_; }

private:
  int16_t* x_;
  int16_t* y_;
  int32_t wideX_;
  int32_t wideY_;
};

// Reads the title in the application's language encoding, whereas the window title functions below
// work through ASTextFromTString and ASTextGetTString. A null title gives a null text, which the
// open functions pass on.
OwnedText titleText(const char* title)
{
  if (!title)
    return nullptr;
  return OwnedText(DUTextFromEncoded(title, DVAppGetLanguageEncoding()));
}

// The length of the longest start of text, at most limit bytes, that ends
// on a character boundary.
size_t wholeCharacters(const char* text, size_t length, size_t limit)
{
  // Past this test limit is below length, so text[limit] can be read. It is the first byte left
  // out, and it shows whether the cut falls inside a character.
  if (length <= limit)
    return length;
  size_t cut = limit;
  // Continuation bytes are 10xxxxxx; step back to the start of the cut one.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return cut;
}

} // namespace

void oldDVAppRegisterTool(const _t_DVTool* tool)
{
  DVAppRegisterTool(tool);
}

DVDoc oldDVDocOpenFromFile(DUPathName path, DUFileSys fileSys, const char* title)
{
  // The text is destroyed when this function returns, after the open call has finished with its
  // argument.
  OwnedText text = titleText(title);
  return DVDocOpenFromFile(path, fileSys, text.get());
}

DVDoc oldDVDocOpenFromDDDoc(DDDoc pdDoc, const char* title)
{
  OwnedText text = titleText(title);
  return DVDocOpenFromDDDoc(pdDoc, text.get());
}

void oldDVPageViewGetAperture(DVPageView view, oldDVRect* rect)
{
  // Declared before the call so that its destructor runs after it, when the current form has
  // filled the wide rectangle.
  NarrowedRect out(rect);
  DVPageViewGetAperture(view, out.get());
}

void oldDVPageViewScrollTo(DVPageView view, int32_t x, int32_t y)
{
  // The coordinates are 32-bit here already, so nothing needs converting.
  DVPageViewScrollTo(view, x, y);
}

void oldDVPageViewScrollToRect(DVPageView view, const oldDVRect* rect, DUBool favorLeft,
                               DUBool favorTop, int32_t margin)
{
  DVPageViewScrollToRect(view, WideRect(rect).get(), favorLeft, favorTop, margin);
}

void oldDVPageViewInvalidateRect(DVPageView view, const oldDVRect* rect)
{
  // A null rectangle arrives as null, not as an empty one, and what it means is left to the
  // current form.
  DVPageViewInvalidateRect(view, WideRect(rect).get());
}

void oldDVPageViewInvertRect(DVPageView view, const oldDVRect* rect, DUBool highlight)
{
  DVPageViewInvertRect(view, WideRect(rect).get(), highlight);
}

void oldDVPageViewInvertRectOutline(DVPageView view, const oldDVRect* rect)
{
  DVPageViewInvertRectOutline(view, WideRect(rect).get());
}

void oldDVPageViewDrawRectOutline(DVPageView view, const oldDVRect* rect, int32_t lineWidth,
                                  const DUFixed* dashArray, int32_t dashCount)
{
  DVPageViewDrawRectOutline(view, WideRect(rect).get(), lineWidth, dashArray, dashCount);
}

void oldDVPageViewDrawRect(DVPageView view, const oldDVRect* rect)
{
  DVPageViewDrawRect(view, WideRect(rect).get());
}

void oldDVPageViewGetMousePosition(DVPageView view, int16_t* x, int16_t* y)
{
  NarrowedPoint point(x, y);
  DVPageViewGetMousePosition(view, point.x(), point.y());
}

void oldDVPageViewDragOutNewRect(DVPageView view, int32_t xStart, int32_t yStart, oldDVRect* result)
{
  NarrowedRect out(result);
  DVPageViewDragOutNewRect(view, xStart, yStart, out.get());
}

void oldDVPageViewDragRect(DVPageView view, int16_t xStart, int16_t yStart, const oldDVRect* start,
                           oldDVRect* result, int32_t dragType, const oldDVRect* extrema)
{
  // start and result may be the same rectangle: start is copied into its wide form before the
  // call, and result is written only when out goes away.
  NarrowedRect out(result);
  DVPageViewDragRect(view, xStart, yStart, WideRect(start).get(), out.get(), dragType,
                     WideRect(extrema).get());
}

void oldDVPageViewPointToDevice(DVPageView view, const _t_DUFixedPoint* point, int16_t* x,
                                int16_t* y)
{
  NarrowedPoint device(x, y);
  // Only the device side is converted; the page point is in DUFixed form and passes straight
  // through.
  DVPageViewPointToDevice(view, point, device.x(), device.y());
}

void oldDVPageViewDevicePointToPage(DVPageView view, int32_t x, int32_t y, _t_DUFixedPoint* point)
{
  DVPageViewDevicePointToPage(view, x, y, point);
}

void oldDVPageViewRectToDevice(DVPageView view, const _t_DUFixedRect* rect, oldDVRect* devRect)
{
  NarrowedRect out(devRect);
  DVPageViewRectToDevice(view, rect, out.get());
}

void oldDVPageViewDeviceRectToPage(DVPageView view, const oldDVRect* devRect, _t_DUFixedRect* rect)
{
  // The device rectangle is widened, while the page rectangle is written directly by the current
  // form.
  DVPageViewDeviceRectToPage(view, WideRect(devRect).get(), rect);
}

DVWindow oldDVWindowNewFromPlatformThing(void* thing, void* params, void*)
{
  // The third argument is ignored and null goes in its place.
  return DVWindowNewFromPlatformThing(thing, params, nullptr);
}

// Answers the full length of the title in bytes, without the terminator, even when less was
// copied, so a null buffer can be used to measure it. A ten-letter ASCII title with size 5 copies
// four bytes, ends them with a zero and answers 10. For a null window or an empty title it answers
// 0 and leaves the buffer as it was.
int32_t oldDVWindowGetTitle(DVWindow window, char* buffer, int32_t size)
{
  if (!window)
    return 0;
  OwnedText text(DUTextNew());
  DVWindowGetTitle(window, text.get());
  const std::string utf8 = ASTextGetTString(text.get());
  const size_t length = utf8.size();
  if (length == 0)
    return 0;
  if (buffer && size >= 1) {
    // One byte is held back for the terminator. With size 1 the limit is 0, so the buffer gets the
    // terminator alone.
    const size_t copied = wholeCharacters(utf8.data(), length, static_cast<size_t>(size) - 1);
    std::memcpy(buffer, utf8.data(), copied);
    buffer[copied] = '\0';
  }
  // Keeps a length beyond the 32-bit range from turning negative.
  return static_cast<int32_t>(std::min<size_t>(length, INT32_MAX));
}

void oldDVWindowSetTitle(DVWindow window, const char* title)
{
  // A null title changes nothing; clearing the title takes an empty string.
  if (!window || !title)
    return;
  OwnedText text(ASTextFromTString(title));
  DVWindowSetTitle(window, text.get());
}

void oldDVWindowGetFrame(DVWindow window, oldDVRect* rect)
{
  NarrowedRect out(rect);
  DVWindowGetFrame(window, out.get());
}

void oldDVWindowSetFrame(DVWindow window, const oldDVRect* rect)
{
  // Nothing is written back, so the caller's rectangle stays as passed.
  DVWindowSetFrame(window, WideRect(rect).get());
}

void oldDVWindowGetInterior(DVWindow window, oldDVRect* rect)
{
  NarrowedRect out(rect);
  DVWindowGetInterior(window, out.get());
}

void oldDVWindowInvalidateRect(DVWindow window, const oldDVRect* rect)
{
  DVWindowInvalidateRect(window, WideRect(rect).get());
}

void oldDVPageViewDrawDabObj(DVPageView view, DabObj obj, const oldDVRect* rect)
{
  DVPageViewDrawDabObj(view, obj, WideRect(rect).get());
}

void oldDVPageViewInsetRect(DVPageView view, const oldDVRect* rect, DUBool down)
{
  DVPageViewInsetRect(view, WideRect(rect).get(), down);
}

void oldDVPageViewDrawDabObjEx(DVPageView view, DabObj obj, const oldDVRect* rect,
                               const _t_DUFixedMatrix* matrix)
{
  // The matrix needs no conversion; only the rectangle differs in form.
  DVPageViewDrawDabObjEx(view, obj, WideRect(rect).get(), matrix);
}

void oldDVPageViewDeviceRectToPageRZ(DVPageView view, uint32_t flags, int32_t xHot, int32_t yHot,
                                     const oldDVRect* devRect, _t_DUFixedRect* rect)
{
  DVPageViewDeviceRectToPageRZ(view, flags, xHot, yHot, WideRect(devRect).get(), rect);
}

void oldDVPageViewGetGrayRect(DVPageView view, oldDVRect* rect)
{
  NarrowedRect out(rect);
  DVPageViewGetGrayRect(view, out.get());
}

void oldDVPageViewGhostRectOutline(DVPageView view, const oldDVRect* rect)
{
  DVPageViewGhostRectOutline(view, WideRect(rect).get());
}

void oldDVPageViewSnapPoint(DVPageView view, int16_t* x, int16_t* y, int16_t direction)
{
  // The point goes both ways: the caller's position is widened, snapped in place and narrowed back
  // into the same variables.
  NarrowedPoint point(x, y);
  DVPageViewSnapPoint(view, point.x(), point.y(), direction);
}

void oldDVPageViewGetMousePositionSnapped(DVPageView view, int16_t* x, int16_t* y,
                                          int16_t direction)
{
  NarrowedPoint point(x, y);
  DVPageViewGetMousePositionSnapped(view, point.x(), point.y(), direction);
}

uint32_t oldDVPageViewDragOutNewRectSnapped(DVPageView view, int32_t xStart, int32_t yStart,
                                            oldDVRect* result, DVCursor* cursors, int16_t nCursors)
{
  NarrowedRect out(result);
  // The result value is taken before out is destroyed, so the rectangle is narrowed just before
  // the caller gets both. The cursor array is passed on untouched.
  return DVPageViewDragOutNewRectSnapped(view, xStart, yStart, out.get(), cursors, nCursors);
}

uint32_t oldDVPageViewDragRectSnapped(DVPageView view, int16_t xStart, int16_t yStart,
                                      const oldDVRect* start, oldDVRect* result, int32_t dragType,
                                      const oldDVRect* extrema, DVCursor* cursors, int16_t nCursors)
{
  NarrowedRect out(result);
  // Three rectangles are in play: start and extrema are only read, and either may be null, while
  // result alone is written back.
  return DVPageViewDragRectSnapped(view, xStart, yStart, WideRect(start).get(), out.get(), dragType,
                                   WideRect(extrema).get(), cursors, nCursors);
}

int16_t oldDVRectHandleHitTest(const oldDVRect* rect, DUBool midHandles, int32_t x, int32_t y)
{
  // Needs a name, unlike the temporaries elsewhere, because r below refers into it after this
  // statement ends.
  const WideRect wide(rect);
  // The current form takes four separate sides and has no way to receive a missing rectangle, so
  // null is answered here with 0.
  if (!wide.get())
    return 0;
  const DVRect& r = *wide.get();
  return DVRectHandleHitTest(r.left, r.top, r.right, r.bottom, midHandles, x, y);
}

void oldDVPageViewDrawRectOutlineWithHandles(DVPageView view, const oldDVRect* rect,
                                             DUBool midPoints, DUBool thin,
                                             const DUFixed* dashArray, int32_t dashCount)
{
  DVPageViewDrawRectOutlineWithHandles(view, WideRect(rect).get(), midPoints, thin, dashArray,
                                       dashCount);
}

void oldDVPageViewSnapRect(DVPageView view, int16_t left, int16_t top, int16_t right,
                           int16_t bottom, const oldDVRect* start, oldDVRect* result,
                           int32_t handle, uint32_t modifiers, const oldDVRect* extrema)
{
  NarrowedRect out(result);
  // The four 16-bit sides widen by themselves as arguments; only the rectangles need the helper
  // objects.
  DVPageViewSnapRect(view, left, top, right, bottom, WideRect(start).get(), out.get(), handle,
                     modifiers, WideRect(extrema).get());
}

void* oldDVDocOpenFromFileWithParams()
{
  DVAlertNote("This API is not implemented yet!(oldAVDocOpenFromFileWithParams)");
  return nullptr;
}

void* oldDVDocOpenFromDDDocWithParams()
{
  DVAlertNote("This API is not implemented yet!(oldAVDocOpenFromPDDocWithParams)");
  return nullptr;
}

void* oldDVDocGetSelectionServerByType()
{
  DVAlertNote("This API is not implemented yet!(oldAVDocGetSelectionServerByType)");
  return nullptr;
}

DUBool oldDVDocRegisterSelectionServer()
{
  DVAlertNote("This API is not implemented yet!(oldAVDocRegisterSelectionServer)");
  // The one note-only entry point with a non-zero answer; nothing is registered here.
  return 1;
}

void oldDVAppRegisterForPageViewDrawing()
{
  DVAlertNote("This API is not implemented yet!(oldAVAppRegisterForPageViewDrawing)");
}

void oldDVAppRegisterForPageViewClicks()
{
  DVAlertNote("This API is not implemented yet!(oldAVAppRegisterForPageViewClicks)");
}

void oldDVAppRegisterForPageViewAdjustCursor()
{
  DVAlertNote("This API is not implemented yet!(oldAVAppRegisterForPageViewAdjustCursor)");
}

void* oldDVWindowNew()
{
  DVAlertNote("This API is not implemented yet!(oldAVWindowNew)");
  return nullptr;
}

void oldDVDocPrintPagesWithParams()
{
  DVAlertNote("This API is not implemented yet!(oldAVDocPrintPagesWithParams)");
}

void* oldDVDocOpenFromDUFileWithParams()
{
  DVAlertNote("This API is not implemented yet!(oldAVDocOpenFromASFileWithParams)");
  return nullptr;
}

void oldDVDocGetViewDef()
{
  DVAlertNote("This API is not implemented yet!(oldAVDocGetViewDef)");
}

void oldDVDocSetViewDef()
{
  DVAlertNote("This API is not implemented yet!(oldAVDocSetViewDef)");
}

void* oldDVPageViewDoPopupMenu()
{
  DVAlertNote("This API is not implemented yet!(oldAVPageViewDoPopupMenu)");
  return nullptr;
}

void oldDVWindowGetMinMaxSize()
{
  DVAlertNote("This API is not implemented yet!(oldAVWindowGetMinMaxSize)");
}

void oldDVWindowSetMinMaxSize()
{
  DVAlertNote("This API is not implemented yet!(oldAVWindowSetMinMaxSize)");
}

int32_t oldDVAppOpenDialog()
{
  DVAlertNote("This API is not implemented yet!(oldAVAppOpenDialog)");
  return 0;
}

int32_t oldDVAppSaveDialog()
{
  DVAlertNote("This API is not implemented yet!(oldAVAppSaveDialog)");
  return 0;
}

int32_t oldDVAppChooseFolderDialog()
{
  DVAlertNote("This API is not implemented yet!(oldAVAppChooseFolderDialog)");
  return 0;
}
