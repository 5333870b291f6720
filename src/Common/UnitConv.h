// Length units and keyboard modifier flags.
#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>

// Unit types: 0 points, 1 inches, 2 centimetres, 3 millimetres; any other
// value is left as it is.
double ConvertDimToInches(int32_t unit, double x);
double ConvertInchesToDimension(int32_t unit, double x);
double ConvertDimensions(int32_t fromUnit, int32_t toUnit, double x);
// Page-units preference (0 points, 1 inches, 2 millimetres, 3 centimetres)
// to a unit type; unknown values give points.
int32_t UnitTypeFromPageUnitsType(int32_t pageUnits);

// Viewer flags: 1 Shift, 2 Control (Meta key), 4 Command (Ctrl key),
// 8 Option (Alt key); other modifiers are dropped.
uint32_t NSEventModifierFlagsToFlagBits(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers AVFlagBitsToEventModifierFlags(uint32_t bits);
