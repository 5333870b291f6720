// The "Doc" methods over named icons (the document's "AP" name tree) and
// the sound methods, which only check their arguments.
#pragma once

#include "JavaScript/JSDocPages.h"

namespace JSDocIcons {

JS_DOC_METHOD(AddIconExecute);
JS_DOC_METHOD(CreateIconExecute);
JS_DOC_METHOD(GetIconExecute);
JS_DOC_METHOD(RemoveIconExecute);
JS_DOC_METHOD(GetNthIconName);
JS_DOC_METHOD(ImportIconExecute);
JS_DOC_METHOD(DeleteSoundExecute);
JS_DOC_METHOD(GetSoundExecute);
JS_DOC_METHOD(ImportSoundExecute);

} // namespace JSDocIcons
