// Names of the page units.
#pragma once

#include <cstdint>

class QString;

// 0 points, 1 inches, 2 millimetres, 3 centimetres (the page-units
// preference's numbering); "" for any other unit.
QString GetUnitString(int32_t unit);
