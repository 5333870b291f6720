/*
 * Converts between script colour arrays and _t_DDColorValue records. Reading goes through
 * JSColorFromValue, which validates the array, gathers its numbers and hands them to JSColorRGB,
 * so a colour that was read is in RGB whatever form the script used. Writing keeps the record's
 * own space, so gray and CMYK records come out under their own names.
 */
#include "JavaScript/JSColor.h"

#include "JavaScript/JSCommon.h"

#include <folvane/du.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int16_t kGray = 0;
constexpr int16_t kRGB = 1;
constexpr int16_t kCMYK = 2;

} // namespace

_t_DDColorValue JSColorRGB(double r, double g, double b)
{
  _t_DDColorValue c{};
  c.space = kRGB;
  c.value[0] = FloatToDUFixed(r);
  c.value[1] = FloatToDUFixed(g);
  c.value[2] = FloatToDUFixed(b);
  return c;
}

JSColorRead JSColorFromValue(ESContext cx, ESValue value, _t_DDColorValue& out)
{
  const ESHFTView& es = *JSEngine();
  const ESObject array = es.valueToObject(cx, value);
  int32_t length = 0;
  if (!array || !es.isArray(cx, array) || !es.arrayLength(cx, array, &length) || length <= 0)
    return JSColorRead::Refused;
  if (length != 2 && length != 4 && length != 5)
    return JSColorRead::OtherLength;
  // Element i lands in v[i - 1], since element 0 is the name. The accepted lengths keep i at 4 or
  // below, which v just holds.
  double v[4] = {};
  for (int32_t i = 1; i < length; ++i) {
    ESValue element = 0;
    if (!es.arrayElement(cx, array, i, &element) || !es.valueToNumber(cx, element, &v[i - 1]))
      return JSColorRead::Refused;
  }
  // One gray component fills all three channels. For ["CMYK", 0.2, 0, 0, 0.5], red is 1 - 0.7 =
  // 0.3, and green and blue are 0.5.
  if (length == 2)
    out = JSColorRGB(v[0], v[0], v[0]);
  else if (length == 4)
    out = JSColorRGB(v[0], v[1], v[2]);
  else
    out = JSColorRGB(1 - std::min(1.0, v[0] + v[3]), 1 - std::min(1.0, v[1] + v[3]),
                     1 - std::min(1.0, v[2] + v[3]));
  return JSColorRead::Colour;
}

ESValue JSColorToValue(ESContext cx, const _t_DDColorValue& colour, bool transparentAsT)
{
  const ESHFTView& es = *JSEngine();
  std::vector<ESValue> values;
  int32_t components = 0;
  switch (colour.space) {
  case kGray:
    values.push_back(JSStringValue(cx, "G"));
    components = 1;
    break;
  case kRGB:
    values.push_back(JSStringValue(cx, "RGB"));
    components = 3;
    break;
  case kCMYK:
    values.push_back(JSStringValue(cx, "CMYK"));
    components = 4;
    break;
  default:
    if (transparentAsT)
      values.push_back(JSStringValue(cx, "T"));
    break;
  }
  // With an unnamed space, components is still 0 and no number follows.
  for (int32_t i = 0; i < components; ++i)
    values.push_back(es.numberValue(cx, double(DUFixedToFloat(colour.value[i]))));
  return es.newArray(cx, int32_t(values.size()), values.data());
}
