// The "Doc" methods that bring the document's window forward and scroll its
// view, and the two that go nowhere: named destinations and web pages.
#pragma once

#include "JavaScript/JSDocPages.h"

namespace JSDocWindow {

JS_DOC_METHOD(BringToFrontExecute);
JS_DOC_METHOD(ScrollExecute);
JS_DOC_METHOD(GotoNamedDestExecute);
JS_DOC_METHOD(GetURLExecute);

} // namespace JSDocWindow
