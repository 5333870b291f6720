/*
 * Hands the viewer layer a permission check and the document hooks a script runner, both backed by
 * the shared helpers.
 */
#include "AppInit/AppDocHelpers.h"

#include "DVAPI/DVDocPerm.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Notification/YuDocHelpers.h"

void AppInstallDocumentHelpers()
{
  DVSetDocPermCheck([](DVDoc doc, int32_t object, int32_t operation) -> DUBool {
    return YuAVDocCheckPerm(doc, object, operation);
  });
  YSDocHooks::runDocumentScripts.install(&YuRunDocumentJavaScript);
}
