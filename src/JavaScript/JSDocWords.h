// The "Doc" methods over the words of a page: a word's text and quads, the
// word count, and selecting a word in the document window.
#pragma once

#include "JavaScript/JSDocPages.h"

namespace JSDocWords {

JS_DOC_METHOD(GetPageNthWordExecute);
JS_DOC_METHOD(GetPageNthWordQuadsExecute);
JS_DOC_METHOD(GetPageNumWordsExecute);
JS_DOC_METHOD(SelectPageNthWordExecute);

} // namespace JSDocWords
