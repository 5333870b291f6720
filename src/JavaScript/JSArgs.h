// The arguments of one method call as the app methods read them: one object
// argument by the names, anything else by position.
#pragma once

#include "JavaScript/ESHFT.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

struct JSArgs {
  // Missing values are 0.
  ESValue values[8] = {};
  // -1 when the object cannot be read; by name, one more than the index of
  // the last name present; by position, the number of arguments.
  int32_t count = 0;

  JSArgs(ESContext cx, int32_t argc, ESValue* argv, std::initializer_list<const char*> names);
  ESValue at(int32_t i) const;
};

// The UTF-8 form of a value's text; none when it has no text.
std::optional<std::string> JSValueToUtf8(ESContext cx, ESValue value);
