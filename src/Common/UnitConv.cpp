/*
 * Converts lengths by way of inches and translates keyboard modifiers through one table that is
 * read in both directions.
 */
#include "Common/UnitConv.h"

namespace {

enum Unit : int32_t { Points = 0, Inches = 1, Centimetres = 2, Millimetres = 3 };

// Units in one inch. Inches and unknown values share the factor 1, so either conversion returns
// them unchanged.
double perInch(int32_t unit)
{
  switch (unit) {
  case Points:
    return 72.0;
  case Centimetres:
    return 2.54;
  case Millimetres:
    return 25.4;
  default:
    return 1.0;
  }
}

struct ModifierBit {
  Qt::KeyboardModifier modifier;
  uint32_t bit;
};

constexpr ModifierBit kModifierBits[] = {
    {Qt::ShiftModifier, 1}, {Qt::MetaModifier, 2}, {Qt::ControlModifier, 4}, {Qt::AltModifier, 8}};

} // namespace

double ConvertDimToInches(int32_t unit, double x)
{
  return x / perInch(unit);
}

double ConvertInchesToDimension(int32_t unit, double x)
{
  return x * perInch(unit);
}

double ConvertDimensions(int32_t fromUnit, int32_t toUnit, double x)
{
  // Skips the rounding that a division and a multiplication could add.
  if (fromUnit == toUnit)
    return x;
  // 36 points to millimetres: 36 / 72 = 0.5 inch, then 0.5 * 25.4 = 12.7.
  return ConvertInchesToDimension(toUnit, ConvertDimToInches(fromUnit, x));
}

int32_t UnitTypeFromPageUnitsType(int32_t pageUnits)
{
  // The two numberings swap the metric units: preference 2 is millimetres, which is unit type 3.
  switch (pageUnits) {
  case 1:
    return Inches;
  case 2:
    return Millimetres;
  case 3:
    return Centimetres;
  default:
    return Points;
  }
}

uint32_t NSEventModifierFlagsToFlagBits(Qt::KeyboardModifiers modifiers)
{
  uint32_t bits = 0;
  for (const ModifierBit& m : kModifierBits) {
    if (modifiers.testFlag(m.modifier))
      bits |= m.bit;
  }
  return bits;
}

Qt::KeyboardModifiers AVFlagBitsToEventModifierFlags(uint32_t bits)
{
  Qt::KeyboardModifiers modifiers;
  for (const ModifierBit& m : kModifierBits) {
    if (bits & m.bit)
      modifiers |= m.modifier;
  }
  return modifiers;
}
