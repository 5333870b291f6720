// The "Doc" methods over data objects: the entries of the document's
// "EmbeddedFiles" name tree.
#pragma once

#include "JavaScript/JSDocPages.h"

namespace JSDocData {

JS_DOC_METHOD(CreateDataObjectExecute);
JS_DOC_METHOD(ImportDataObjectExecute);
JS_DOC_METHOD(ExportDataObjectExecute);
JS_DOC_METHOD(GetDataObjectExecute);
JS_DOC_METHOD(GetDataObjectContentsExecute);
JS_DOC_METHOD(SetDataObjectContentsExecute);
JS_DOC_METHOD(OpenDataObjectExecute);
JS_DOC_METHOD(RemoveDataObjectExecute);
JS_DOC_METHOD(EmbedDocAsDataObjectExecute);

} // namespace JSDocData
