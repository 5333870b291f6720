// Viewer state that more than one script class shows: boolean viewer
// preferences and whether the viewer is in full screen.
#pragma once

#include "JavaScript/ESHFT.h"

#include <cstdint>

// The preference as a boolean value.
DUBool JSGetPrefFlag(ESValue* value, int32_t number);
// Stores the value as 1 or 0; false when it is no boolean.
DUBool JSSetPrefFlag(ESContext cx, ESValue* value, int32_t number);

// Getter and setter: true enters full screen, false leaves it.
DUBool JSGetFullScreen(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool JSSetFullScreen(ESContext cx, ESObject object, int64_t id, ESValue* value);

// The getter Get<Name> and setter Set<Name> of a property kept in viewer
// preference number, read with get(value, number) and written with
// set(cx, value, number).
#define JS_PREF_PROPERTY(Name, number, get, set)                                                   \
  DUBool Get##Name(ESContext, ESObject, int64_t, ESValue* value)                                   \
  {                                                                                                \
    return get(value, number);                                                                     \
  }                                                                                                \
  DUBool Set##Name(ESContext cx, ESObject, int64_t, ESValue* value)                                \
  {                                                                                                \
    return set(cx, value, number);                                                                 \
  }
