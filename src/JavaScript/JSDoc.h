// The "Doc" class: one open document as scripts see it. Its property
// procedures for the document itself live here; the view and window
// properties and the methods plug into the same tables.
#pragma once

#include "JavaScript/ESHFT.h"

#include <cstdint>

struct JSDocProperty {
  const char* name;
  ESGetterProc getter;
  ESSetterProc setter; // null: read-only
};

struct JSDocMethod {
  const char* name;
  uint32_t argCount;
  ESMethodProc proc;
};

// A member whose work is not there yet answers failure without a message,
// never success.
DUBool JSDocNotReadyProperty(ESContext cx, ESObject object, int64_t id, ESValue* value);
DUBool JSDocNotReadyMethod(ESContext cx, ESObject object, int32_t argc, ESValue* argv,
                           ESValue* result);
