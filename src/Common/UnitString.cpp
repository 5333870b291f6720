/*
 * Turns a page unit into its localized name.
 */
#include "Common/UnitString.h"

#include "Common/LocalizedString.h"

#include <QString>

#include <iterator>

QString GetUnitString(int32_t unit)
{
  // The order follows the page-units preference, where 2 is millimetres; in the unit types 2 is
  // centimetres.
  static const char* const kKeys[] = {"generic_unit_points", "generic_unit_inchs",
                                      "generic_unit_millimeters", "generic_unit_centimeters"};
  if (unit < 0 || unit >= static_cast<int32_t>(std::size(kKeys)))
    return QString();
  return LocalizedString::Lookup(QLatin1String(kKeys[unit]));
}
