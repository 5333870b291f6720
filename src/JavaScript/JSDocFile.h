// The "Doc" methods that act on the document as a whole: save it under
// another name, close it once the running script is done, hand a copy to
// the mail program, print it and describe its print settings.
#pragma once

#include "JavaScript/JSDocPages.h"

#include <string>

namespace JSDocFile {

JS_DOC_METHOD(SaveAsExecute);
JS_DOC_METHOD(CloseDocExecute);
JS_DOC_METHOD(MailDocExecute);
JS_DOC_METHOD(PrintExecute);
JS_DOC_METHOD(GetPrintParamsExecute);

// The outside table that decides whether a script outside the privileged
// events may save: entry 8 gets the engine document, 0 refuses.
inline constexpr const char* kSaveCheckTable = "PPKLite";
inline constexpr uint32_t kSaveCheckEntry = 8;
using SaveCheckProc = DUBool (*)(DDDoc doc);

} // namespace JSDocFile

// A fresh temporary copy of the document named after its file ("tmp" when
// it has none); madeCopy tells whether one was made. "" when the engine
// could not write it.
std::string GetMailDocPath(DDDoc doc, bool* madeCopy);
