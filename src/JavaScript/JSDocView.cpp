/*
 * Implements the script properties that read or change how a document is displayed. An accessor
 * typically turns the script object into its document, viewer and page view or window, then asks
 * the viewer for a value or hands it a new one. Getters write *value and setters read it; the
 * return is 1 on success and 0 on failure. Many failures also report a message, but the rectangle
 * getters report nothing themselves. No state is kept between calls, so the lookup is repeated on
 * each access.
 */
#include "JavaScript/JSDocView.h"

#include "Common/DeviceGeometry.h"
#include "Common/TString.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewDest.h"
#include "DVAPI/DVPageViewDraw.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVWindow.h"
#include "JavaScript/JSCommon.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <cstring>
#include <iterator>
#include <string>

namespace JSDocView {
namespace {

const char kNotGetDoc[] = "IDS_DOC_JSMSG_NOTGETDOC";
const char kNotGetWindow[] = "IDS_DOC_JSMSG_NOTGETWINDOW";
const char kInvalidArgType[] = "IDS_DOC_JSMSG_INVALIDARGTYPE";
const char kInvalidArgValue[] = "IDS_DOC_JSMSG_INVALIDARGVALUE";
const char kInvalidGetError[] = "IDS_DOC_JSMSG_INVALIDGETERROR";
const char kInvalidSetError[] = "IDS_DOC_JSMSG_INVALIDSETERROR";
constexpr int32_t kValueType = 0;
constexpr int32_t kArgumentType = 1;
constexpr int32_t kReportType = 2;
constexpr int32_t kSetErrorType = 5;
constexpr int32_t kGetErrorType = 6;

constexpr double kMinZoom = 8.33;
constexpr double kMaxZoom = 6400;

// Layout names by mode, from 1.
const char* const kLayouts[] = {"SinglePage",     "OneColumn",   "TwoColumnLeft",
                                "TwoColumnRight", "TwoPageLeft", "TwoPageRight"};
constexpr int16_t kOneColumn = 2;
// Zoom-type names by type, from 0.
const char* const kZoomTypes[] = {"NoVary",          "FitPage",   "FitWidth",   "FitHeight",
                                  "FitVisibleWidth", "Preferred", "ReflowWidth"};

const ESHFTView& es()
{
  return *JSEngine();
}

// The viewer document of the object and its page view; reports and answers
// null views when either is missing.
struct Shown {
  DDDoc doc = nullptr;
  DVDoc viewer = nullptr;
  DVPageView view = nullptr;
};

// Follows document, viewer and page view in turn and stops at the first null. Callers test just
// view, since a non-null view implies that doc and viewer are set. The same message is reported
// whichever link is missing.
Shown shownOrReport(ESContext cx, ESObject object)
{
  Shown s;
  s.doc = JSDocOf(cx, object);
  s.viewer = s.doc ? DVDocFromDDDoc(s.doc) : nullptr;
  s.view = s.viewer ? DVDocGetPageView(s.viewer) : nullptr;
  if (!s.view)
    ReportErrNumber(cx, kReportType, kNotGetDoc);
  return s;
}

ESValue rectValue(ESContext cx, const DVRect& r)
{
  const ESValue values[] = {es().intValue(r.left), es().intValue(r.top), es().intValue(r.right),
                            es().intValue(r.bottom)};
  return es().newArray(cx, 4, values);
}

// The frame of the document's window; all zeros without a window.
DVRect frameOf(DDDoc doc)
{
  DVRect frame{};
  DVDoc viewer = DVDocFromDDDoc(doc);
  DVWindowGetFrame(viewer ? DVDocGetDVWindow(viewer) : nullptr, &frame);
  return frame;
}

// Backs both mouse getters. The viewer gives the position in device units, and both of those go
// into the conversion to a page point, so one coordinate can be picked only afterwards.
DUBool getMouse(ESContext cx, ESObject object, ESValue* value, bool horizontal)
{
  const Shown s = shownOrReport(cx, object);
  if (!s.view)
    return 0;
  int32_t x = 0;
  int32_t y = 0;
  DVPageViewGetMousePosition(s.view, &x, &y);
  _t_DUFixedPoint point{};
  DVPageViewDevicePointToPage(s.view, x, y, &point);
  *value = es().intValue(RoundFixed(horizontal ? point.h : point.v));
  return 1;
}

// The index of utf8 in names, or -1.
template <size_t N> int32_t indexOf(const char* const (&names)[N], const std::string& utf8)
{
  for (size_t i = 0; i < N; ++i) {
    if (utf8 == names[i])
      return int32_t(i);
  }
  return -1;
}

} // namespace

// A DUFixed has 16 fraction bits, so 0x8000 is one half: 10.5 is 0xA8000, the sum is 0xB0000 and
// the shift leaves 11. The sum is made in 64 bits because adding the half to a value near the
// 32-bit maximum would overflow.
int32_t RoundFixed(DUFixed f)
{
  // Right shift of a negative value keeps the sign (C++20).
  return int32_t((int64_t(f) + 0x8000) >> 16);
}

// Needs the window, not the page view, so it does its own lookup and reports a missing viewer and
// a missing window with different messages.
DUBool GetHidden(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  DVDoc viewer = doc ? DVDocFromDDDoc(doc) : nullptr;
  if (!viewer) {
    ReportErrNumber(cx, kReportType, kNotGetDoc);
    return 0;
  }
  DVWindow window = DVDocGetDVWindow(viewer);
  if (!window) {
    ReportErrNumber(cx, kReportType, kNotGetWindow);
    return 0;
  }
  *value = es().boolValue(!DVWindowIsVisible(window));
  return 1;
}

DUBool GetInnerAppWindowRect(ESContext, ESObject, int64_t, ESValue*)
{
  return 1;
}

DUBool GetInnerDocWindowRect(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  // The viewer keeps no border widths, so the inner rectangle is the frame;
  // asking for them would only put up a not-implemented note on each read.
  *value = rectValue(cx, frameOf(doc));
  return 1;
}

DUBool GetOuterAppWindowRect(ESContext cx, ESObject object, int64_t, ESValue*)
{
  // The desktop bounds are not available; answer as that query would,
  // without its note.
  (void)JSDocOf(cx, object);
  return 0;
}

DUBool GetOuterDocWindowRect(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  if (!doc)
    return 0;
  *value = rectValue(cx, frameOf(doc));
  return 1;
}

DUBool GetLayout(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Shown s = shownOrReport(cx, object);
  if (!s.view)
    return 0;
  const int16_t mode = DVPageViewGetLayoutMode(s.view);
  // Modes count from 1 and the table from 0: mode 3 gives kLayouts[2], "TwoColumnLeft". A mode
  // outside 1 to 6 is stopped here, before it can index past the table.
  if (mode < 1 || mode > int16_t(std::size(kLayouts))) {
    ReportErrNumber(cx, kGetErrorType, kInvalidGetError);
    return 0;
  }
  *value = JSStringValue(cx, kLayouts[mode - 1]);
  return 1;
}

DUBool SetLayout(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Shown s = shownOrReport(cx, object);
  if (!s.view)
    return 0;
  DUText text = es().valueToText(cx, *value);
  if (!text) {
    ReportErrNumber(cx, kArgumentType, kInvalidArgType);
    return 0;
  }
  const int32_t index = indexOf(kLayouts, ASTextGetTString(text));
  DUTextDestroy(text);
  // An unknown name is no error: it selects OneColumn. "TwoPageLeft" has index 4 and sets mode 5.
  DVPageViewSetLayoutMode(s.view, index < 0 ? kOneColumn : int16_t(index + 1));
  return 1;
}

DUBool GetMouseX(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return getMouse(cx, object, value, true);
}

DUBool GetMouseY(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  return getMouse(cx, object, value, false);
}

DUBool GetPageNum(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Shown s = shownOrReport(cx, object);
  if (!s.view)
    return 0;
  *value = es().intValue(DVPageViewGetPageNum(s.view));
  return 1;
}

DUBool SetPageNum(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Shown s = shownOrReport(cx, object);
  if (!s.view)
    return 0;
  int32_t page = 0;
  if (!es().valueToInt(cx, *value, &page)) {
    ReportErrNumber(cx, kArgumentType, kInvalidArgType);
    return 0;
  }
  // Pages count from 0, so in a document of 10 pages a request for 10 or more keeps the current
  // page.
  if (page >= DDDocGetNumPages(s.doc))
    page = DVPageViewGetPageNum(s.view);
  // The current view, moved to the page: same place and zoom.
  _t_DVDestInfo* info = DVPageViewToDestInfo(s.view, DUAtomFromString("XYZ"));
  if (!info)
    return 1;
  info->pageNum = page;
  DVPageViewUseDestInfo(s.view, info);
  // Both allocations are ours to free, the name first because its pointer lives in the struct.
  DUfree(info->namedDest);
  DUfree(info);
  return 1;
}

DUBool GetPageWindowRect(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  DDDoc doc = JSDocOf(cx, object);
  DVDoc viewer = doc ? DVDocFromDDDoc(doc) : nullptr;
  if (!viewer)
    return 0;
  DVRect gray{};
  DVPageViewGetGrayRect(DVDocGetPageView(viewer), &gray);
  *value = rectValue(cx, gray);
  return 1;
}

DUBool GetZoom(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Shown s = shownOrReport(cx, object);
  if (!s.view)
    return 0;
  // The stored zoom is a factor, 1.0 for 100 percent. Adding 0.5 and cutting the fraction rounds
  // it: 0.6667 becomes 66.67, then 67.
  const float percent = DUFixedToFloat(DVPageViewGetZoom(s.view)) * 100.0f;
  *value = es().numberValue(cx, double(int64_t(double(percent) + 0.5)));
  return 1;
}

DUBool SetZoom(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Shown s = shownOrReport(cx, object);
  if (!s.view)
    return 0;
  double percent = 0;
  if (!es().valueToNumber(cx, *value, &percent)) {
    ReportErrNumber(cx, kArgumentType, kInvalidArgType);
    return 0;
  }
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // too.
  if (!(percent >= kMinZoom && percent <= kMaxZoom)) {
    ReportErrNumber(cx, kValueType, kInvalidArgValue);
    return 0;
  }
  // Type 0 is "NoVary" in kZoomTypes, and the percentage goes in as a factor: 150 becomes 1.5.
  DVPageViewZoomTo(s.view, 0, FloatToDUFixed(percent / 100));
  return 1;
}

DUBool GetZoomType(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Shown s = shownOrReport(cx, object);
  if (!s.view)
    return 0;
  const int32_t type = DVPageViewGetZoomType(s.view);
  // A type the table lacks reads as an empty string with success, whereas GetLayout reports an
  // unknown mode.
  const bool known = type >= 0 && type < int32_t(std::size(kZoomTypes));
  *value = JSStringValue(cx, known ? kZoomTypes[type] : "");
  return 1;
}

DUBool SetZoomType(ESContext cx, ESObject object, int64_t, ESValue* value)
{
  const Shown s = shownOrReport(cx, object);
  if (!s.view)
    return 0;
  // The type is tested first, so a value that is not a string is refused without being converted
  // to text.
  DUText text = es().typeTest(*value, kESTypeString) ? es().valueToText(cx, *value) : nullptr;
  if (!text) {
    ReportErrNumber(cx, kArgumentType, kInvalidArgType);
    return 0;
  }
  const int32_t type = indexOf(kZoomTypes, ASTextGetTString(text));
  DUTextDestroy(text);
  // Unlike SetLayout, which falls back on a default, an unknown name is an error here and leaves
  // the view unchanged.
  if (type < 0) {
    ReportErrNumber(cx, kSetErrorType, kInvalidSetError);
    return 0;
  }
  // The table index is the type number itself, "FitWidth" being 2; the zoom factor is passed as 0.
  DVPageViewZoomTo(s.view, type, 0);
  return 1;
}

} // namespace JSDocView
