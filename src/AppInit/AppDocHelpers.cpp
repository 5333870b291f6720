#include "AppInit/AppDocHelpers.h"

#include "DVAPI/DVDocPerm.h"
#include "Document/YSDoc.h"
#include "Document/YSDocProcs.h"
#include "Notification/YuDocHelpers.h"
#include "UIDocView/YSDocPresenterProcs.h"

void AppInstallDocumentHelpers()
{
  DVSetDocPermCheck([](DVDoc doc, int32_t object, int32_t operation) -> DUBool {
    return YuAVDocCheckPerm(doc, object, operation);
  });
  YSDocProcs procs = YSGetDocProcs();
  procs.runDocumentScripts = &YuRunDocumentJavaScript;
  YSSetDocProcs(procs);
  YSDocPresenterProcs windows = YSGetDocPresenterProcs();
  windows.initSetViewMode = [](YSDoc* doc) { YuInitSetViewMode(DVDocFromImpl(doc)); };
  windows.fitFrameToPageView = [](YSDoc* doc) { YuFitFrameToPageView(DVDocFromImpl(doc)); };
  windows.centerWindow = [](YSDoc* doc) { YuCenterWindow(DVDocFromImpl(doc)); };
  YSSetDocPresenterProcs(windows);
}
