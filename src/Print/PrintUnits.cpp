/*
 * Maps the page-units preference to unit names and a factor per inch through a fixed table.
 */
#include "Print/PrintUnits.h"

#include "DVAPI/DVPrefNumbers.h"
#include "DVAPI/DVPrefs.h"

namespace PrintUnits {

namespace {

// The position in the table is the preference value, so rows must not be reordered; kInches must
// keep pointing at the inch row.
constexpr Unit kUnits[] = {{"IDS_PRINT_POINTS", "IDS_PRINT_POINTS", 72.0},
                           {"IDS_PRINT_INCH", "IDS_PRINT_INCH", 1.0},
                           {"IDS_PRINT_MM", "IDS_GENERIC_MILLIMETERS", 25.4},
                           {"IDS_PRINT_CM", "IDS_GENERIC_CENTIMETERS", 2.54}};
constexpr int32_t kInches = 1;

} // namespace

const Unit& UnitOf(int32_t preference)
{
  return kUnits[preference >= 0 && preference < 4 ? preference : kInches];
}

const Unit& Current()
{
  return UnitOf(static_cast<int32_t>(DVAppGetPreference(kDVPrefPageUnits)));
}

} // namespace PrintUnits
