// app.response: asks the user a question and answers the typed text.
#pragma once

#include "JavaScript/ESHFT.h"

DUBool JSAppResponse(ESContext cx, ESObject object, int32_t argc, ESValue* argv, ESValue* result);
