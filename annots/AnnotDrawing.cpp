/*
 * Works out how a link's border should look and paints markup and link annotations into a page
 * view. Border settings go from the annotation's dictionary through ReadLinkBorder into a
 * LinkBorder in points, and AnnotDrawLink scales that to device pixels. The small helpers above
 * them turn document objects into plain numbers, dash lists and appearance streams, falling back
 * to an empty list or the null object where a type does not fit. Engine and viewer calls go
 * through gAnn, so the imports must be filled before anything here runs.
 */
#include "AnnotDrawing.h"

#include "AnnotsImports.h"
#include "AnnotsValues.h"

#include <algorithm>
#include <cmath>

namespace {

double number(DabObj obj)
{
  return DUFixedToFloat(AnnotsFixed(obj));
}

// Lets a caller keep its default when an entry is absent or of another type, instead of converting
// whatever is there.
bool isNumber(DabObj obj)
{
  const int32_t type = gAnn.DabObjGetType(obj);
  return type == DAB_T_INTEGER || type == DAB_T_FIXED;
}

// An empty result means a solid line to AnnotDrawLink. Anything but an array gives that, and so
// does [0 0], while [3 0] is kept because one entry is above zero.
std::vector<double> dashesOf(DabObj array)
{
  std::vector<double> out;
  if (gAnn.DabObjGetType(array) != DAB_T_ARRAY)
    return out;
  for (int32_t i = 0; i < gAnn.DabArrayLength(array); ++i)
    out.push_back(number(gAnn.DabArrayGet(array, i)));
  // A pattern of zeros draws no dashes at all.
  if (std::all_of(out.begin(), out.end(), [](double d) { return d <= 0; }))
    out.clear();
  return out;
}

// The normal appearance: /AP /N, or its /AS state; the null object else.
DabObj appearanceOf(DabObj dict)
{
  const DabObj ap = gAnn.DabDictGet(dict, AnnotsAtom("AP"));
  if (gAnn.DabObjGetType(ap) != DAB_T_DICT)
    return gAnn.DabNewNull();
  const DabObj n = gAnn.DabDictGet(ap, AnnotsAtom("N"));
  // A stream directly under /N is the whole appearance, so /AS is not consulted for it.
  if (gAnn.DabObjGetType(n) == DAB_T_STREAM)
    return n;
  const DabObj as = gAnn.DabDictGet(dict, AnnotsAtom("AS"));
  if (gAnn.DabObjGetType(n) == DAB_T_DICT && gAnn.DabObjGetType(as) == DAB_T_NAME) {
    // Here /N maps state names to streams: with /AS /On the stream under /N /On is taken. A state
    // without a stream falls through to the null object.
    const DabObj state = gAnn.DabDictGet(n, gAnn.DabNameValue(as));
    if (gAnn.DabObjGetType(state) == DAB_T_STREAM)
      return state;
  }
  return gAnn.DabNewNull();
}

} // namespace

LinkBorder ReadLinkBorder(DDAnnot link)
{
  LinkBorder border;
  const DabObj dict = gAnn.DDAnnotGetDabObj(link);
  const DabObj bs = gAnn.DabDictGet(dict, AnnotsAtom("BS"));
  const DabObj array = gAnn.DabDictGet(dict, AnnotsAtom("Border"));
  // A /BS dictionary wins outright: /Border is then ignored even if /BS has no /W, and the width
  // stays at its default of 1.
  if (gAnn.DabObjGetType(bs) == DAB_T_DICT) {
    const DabObj w = gAnn.DabDictGet(bs, AnnotsAtom("W"));
    // A /W of 0 is a number and replaces the default, which makes AnnotDrawLink leave the border
    // out.
    if (isNumber(w))
      border.width = number(w);
    // Other styles leave the dashes empty and so come out as a solid border.
    if (AnnotsName(gAnn.DabDictGet(bs, AnnotsAtom("S"))) == QLatin1String("D")) {
      border.dashes = dashesOf(gAnn.DabDictGet(bs, AnnotsAtom("D")));
      if (border.dashes.empty())
        border.dashes = {3};
    }
  } else if (gAnn.DabObjGetType(array) == DAB_T_ARRAY && gAnn.DabArrayLength(array) >= 3) {
    // In [0 0 2 [3 2]] the width is 2 and the dashes are 3 and 2; the first two entries, the
    // corner radii, are not used. An array of fewer than three entries leaves the defaults in
    // place.
    border.width = number(gAnn.DabArrayGet(array, 2));
    border.dashes = dashesOf(gAnn.DabArrayGet(array, 3));
  }
  // Without a /C array the defaults stand, so the border is black and visible.
  const DabObj c = gAnn.DabDictGet(dict, AnnotsAtom("C"));
  if (gAnn.DabObjGetType(c) == DAB_T_ARRAY) {
    const int32_t n = gAnn.DabArrayLength(c);
    // Clamping keeps components such as 1.5 or -0.2 within the 0 to 1 that the colour conversion
    // below expects.
    auto at = [&](int32_t i) { return std::clamp(number(gAnn.DabArrayGet(c, i)), 0.0, 1.0); };
    // An empty colour array is transparent.
    border.coloured = n == 1 || n == 3 || n == 4;
    if (n == 1) {
      border.red = border.green = border.blue = at(0);
    } else if (n == 3) {
      border.red = at(0);
      border.green = at(1);
      border.blue = at(2);
    } else if (n == 4) {
      // Four entries are cyan, magenta, yellow and black. [0 1 1 0] gives red 1, green 0, blue 0;
      // [0 0 0 0.5] gives 0.5 for each, a mid grey.
      const double k = at(3);
      border.red = (1 - at(0)) * (1 - k);
      border.green = (1 - at(1)) * (1 - k);
      border.blue = (1 - at(2)) * (1 - k);
    }
  }
  return border;
}

void AnnotDrawMarkup(DDAnnot annot, DVPageView view)
{
  AnnotsFrame([&] {
    DVRect rect{};
    gAnn.DVPageViewGetAnnotRectRZ(view, annot, &rect);
    gAnn.OVPageViewDrawAnnot(view, annot, &rect);
  });
}

// Paints the appearance stream first and the border over it. A link may have either, both or
// neither, so a missing appearance does not end the drawing.
void AnnotDrawLink(DDAnnot link, DVPageView view)
{
  AnnotsFrame([&] {
    DVRect rect{};
    gAnn.DVPageViewGetAnnotRectRZ(view, link, &rect);
    // A rectangle without area has nothing to paint, and leaving here keeps the sizes used below
    // above zero.
    if (rect.left >= rect.right || rect.top >= rect.bottom)
      return;
    const DabObj dict = gAnn.DDAnnotGetDabObj(link);
    const DabObj appearance = appearanceOf(dict);
    if (gAnn.DabObjGetType(appearance) == DAB_T_STREAM)
      gAnn.DVPageViewDrawDabObj(view, appearance, &rect);
    const LinkBorder border = ReadLinkBorder(link);
    // Written as a negated comparison so that a width that is not a number is turned away too,
    // along with zero and negative ones.
    if (!border.coloured || !(border.width > 0))
      return;
    // Points to device pixels, from the rectangle's size on the page.
    _t_DUFixedRect page{};
    gAnn.DDAnnotGetRect(link, &page);
    // Longer side is compared with longer side, so a quarter turn of the page does not upset the
    // scale. A link of 100 by 20 points shown as 200 by 40 or as 40 by 200 pixels gives 2 both
    // times.
    const double side = std::max(std::abs(DUFixedToFloat(page.right) - DUFixedToFloat(page.left)),
                                 std::abs(DUFixedToFloat(page.top) - DUFixedToFloat(page.bottom)));
    const double deviceSide = std::max(rect.right - rect.left, rect.bottom - rect.top);
    // A link whose page rectangle has no extent would divide by zero, so its points count as
    // pixels.
    const double scale = side > 0 ? deviceSide / side : 1;
    // At a scale of 0.3 a border of 1 point rounds to 0 pixels; the lower bound keeps it visible
    // as a hairline.
    const int32_t width = std::max(1, int32_t(std::lround(border.width * scale)));
    // Dash lengths take the same scale as the width, so the pattern keeps its proportions when the
    // view is zoomed.
    std::vector<DUFixed> dashes;
    for (double d : border.dashes)
      dashes.push_back(FloatToDUFixed(float(d * scale)));
    _t_DDColorValue colour{};
    colour.space = 1; // RGB
    colour.value[0] = FloatToDUFixed(float(border.red));
    colour.value[1] = FloatToDUFixed(float(border.green));
    colour.value[2] = FloatToDUFixed(float(border.blue));
    gAnn.DVPageViewSetColor(view, &colour);
    // Dashed borders are left to the viewer's outline call, which takes the pattern; the strips
    // below are for solid ones.
    if (!dashes.empty()) {
      gAnn.DVPageViewDrawRectOutline(view, &rect, width, dashes.data(), int32_t(dashes.size()));
      return;
    }
    // Solid: four strips inside the rectangle, on whole pixels.
    const int32_t w = std::min({width, (rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2});
    // Top and bottom run the full width and the sides fill the height between them, so no corner
    // is painted twice.
    const DVRect strips[] = {{rect.left, rect.top, rect.right, rect.top + w},
                             {rect.left, rect.bottom - w, rect.right, rect.bottom},
                             {rect.left, rect.top + w, rect.left + w, rect.bottom - w},
                             {rect.right - w, rect.top + w, rect.right, rect.bottom - w}};
    for (const DVRect& strip : strips)
      gAnn.DVPageViewDrawRect(view, &strip);
  });
}
