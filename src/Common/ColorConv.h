// Engine colour values to and from platform colours.
#pragma once

#include <folvane/types.h>

class QColor;

// Writes RGB (space 1) with alpha; nothing for a null out or a colour with
// no RGB form (an invalid colour).
void NSColorToPDColor(const QColor& color, _t_DDColorValue* out);
// Gray, RGB or CMYK to an opaque RGB colour; other spaces give black. An
// invalid colour for a null value.
QColor NSColorFromPDColor(const _t_DDColorValue* value);
// The same; value must not be null.
QColor ConvertFromPDColor(const _t_DDColorValue* value);
// The colour's own RGB and alpha components, space 1.
void ConvertToPDColor(const QColor& color, _t_DDColorValue* out);
