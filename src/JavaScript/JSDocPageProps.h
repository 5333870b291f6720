// The "Doc" methods over single pages and page ranges: boxes, rotations,
// labels, transitions, tab order, page actions and thumbnails.
#pragma once

#include "JavaScript/JSDocPages.h"

namespace JSDocPageProps {

JS_DOC_METHOD(GetPageBoxExecute);
JS_DOC_METHOD(SetPageBoxesExecute);
JS_DOC_METHOD(GetPageRotationExecute);
JS_DOC_METHOD(SetPageRotationsExecute);
JS_DOC_METHOD(GetPageLabelExecute);
JS_DOC_METHOD(SetPageLabelsExecute);
JS_DOC_METHOD(GetPageTransitionExecute);
JS_DOC_METHOD(SetPageTransitionsExecute);
JS_DOC_METHOD(SetPageTabOrderExecute);
JS_DOC_METHOD(SetPageActionExecute);
JS_DOC_METHOD(AddThumbnailsExecute);
JS_DOC_METHOD(RemoveThumbnailsExecute);

} // namespace JSDocPageProps
