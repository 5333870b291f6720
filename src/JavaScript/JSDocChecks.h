// The "Doc" methods over layers, XFA data, security and watermarks: the layer
// list, and the others' context, permission and argument checks, which
// change nothing.
#pragma once

#include "JavaScript/JSDocPages.h"

namespace JSDocChecks {

JS_DOC_METHOD(GetOCGsExecute);
JS_DOC_METHOD(GetOCGOrderExecute);
JS_DOC_METHOD(SetOCGOrderExecute);
JS_DOC_METHOD(ExportXFADataExecute);
JS_DOC_METHOD(ImportXFADataExecute);
JS_DOC_METHOD(EncryptForRecipientsExecute);
JS_DOC_METHOD(EncryptUsingPolicyExecute);
JS_DOC_METHOD(AddRecipientListCryptFilterExecute);
JS_DOC_METHOD(GetLegalWarningsExecute);
JS_DOC_METHOD(SyncAnnotScanExecute);
JS_DOC_METHOD(AddWatermarkFromFileExecute);
JS_DOC_METHOD(AddWatermarkFromTextExecute);

} // namespace JSDocChecks
