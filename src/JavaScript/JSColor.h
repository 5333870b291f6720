// Colours as scripts write them: an array of a colour-space name and its
// components, ["G", g], ["RGB", r, g, b] or ["CMYK", c, m, y, k].
#pragma once

#include "JavaScript/ESHFT.h"

#include <folvane/types.h>

enum class JSColorRead {
  Refused,     // not an array, empty, or a component that is no number
  OtherLength, // an array of a length that names no colour space
  Colour       // out holds the colour as RGB
};

// The length alone decides the space; element 0 is not read. CMYK becomes
// RGB as 1 - min(1, c + k) and so on.
JSColorRead JSColorFromValue(ESContext cx, ESValue value, _t_DDColorValue& out);

// Hands the colour of value to write: a refused value answers false, a
// length that names no colour writes nothing and answers true.
template <class Write> DUBool JSColorWrite(ESContext cx, ESValue value, Write&& write)
{
  _t_DDColorValue colour{};
  switch (JSColorFromValue(cx, value, colour)) {
  case JSColorRead::Refused:
    return 0;
  case JSColorRead::OtherLength:
    return 1;
  case JSColorRead::Colour:
    break;
  }
  return write(colour) ? 1 : 0;
}

// An RGB record of r, g and b.
_t_DDColorValue JSColorRGB(double r, double g, double b);

// The script array of a colour record; a space without a name gives
// ["T"] when transparentAsT, else an empty array.
ESValue JSColorToValue(ESContext cx, const _t_DDColorValue& colour, bool transparentAsT);
