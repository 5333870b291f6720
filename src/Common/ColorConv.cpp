/*
 * Converts colours through two shared helpers: opaqueFrom reads an engine value by its space,
 * writeRgb stores components as fixed point. Engine to platform drops alpha and platform to engine
 * keeps it, so a translucent colour comes back opaque after a round trip. ConvertToPDColor and
 * ConvertFromPDColor skip the argument checks the other pair makes.
 */
#include "Common/ColorConv.h"

#include <folvane/du.h>

#include <QColor>

#include <algorithm>

namespace {

enum Space : int16_t { Gray = 0, Rgb = 1, Cmyk = 2 };

QColor opaqueFrom(const _t_DDColorValue& value)
{
  const auto component = [&](int i) { return double(DUFixedToFloat(value.value[i])); };
  switch (value.space) {
  case Gray: {
    const double g = component(0);
    return QColor::fromRgbF(g, g, g, 1.0);
  }
  case Rgb:
    return QColor::fromRgbF(component(0), component(1), component(2), 1.0);
  // Black is added to each ink and the sum capped at 1: cyan 0.75 with black 0.5 gives 1.25, held
  // to 1, so red is 0.
  case Cmyk: {
    const double k = component(3);
    return QColor::fromRgbF(1.0 - std::min(1.0, component(0) + k),
                            1.0 - std::min(1.0, component(1) + k),
                            1.0 - std::min(1.0, component(2) + k), 1.0);
  }
  default:
    return QColor::fromRgbF(0.0, 0.0, 0.0, 1.0);
  }
}

void writeRgb(double r, double g, double b, double a, _t_DDColorValue* out)
{
  out->space = Rgb;
  out->value[0] = FloatToDUFixed(r);
  out->value[1] = FloatToDUFixed(g);
  out->value[2] = FloatToDUFixed(b);
  // In an RGB value the fourth slot is alpha; a CMYK value has black there, so readers must check
  // space first.
  out->value[3] = FloatToDUFixed(a);
}

} // namespace

void NSColorToPDColor(const QColor& color, _t_DDColorValue* out)
{
  if (!out || !color.isValid())
    return;
  const QColor rgb = color.toRgb();
  if (!rgb.isValid())
    return;
  writeRgb(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF(), out);
}

QColor NSColorFromPDColor(const _t_DDColorValue* value)
{
  return value ? opaqueFrom(*value) : QColor();
}

QColor ConvertFromPDColor(const _t_DDColorValue* value)
{
  return opaqueFrom(*value);
}

void ConvertToPDColor(const QColor& color, _t_DDColorValue* out)
{
  writeRgb(color.redF(), color.greenF(), color.blueF(), color.alphaF(), out);
}
