// The page units the user reads lengths in (the page-units preference):
// their names and how many of them make an inch.
#pragma once

#include <cstdint>

namespace PrintUnits {

struct Unit {
  const char* overlapKey; // unit name beside the poster overlap
  const char* previewKey; // unit name in the preview's information line
  double perInch;
};

// The unit of the page-units preference; any value but 0 to 3 reads as
// inches.
const Unit& UnitOf(int32_t preference);
// The unit the preference currently chooses.
const Unit& Current();
// The largest poster overlap (two inches) in the unit.
inline double MaxOverlap(const Unit& unit)
{
  return 2.0 * unit.perInch;
}

} // namespace PrintUnits
