// The "Doc" methods that add, insert, replace, extract, delete and move
// pages.
#pragma once

#include "JavaScript/ESHFT.h"

#include <folvane/types.h>

#include <cstdint>

#define JS_DOC_METHOD(Name)                                                                        \
  DUBool Name(ESContext cx, ESObject object, int32_t argc, ESValue* argv, ESValue* result)

namespace JSDocPages {

JS_DOC_METHOD(NewPageExecute);
JS_DOC_METHOD(InsertPagesExecute);
JS_DOC_METHOD(ReplacePagesExecute);
JS_DOC_METHOD(ExtractPagesExecute);
JS_DOC_METHOD(DeletePagesExecute);
JS_DOC_METHOD(MovePageExecute);

// Whether every page of first..last was made from a template; true for an
// empty range and when the engine fails while looking.
bool AllPagesSpawned(DDDoc doc, int32_t first, int32_t last);

} // namespace JSDocPages
