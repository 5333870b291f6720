#include "Common/ZoomText.h"

#include "Common/NSStringUtil.h"

#include <QString>

#include <cmath>

QString FormatZoom(float factor)
{
  const double percent = double(factor) * 100.0;
  // Hundredths of a percent, so that a float's tail does not count as digits.
  const long long hundredths = std::llround(double(factor) * 10000.0);
  QString text;
  if (hundredths % 10 != 0 && percent < 10)
    text = NSStringFormatFloatEx(2, percent);
  else if (hundredths % 100 != 0 && percent < 100)
    text = NSStringFormatFloatEx(1, percent);
  else
    text = NSStringFormatFloat(percent);
  return text + QLatin1Char('%');
}
