// The "Doc" methods over link annotations, document-level scripts, the
// document's own trigger actions and the flattening of annotations.
#pragma once

#include "JavaScript/JSDocPages.h"

namespace JSDocLinks {

JS_DOC_METHOD(AddLinkExecute);
JS_DOC_METHOD(GetLinksExecute);
JS_DOC_METHOD(RemoveLinksExecute);
JS_DOC_METHOD(AddWeblinksExecute);
JS_DOC_METHOD(RemoveWeblinksExecute);
JS_DOC_METHOD(AddScriptExecute);
JS_DOC_METHOD(RemoveScriptExecute);
JS_DOC_METHOD(SetActionExecute);
JS_DOC_METHOD(FlattenPagesExecute);

} // namespace JSDocLinks
